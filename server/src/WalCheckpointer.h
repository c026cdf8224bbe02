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
// a disk flush, while the committing request holds the database lock.
//
// With writers never pausing, a checkpoint beside them never catches up and
// the log would grow without end; so after copying the bulk unlocked, it takes
// `writeLock` for a moment to copy the last few frames, and the next commit
// then starts the log again from its beginning.
class WalCheckpointer {
  public:
    WalCheckpointer() = default;
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;
    ~WalCheckpointer() { stop(); }

    bool start(const std::string& path, std::mutex* writeLock, int intervalMs = 250);
    void stop();

  private:
    void loop(int intervalMs);

    sqlite3* db_ = nullptr;
    std::mutex* writeLock_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace slotserver
