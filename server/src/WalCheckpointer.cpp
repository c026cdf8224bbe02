#include "server/src/WalCheckpointer.h"

#include <chrono>

namespace slotserver {

bool WalCheckpointer::start(const std::string& path, const Limits& limits) {
    limits_ = limits;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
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
    thread_ = std::thread([this] { loop(); });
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

void WalCheckpointer::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(limits_.intervalMs),
                       [this] { return stopping_ || asked_.load(std::memory_order_relaxed); });
        if (stopping_) break;
        lock.unlock();
        // While the writer has not copied the end yet, a pass would only
        // make its commit wait for the pass.
        if (!finishAsked_.load(std::memory_order_acquire) && copyPasses())
            finishAsked_.store(true, std::memory_order_release);
        lock.lock();
        asked_.store(false, std::memory_order_relaxed);
    }
}

bool WalCheckpointer::copyPasses() {
    // PASSIVE: copies what it can without waiting for anyone.
    int logFrames = 0, copied = 0;
    for (int pass = 0; pass < 4; ++pass) {
        std::lock_guard<std::mutex> copying(checkpointing_);
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) != SQLITE_OK)
            return false;
        if (logFrames - copied <= limits_.finishFrames) break;
    }
    return logFrames > 0;
}

void WalCheckpointer::afterCommit(sqlite3* db, int logFrames) {
    if (logFrames >= limits_.backstopFrames ||
        (finishAsked_.load(std::memory_order_relaxed) && finishAsked_.exchange(false, std::memory_order_acq_rel))) {
        std::lock_guard<std::mutex> copying(checkpointing_);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (logFrames >= limits_.wakeFrames && !asked_.load(std::memory_order_relaxed)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            asked_.store(true, std::memory_order_relaxed);
        }
        wake_.notify_one();
    }
}

}  // namespace slotserver
