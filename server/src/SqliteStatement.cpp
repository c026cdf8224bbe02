/*
 * Turns the general statement calls into sqlite3 ones. A caller binds values, calls step() until
 * it answers false, and reads columns of the current row in between. Failures in binding or
 * stepping leave as a DatabaseError with the connection's message.
 */
#include "server/src/SqliteStatement.h"

#include "server/src/DatabaseError.h"

namespace slotserver {

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
}

void SqliteStatement::bindText(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may die before step().
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bindBlob(int index, const std::string& bytes) {
    check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The code goes along with the message, so a catcher can tell kinds of failure apart.
    throw DatabaseError(sqlite3_errmsg(db_), rc);
}

std::string SqliteStatement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    // The size is asked for after the pointer, the order SQLite documents as safe against type
    // conversion.
    const int n = sqlite3_column_bytes(stmt_, column);
    return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string SqliteStatement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    if (!p) return std::string();
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace slotserver
