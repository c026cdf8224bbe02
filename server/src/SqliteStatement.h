/*
 * Wraps one compiled statement for reuse: values are bound, step() runs it, columns are read, and
 * reset() readies it for the next use. Parameter indexes count from 1, columns from 0.
 */
#pragma once
#include <sqlite3.h>

#include <string>

#include "server/src/PreparedStatement.h"

namespace slotserver {

// A compiled SQLite statement, owned by its connection's cache.
class SqliteStatement : public PreparedStatement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    // A copy would finalize the same stmt_ twice.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    // Must run before sqlite3_close, which refuses while statements remain;
    // SqliteDatabase::close() therefore clears its cache first.
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bindInteger(int index, long long value) override { check(sqlite3_bind_int64(stmt_, index, value)); }
    void bindReal(int index, double value) override { check(sqlite3_bind_double(stmt_, index, value)); }
    void bindText(int index, const std::string& value) override;
    void bindBlob(int index, const std::string& bytes) override;
    void bindNull(int index) override { check(sqlite3_bind_null(stmt_, index)); }
    bool step() override;
    int changes() override { return sqlite3_changes(db_); }
    // NULL reads as 0 here, so only isNull() tells the two apart.
    long long integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    const char* sql() const { return sqlite3_sql(stmt_); }
    // sqlite3_reset keeps the bound values; clearing them makes a parameter left unbound next time
    // NULL, not the previous caller's value.
    void reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

  private:
    void check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace slotserver
