#pragma once
#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/src/Database.h"
#include "server/src/SqliteStatement.h"
#include "server/src/WalCheckpointer.h"

namespace slotserver {

// The embedded back end: one SQLite file in WAL mode, the default that needs
// nothing installed. The caller serialises use with its own lock (SqliteStorage);
// prepared statements are compiled once and reused. The schema version is the
// file's user_version.
//
// Grouped (SqliteStorage's writer): the work of many requests runs inside one
// SQLite transaction, opened by beginGroup() and committed by commitGroup();
// a request's own Transaction is then a savepoint in it, so a refusal still
// takes back exactly that request's changes and nothing else.
class SqliteDatabase : public Database {
  public:
    SqliteDatabase() = default;
    ~SqliteDatabase() override;

    // Opens or creates the file and brings its schema up to date. `fullSync`
    // makes every commit wait for the disk (survives power loss); without it a
    // commit is durable against a killed process but not against power loss.
    // With `checkpoints`, the log is copied back beside the writes (see
    // WalCheckpointer) instead of by SQLite inside a commit; this connection
    // is then the one that writes.
    bool open(const std::string& path, bool fullSync, std::string& error,
              const std::optional<WalCheckpointer::Limits>& checkpoints = std::nullopt);
    void close();

    void exec(const char* sql) override;
    Statement prepare(const char* sql) override;
    // BEGIN IMMEDIATE: the one writer excludes every other, so a player's row
    // needs no lock of its own.
    void begin() override;
    void commit() override;
    void rollback() override;
    // Grouped, work that refuses before it writes runs without a savepoint:
    // its start is only marked (the count of rows changed so far), and when it
    // is taken back after it changed a row, groupSpoiled() tells the group,
    // which then takes back everything of its transaction (see SqliteStorage).
    void beginWritesLast() override;
    void commitWritesLast() override;
    void rollbackWritesLast() override;
    // A write transaction excludes every other (BEGIN IMMEDIATE, on any
    // process using the file): nothing more to hold.
    void lockPlayer(long long) override {}
    void lockDevice(const std::string&) override {}
    int version() override;

    // The group's transaction (BEGIN IMMEDIATE … COMMIT); rollbackGroup never throws.
    void setGrouped(bool grouped) { grouped_ = grouped; }
    void beginGroup();
    void commitGroup();
    void rollbackGroup();
    // True when SQLite itself ended the group's transaction (an I/O error,
    // a full disk): what the group did so far is gone.
    bool groupLost() const { return sqlite3_get_autocommit(db_) != 0; }
    // True when work without a savepoint was taken back after it wrote (see
    // beginWritesLast); the group's transaction must then be rolled back.
    bool groupSpoiled() const { return spoiled_; }

  protected:
    const char* schemaStep(int version, int part) const override;
    void setVersion(int version) override;

  private:
    // Runs one of the cached transaction statements to its end.
    void control(const char* sql);

    sqlite3* db_ = nullptr;
    bool grouped_ = false;
    // Rows changed before each open savepoint-less transaction began.
    std::vector<sqlite3_int64> marks_;
    bool spoiled_ = false;
    std::map<std::string, SqliteStatement> cache_;
    // The services' SQL is text that lives as long as the program; looking a
    // statement up by its address spares the text's copy and comparison.
    std::unordered_map<const char*, SqliteStatement*> byAddress_;
    WalCheckpointer checkpointer_;
};

}  // namespace slotserver
