/*
 * Registers an SQLite VFS that wraps the platform's default one and batches the writes to -wal
 * files. registered() fills the VFS object once; vfsOpen places a File in front of the platform's
 * file and hands SQLite kMethods, so later calls on the file arrive here with that File. fileWrite
 * appends to `gathered`, and flush() writes it out in one call, from fileWrite itself or from a
 * method that must find the file complete. Other files have no buffer, so flush() does nothing for
 * them and their calls pass straight through.
 */
#include "server/src/WalWriteVfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <vector>

namespace slotserver {

namespace {

// The platform's write takes at most 128 KiB at once (SQLite's own writes are
// never larger than a page), so no more than 64 KiB is gathered before it
// goes, plus at most one frame.
constexpr size_t kMaxGathered = 64 * 1024;
// A log frame's header; the log's own header at its start is 32 bytes.
constexpr int kFrameHeader = 24;

// Our file, in the memory SQLite gives the VFS for it; the platform's file
// follows it in the same allocation.
struct File {
    // First member, because SQLite passes a pointer to it and of() casts that pointer back to the
    // whole File.
    sqlite3_file base;
    sqlite3_file* real;
    std::vector<unsigned char>* gathered;  // null for every file but a -wal
    // Meaningful only while `gathered` holds bytes; fileWrite sets it anew with the first write
    // into an empty buffer.
    sqlite3_int64 start;                   // where gathered[0] goes in the file
    bool commitHeader;                     // the last write was a commit frame's header
};
// With 8-byte pointers the members take 8 + 8 + 8 + 8 + 1 bytes, padded to 40.
static_assert(sizeof(File) % 8 == 0, "the platform's file that follows stays aligned");

File* of(sqlite3_file* file) {
    return reinterpret_cast<File*>(file);
}

// The platform's methods must be called with this object, not with ours: they may read their own
// pAppData, and ours holds this pointer.
sqlite3_vfs* platform(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int flush(File* f) {
    if (!f->gathered || f->gathered->empty()) return SQLITE_OK;
    const int rc = f->real->pMethods->xWrite(f->real, f->gathered->data(), static_cast<int>(f->gathered->size()),
                                            f->start);
    // Emptied on failure too: the caller gets the error once, and the failed bytes are not written
    // later at an offset that may have been reused.
    f->gathered->clear();
    return rc;
}

// --- the files' methods: each forwards to the platform's file, a -wal file's after what it gathered is written

int fileClose(sqlite3_file* file) {
    File* f = of(file);
    // The platform's file is closed and the buffer freed even when this last write fails; its
    // error then outranks the one from closing.
    const int written = flush(f);
    delete f->gathered;
    f->gathered = nullptr;
    const int rc = f->real->pMethods->xClose(f->real);
    return written != SQLITE_OK ? written : rc;
}

int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    // The bytes asked for may still be in the buffer and not in the file.
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    if (!f->gathered) return f->real->pMethods->xWrite(f->real, data, amount, offset);
    std::vector<unsigned char>& g = *f->gathered;
    // A frame header gathered at offset 32 ends at 56, so its page, written at 56, follows on;
    // with 4096-byte pages the next header follows at 32 + 4120 = 4152.
    const bool followsOn = !g.empty() && offset == f->start + static_cast<sqlite3_int64>(g.size());
    // Checked before adding, so a write is never split. With 4096-byte pages and a buffer that
    // begins at a frame header, 15 frames and a header make 61824 bytes; the 16th page would make
    // 65920, over 65536, so the 61824 go out first and that page starts a new buffer.
    if (!g.empty() && (!followsOn || g.size() + static_cast<size_t>(amount) > kMaxGathered)) {
        if (int rc = flush(f)) return rc;
    }
    if (g.empty()) f->start = offset;
    const auto* bytes = static_cast<const unsigned char*>(data);
    g.insert(g.end(), bytes, bytes + amount);
    if (amount == kFrameHeader) {
        // Bytes 4-7: the database's size in pages after the commit, 0 unless it is one.
        f->commitHeader = (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
        // A header, even a commit's, does not send the buffer out; the flag waits in File for the
        // page and outlasts a flush made between the two.
        return SQLITE_OK;
    }
    // SQLITE_OK here means gathered, not written: a failure shows in the later call that flushes.
    if (!f->commitHeader) return SQLITE_OK;
    f->commitHeader = false;
    return flush(f);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = of(file);
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int fileSync(sqlite3_file* file, int flags) {
    File* f = of(file);
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = of(file);
    // Without this the platform could report a size that is short by the gathered bytes.
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int fileLock(sqlite3_file* file, int level) {
    return of(file)->real->pMethods->xLock(of(file)->real, level);
}

int fileUnlock(sqlite3_file* file, int level) {
    return of(file)->real->pMethods->xUnlock(of(file)->real, level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out) {
    return of(file)->real->pMethods->xCheckReservedLock(of(file)->real, out);
}

int fileControl(sqlite3_file* file, int op, void* arg) {
    File* f = of(file);
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int fileSectorSize(sqlite3_file* file) {
    return of(file)->real->pMethods->xSectorSize(of(file)->real);
}

int fileDeviceCharacteristics(sqlite3_file* file) {
    return of(file)->real->pMethods->xDeviceCharacteristics(of(file)->real);
}

// kMethods promises version 3 for every file, so SQLite may call the shared-memory methods
// although the platform's own table has only version 1 and ends before them. Hence the check of
// iVersion here and in the methods below, before a pointer is read from that table.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* real = of(file)->real;
    if (real->pMethods->iVersion < 2) return SQLITE_IOERR;
    return real->pMethods->xShmMap(real, region, size, extend, out);
}

int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* real = of(file)->real;
    if (real->pMethods->iVersion < 2) return SQLITE_IOERR;
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = of(file)->real;
    if (real->pMethods->iVersion >= 2) real->pMethods->xShmBarrier(real);
}

int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* real = of(file)->real;
    if (real->pMethods->iVersion < 2) return SQLITE_OK;
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    File* f = of(file);
    *out = nullptr;
    // Null together with SQLITE_OK means that there is no mapping; SQLite then reads through
    // xRead.
    if (f->real->pMethods->iVersion < 3) return SQLITE_OK;
    if (int rc = flush(f)) return rc;
    return f->real->pMethods->xFetch(f->real, offset, amount, out);
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    sqlite3_file* real = of(file)->real;
    if (real->pMethods->iVersion < 3) return SQLITE_OK;
    return real->pMethods->xUnfetch(real, offset, pointer);
}

// Filled by position, so the order must stay that of sqlite3_io_methods. Open files point at this
// one table.
const sqlite3_io_methods kMethods = {
    3,          fileClose,      fileRead,         fileWrite,      fileTruncate,          fileSync,
    fileSize,   fileLock,       fileUnlock,       fileCheckReservedLock, fileControl,    fileSectorSize,
    fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
    fileUnfetch,
};

// --- the VFS: opening wraps the platform's file; the rest is the platform's

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // SQLite gives raw memory of szOsFile bytes and no constructor runs, so the fields are set by
    // hand before the platform's open is tried.
    File* f = of(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->gathered = nullptr;
    f->start = 0;
    f->commitHeader = false;
    const int rc = platform(vfs)->xOpen(platform(vfs), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        // SQLite closes nothing it could not open.
        file->pMethods = nullptr;
        return rc;
    }
    // Freed by fileClose, which SQLite calls only for a file whose pMethods is set.
    if (flags & SQLITE_OPEN_WAL) f->gathered = new std::vector<unsigned char>();
    file->pMethods = &kMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return platform(vfs)->xDelete(platform(vfs), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return platform(vfs)->xAccess(platform(vfs), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return platform(vfs)->xFullPathname(platform(vfs), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name) {
    return platform(vfs)->xDlOpen(platform(vfs), name);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out) {
    platform(vfs)->xDlError(platform(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return platform(vfs)->xDlSym(platform(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* handle) {
    platform(vfs)->xDlClose(platform(vfs), handle);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return platform(vfs)->xRandomness(platform(vfs), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    return platform(vfs)->xSleep(platform(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    return platform(vfs)->xCurrentTime(platform(vfs), out);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return platform(vfs)->xGetLastError(platform(vfs), size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* p = platform(vfs);
    if (p->iVersion >= 2 && p->xCurrentTimeInt64) return p->xCurrentTimeInt64(p, out);
    // A platform VFS without the integer clock gives the day number as a double; the result is in
    // milliseconds, so day 2440587.5 becomes 210866760000000.
    double days = 0;
    const int rc = p->xCurrentTime(p, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

// The initialiser runs once, even with several threads calling, and its result is kept, a failure
// included. SQLite keeps the pointer to `vfs`, which is therefore static.
sqlite3_vfs* registered() {
    static sqlite3_vfs vfs{};
    static const bool ok = [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base) return false;
        // Version 2 adds xCurrentTimeInt64 and leaves out the system-call methods of version 3.
        vfs.iVersion = 2;
        // Room for File and the platform's file behind it; vfsOpen relies on this when it takes f
        // + 1.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = "slot-wal-write";
        vfs.pAppData = base;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return ok ? &vfs : nullptr;
}

}  // namespace

const char* WalWriteVfs::name() {
    sqlite3_vfs* vfs = registered();
    return vfs ? vfs->zName : nullptr;
}

}  // namespace slotserver
