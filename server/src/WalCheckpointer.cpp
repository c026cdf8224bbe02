/*
 * Runs a thread with its own connection that checkpoints the log at intervals: first beside the
 * writers, then briefly under their lock. start() opens the connection before the thread exists
 * and stop() closes it after the join, so two threads never use it at once.
 */
#include "server/src/WalCheckpointer.h"

#include <chrono>

namespace slotserver {

bool WalCheckpointer::start(const std::string& path, std::mutex* writeLock, int intervalMs) {
    writeLock_ = writeLock;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 1000);
    // A connection learns that the file is in WAL mode only by reading it;
    // until then a checkpoint on it does nothing at all.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    stopping_ = false;
    thread_ = std::thread([this, intervalMs] { loop(intervalMs); });
    return true;
}

void WalCheckpointer::stop() {
    {
        // Setting the flag under mutex_ keeps the wake-up from falling between the loop's test and
        // its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Calling stop() again is harmless: the thread is no longer joinable and db_ is null.
    if (thread_.joinable()) thread_.join();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void WalCheckpointer::loop(int intervalMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(intervalMs));
        if (stopping_) break;
        // Released while copying, so stop() can set its flag without waiting for the disk.
        lock.unlock();
        // PASSIVE: copies what it can without waiting for anyone.
        int logFrames = 0;
        {
            std::lock_guard<std::mutex> copying(checkpointing_);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
        }
        // An empty log gives 0 and a failed checkpoint -1; neither is worth holding up writers.
        if (writeLock_ && logFrames > 0) {
            std::lock_guard<std::mutex> writers(*writeLock_);
            std::lock_guard<std::mutex> copying(checkpointing_);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
    }
}

void WalCheckpointer::backstopAfterCommit(sqlite3* db, int logFrames) {
    if (logFrames < kBackstopFrames) return;
    std::lock_guard<std::mutex> copying(checkpointing_);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace slotserver
