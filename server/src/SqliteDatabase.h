#pragma once
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string>

#include "server/src/Database.h"
#include "server/src/SqliteStatement.h"
#include "server/src/WalCheckpointer.h"

namespace slotserver {

// The embedded back end: one SQLite file in WAL mode, the default that needs
// nothing installed. The caller serialises use with its own lock (SqliteStorage);
// prepared statements are compiled once and reused. The schema version is the
// file's user_version.
class SqliteDatabase : public Database {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase() override;

    // Opens or creates the file and brings its schema up to date. `fullSync`
    // makes every commit wait for the disk (survives power loss); without it a
    // commit is durable against a killed process but not against power loss.
    // `writeLock` is the lock the caller holds around its use of the database;
    // the background checkpoint takes it briefly to finish its work.
    bool open(const std::string& path, bool fullSync, std::string& error, std::mutex* writeLock = nullptr);
    void close();

    void exec(const char* sql) override;
    Statement prepare(const char* sql) override;
    // BEGIN IMMEDIATE: the one writer excludes every other, so a player's row
    // needs no lock of its own.
    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    void lockPlayer(long long) override {}
    int version() override;

  protected:
    const char* schemaStep(int version, int part) const override;
    void setVersion(int version) override;

  private:
    sqlite3* db_ = nullptr;
    std::map<std::string, SqliteStatement> cache_;
    WalCheckpointer checkpointer_;
};

}  // namespace slotserver
