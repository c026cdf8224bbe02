#pragma once
#include <libpq-fe.h>

#include <map>
#include <memory>
#include <string>

#include "server/src/Database.h"
#include "server/src/PostgresStatement.h"

namespace slotserver {

// One connection to a PostgreSQL database (libpq). Transactions run at READ
// COMMITTED; a player's row is locked with SELECT … FOR UPDATE, so requests of
// one player from any number of server processes take turns, each seeing the
// row the one before committed. Names compare without letter case through the
// citext type. The schema version is the one row of slot_schema.
class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}
    ~PostgresDatabase() override;

    // Connects; `error` never holds the password.
    bool connect(std::string& error);
    // Brings the schema up to date (once, by the first connection of a process).
    bool migrateSchema(std::string& error);
    // False once the server went away; the pool connects again before the next use.
    bool healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
    bool reconnect(std::string& error);

    void exec(const char* sql) override;
    Statement prepare(const char* sql) override;
    void begin() override;
    void commit() override { exec("COMMIT"); }
    void rollback() override;
    void lockPlayer(long long id) override;
    void lockDevice(const std::string& deviceId) override;
    int version() override;

    PGconn* connection() const { return conn_; }
    // Throws DatabaseError for a result that is not a success (null: the connection failed).
    void check(PGresult* result);
    // `text` with the connection string's password (if any) blanked out.
    std::string redacted(const std::string& text) const;

  protected:
    const char* schemaStep(int version, int part) const override;
    void setVersion(int version) override;
    void lockSchema() override;

  private:
    std::string url_;
    PGconn* conn_ = nullptr;
    std::map<std::string, std::unique_ptr<PostgresStatement>> cache_;
};

}  // namespace slotserver
