#pragma once

namespace slotserver {

// A SQLite VFS over the platform's own that hands each commit's log frames
// to the kernel in one write. SQLite writes a frame as two writes (its 24-byte
// header, then the page), so a commit of n pages was 2n system calls, about
// half of a group commit's time; this VFS gathers the writes to
// the -wal file while they follow one another and writes them out:
//   - once the page of a commit frame is written (the header's second word,
//     the database size after the commit, is not 0), so a commit is in the
//     file before SQLite makes it visible in the -shm index and returns;
//   - before any other use of the file (a read, a sync, a size, a truncate, a
//     file control, closing it) and before a write that does not follow on;
//   - when 64 KiB is gathered (a large transaction, or one that spills its
//     cache): the platform's write takes no more than 128 KiB at once.
// A write that fails comes back from the call that wrote it out, so a failed
// commit fails as it did. What a killed process loses is what it lost before:
// frames of a commit not yet complete, which recovery ignores either way.
// Every other file (the database, -shm) goes straight to the platform's VFS.
class WalWriteVfs {
  public:
    // Registers the VFS once (not as the default) and answers its name for
    // sqlite3_open_v2; null when it could not be registered.
    static const char* name();
};

}  // namespace slotserver
