#pragma once
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace slotserver {

// Copies the write-ahead log back into the database file from a thread of its
// own. SQLite would otherwise do it inside a commit every thousand pages, with
// a disk flush, while the committing group holds the connection.
//
// With writers never pausing, a checkpoint beside them never catches up and
// the log would grow without end; so after copying the bulk unlocked, it takes
// `writeLock` for a moment to copy the last few frames, and the next commit
// then starts the log again from its beginning.
//
// That moment can be long in coming: a mutex is not fair, and writers that
// take it back to back can keep this thread waiting for seconds. So the
// committing connection keeps a backstop (backstopAfterCommit): past a size,
// the writer itself copies the log while it holds the lock. Both checkpoints
// take `checkpointing_` for the copy, so the backstop waits for a background
// copy in progress instead of finding the log busy and skipping, as SQLite's
// own automatic checkpoint would. Lock order: writeLock, then checkpointing_.
class WalCheckpointer {
  public:
    WalCheckpointer() = default;
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;
    ~WalCheckpointer() { stop(); }

    bool start(const std::string& path, std::mutex* writeLock, int intervalMs = 250);
    void stop();

    // The log size in frames past which a commit copies the log itself.
    static constexpr int kBackstopFrames = 8192;
    // Called on the committing connection `db` (whose caller holds writeLock)
    // with the frames now in the log.
    void backstopAfterCommit(sqlite3* db, int logFrames);

  private:
    void loop(int intervalMs);

    sqlite3* db_ = nullptr;
    std::mutex* writeLock_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::mutex checkpointing_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace slotserver
