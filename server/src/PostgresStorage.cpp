/*
 * Keeps a fixed set of database connections and lends each to one piece of work at a time. open()
 * fills the pool, and run() leases a connection, hands it to the work and gives it back. The mutex
 * guards only the free list, so connecting and queries happen outside it.
 */
#include "server/src/PostgresStorage.h"

#include <chrono>
#include <thread>

#include "server/src/DatabaseError.h"

namespace slotserver {

namespace {
bool waitingMayHelp(const std::string& error) {
    for (const char* hopeless : {"authentication", "password", "does not exist", "invalid", "permission"})
        if (error.find(hopeless) != std::string::npos) return false;
    return true;
}
}  // namespace

bool PostgresStorage::open(const std::string& url, int connections, double waitSeconds, std::string& error) {
    // One deadline covers the whole pool, not each connection.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto db = std::make_unique<PostgresDatabase>(url);
        while (!db->connect(error)) {
            // Checked after an attempt, so a wait of 0 still tries once.
            if (!waitingMayHelp(error) || std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        if (i == 0 && !db->migrateSchema(error)) return false;
        free_.push_back(db.get());
        all_.push_back(std::move(db));
    }
    return true;
}

void PostgresStorage::run(const Work& work) {
    PostgresDatabase& db = acquire();
    // The destructor returns the connection even when the work throws; otherwise the pool would
    // shrink with each failure.
    struct Return {
        PostgresStorage& owner;
        PostgresDatabase& db;
        ~Return() { owner.release(db); }
    } giveBack{*this, db};
    work(db);
}

PostgresDatabase& PostgresStorage::acquire() {
    PostgresDatabase* db = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return !free_.empty(); });
        db = free_.back();
        free_.pop_back();
    }
    if (!db->healthy()) {
        std::string error;
        if (!db->reconnect(error)) {
            // run() has not built its guard yet, so the connection goes back here, where a later
            // lease can retry it.
            release(*db);
            throw DatabaseError("database unavailable: " + error);
        }
    }
    return *db;
}

void PostgresStorage::release(PostgresDatabase& db) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(&db);
    }
    returned_.notify_one();
}

}  // namespace slotserver
