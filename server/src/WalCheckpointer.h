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
// A copy flushes the log to the disk first, and that flush is what takes time,
// the longer the more frames were written since the last one. So the thread
// copies in passes while writers go on appending, each pass leaving only what
// was written during it; it runs every intervalMs, and sooner when a commit
// finds the log at wakeFrames. With writers never pausing, the log would never
// be copied to its end and never start again; so once at most finishFrames are
// left (or after four passes, what the last one left), the thread asks the
// writer: its next commit copies those few itself (afterCommit), and the
// commit after that starts the log from its beginning.
// Asking the writer, instead of taking the writer's lock for that moment, is
// what keeps the end from waiting behind writers that never let go of it.
//
// Should the thread fall behind all the same (a disk slower than the writes),
// a commit that finds the log at backstopFrames copies all of it, its group
// waiting meanwhile. Both copies take `checkpointing_`, so the writer waits
// for a pass in progress instead of finding the log busy and skipping, as
// SQLite's own automatic checkpoint would.
class WalCheckpointer {
  public:
    // Sizes of the log in frames (pages). At 4 KB a page, the log file grows
    // to about wakeFrames pages plus what is written during a copy.
    struct Limits {
        int wakeFrames = 16384;
        int finishFrames = 256;
        int backstopFrames = 65536;
        int intervalMs = 250;
    };

    WalCheckpointer() = default;
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;
    ~WalCheckpointer() { stop(); }

    bool start(const std::string& path, const Limits& limits);
    void stop();

    // Called on the writing connection `db` after each commit, with the
    // frames now in the log.
    void afterCommit(sqlite3* db, int logFrames);

  private:
    void loop();
    // Up to four unlocked passes, until at most finishFrames are left; true
    // when the writer is to copy the rest.
    bool copyPasses();

    Limits limits_;
    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::mutex checkpointing_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // Set by a commit that wakes the thread (under mutex_), cleared when the
    // thread has copied; a commit reads it unlocked, to wake the thread once.
    std::atomic<bool> asked_{false};
    // Set by the thread for the writer's next commit to copy the last frames.
    std::atomic<bool> finishAsked_{false};
};

}  // namespace slotserver
