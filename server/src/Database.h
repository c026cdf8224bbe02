#pragma once
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

#include "server/src/Statement.h"
#include "server/src/WalCheckpointer.h"

namespace slotserver {

// The server's one SQLite connection (WAL journal). The caller serialises use
// with its own lock; prepared statements are compiled once and reused.
class Database {
  public:
    static constexpr int schemaVersion = 3;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens or creates the file and brings its schema up to date. `fullSync`
    // makes every commit wait for the disk (survives power loss); without it a
    // commit is durable against a killed process but not against power loss.
    // `writeLock` is the lock the caller holds around its use of the database;
    // the background checkpoint takes it briefly to finish its work.
    bool open(const std::string& path, bool fullSync, std::string& error, std::mutex* writeLock = nullptr);
    void close();

    void exec(const char* sql);
    void execNoThrow(const char* sql);
    Statement prepare(const char* sql);
    long long lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int version();
    // A guest public name no player holds yet (as public name or login name).
    std::string freshGuestName();

  private:
    void migrate();

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> cache_;
    WalCheckpointer checkpointer_;
};

}  // namespace slotserver
