// The options every program of the sanitizer build starts with (ASAN_OPTIONS
// given at run time still overrides each of them).
//
// intercept_tls_get_addr=0: the runtime of this toolchain (GCC 12's libasan)
// records where a thread's dynamic TLS block of a loaded library lies the first
// time the thread calls __tls_get_addr for it, and guesses the block's bounds
// from a header it expects just before blocks that start 16 bytes into a page.
// glibc has long allocated those blocks with malloc instead, so for a block
// that happens to land there the "header" it reads is the allocator's own chunk
// header, and the leak check at exit then scans a range like 0x1f05..0x18_0000_3007
// and its tracer dies of SIGSEGV ("Tracer caught signal 11", "LeakSanitizer has
// encountered a fatal error"). The OpenGL driver's compiler library takes such a
// block on the game's main thread, so whether a game process can be leak-checked
// depended on where its earlier allocations happened to fall. For every other
// block the guess yields an empty range, so turning it off loses no root: blocks
// that glibc's loader allocates stay roots of the leak check on their own, and
// leaks are found as before.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
