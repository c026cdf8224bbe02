/*
 * Drives one sqlite3 statement through a single use: bind the parameters, step through rows or
 * run() to the end, then let the destructor make it ready again. Errors from binding and stepping
 * are thrown as DatabaseError.
 */
#include "server/src/Statement.h"

#include "server/src/DatabaseError.h"

namespace slotserver {

Statement::~Statement() {
    // With no statement held there is nothing to reset. The statement is not finalized here, so it
    // stays compiled after this object goes.
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_));
}

// Parameter indexes start at 1. Returning the object lets binds be chained, as in bind(1,
// a).bind(2, b).run().
Statement& Statement::bind(int index, long long value) {
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(sqlite3_errmsg(db_), rc);
}

int Statement::run() {
    // Rows are stepped over and dropped; a failure throws before the count is read.
    while (step()) {
    }
    return sqlite3_changes(db_);
}

Statement& Statement::bindBlob(int index, const std::string& bytes) {
    check(sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

std::string Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    // A NULL and an empty blob both come back as an empty string.
    return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string Statement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    // SQL NULL gives a null pointer, from which a std::string must not be built.
    if (!p) return std::string();
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace slotserver
