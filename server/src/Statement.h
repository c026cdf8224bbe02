#pragma once
#include <sqlite3.h>

#include <string>

namespace slotserver {

// One use of a cached prepared statement. Values are only ever bound, never
// pasted into SQL text. Destruction resets the statement for its next use.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
    ~Statement();

    Statement& bind(int index, long long value);
    Statement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, const std::string& value);
    Statement& bindNull(int index);
    Statement& bindBlob(int index, const std::string& bytes);

    // True while a row is available; throws DatabaseError on failure.
    bool step();
    // Runs to completion; returns the number of rows changed.
    int run();

    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

  private:
    void check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace slotserver
