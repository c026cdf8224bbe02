/*
 * Runs SQL written with SQLite's numbered placeholders on PostgreSQL through libpq. The
 * constructor translates the text once; the bind calls fill parallel arrays of value, type,
 * format, length and null flag; the first step() executes and later ones walk the result held in
 * memory. The server prepares the statement once for each combination of parameter types. Call
 * reset() before binding and running again, since step() otherwise goes on reading the old result.
 */
#include "server/src/PostgresStatement.h"

#include <cstdlib>
#include <cstring>

#include "server/src/DatabaseError.h"
#include "server/src/PostgresDatabase.h"

namespace slotserver {

namespace {
// PostgreSQL's built-in type numbers; zero lets the server infer the type from the context.
constexpr Oid kInt8 = 20, kFloat8 = 701, kBytea = 17, kUntyped = 0;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

PostgresStatement::PostgresStatement(PostgresDatabase& db, const char* sql, int serial)
    : db_(db), serial_(serial) {
    // Must come first, as it sets parameters_, which sizes the arrays below. Parameters start out
    // as NULL until bound.
    sql_ = translate(sql, parameters_);
    values_.resize(parameters_);
    types_.assign(parameters_, kUntyped);
    formats_.assign(parameters_, 0);
    lengths_.assign(parameters_, 0);
    null_.assign(parameters_, 1);
}

PostgresStatement::~PostgresStatement() {
    if (result_) PQclear(result_);
}

// Turns "?2" into "$2" outside quotes. `parameters` becomes the highest number seen, so a ?1 used
// twice counts once. A doubled quote inside a literal flips `quoted` twice and leaves it right.
std::string PostgresStatement::translate(const char* sql, int& parameters) {
    static const char kNoCase[] = " COLLATE NOCASE";
    std::string out;
    parameters = 0;
    bool quoted = false;
    for (const char* p = sql; *p; ++p) {
        if (*p == '\'') quoted = !quoted;
        if (!quoted && *p == '?') {
            int n = 0;
            while (p[1] >= '0' && p[1] <= '9') n = n * 10 + (*++p - '0');
            if (n > parameters) parameters = n;
            out += '$' + std::to_string(n);
            continue;
        }
        if (!quoted && std::strncmp(p, kNoCase, sizeof kNoCase - 1) == 0) {
            // The clause is 15 characters and sizeof also counts the ending zero: this skips 14
            // and the loop's own ++p the last.
            p += sizeof kNoCase - 2;
            continue;
        }
        out += *p;
    }
    return out;
}

void PostgresStatement::set(int index, Oid type, std::string value, int format) {
    if (index < 1 || index > parameters_)
        throw DatabaseError("parameter " + std::to_string(index) + " out of range in " + sql_);
    const size_t i = static_cast<size_t>(index - 1);
    values_[i] = std::move(value);
    types_[i] = type;
    formats_[i] = format;
    lengths_[i] = static_cast<int>(values_[i].size());
    null_[i] = 0;
}

void PostgresStatement::bindInteger(int index, long long value) {
    set(index, kInt8, std::to_string(value), 0);
}

void PostgresStatement::bindReal(int index, double value) {
    char text[32];
    // Seventeen significant digits bring a double back unchanged.
    std::snprintf(text, sizeof text, "%.17g", value);
    set(index, kFloat8, text, 0);
}

// Left untyped on purpose: declared as text, the parameter would make a citext comparison respect
// letter case.
void PostgresStatement::bindText(int index, const std::string& value) {
    set(index, kUntyped, value, 0);
}

// Format 1 sends the bytes in binary with their length, so zero bytes survive.
void PostgresStatement::bindBlob(int index, const std::string& bytes) {
    set(index, kBytea, bytes, 1);
}

void PostgresStatement::bindNull(int index) {
    set(index, kUntyped, std::string(), 0);
    // Has to follow set(), which checks the index and clears this flag.
    null_[static_cast<size_t>(index - 1)] = 1;
}

void PostgresStatement::run() {
    PGconn* conn = db_.connection();
    // Types are fixed when a statement is prepared, so a NULL where an integer was bound before
    // needs a second one. With serial 3 they are named "s3_0" and "s3_1".
    auto named = prepared_.find(types_);
    if (named == prepared_.end()) {
        std::string name = "s" + std::to_string(serial_) + "_" + std::to_string(prepared_.size());
        PGresult* made = PQprepare(conn, name.c_str(), sql_.c_str(), parameters_, types_.data());
        db_.check(made);
        PQclear(made);
        named = prepared_.emplace(types_, name).first;
    }
    std::vector<const char*> values(static_cast<size_t>(parameters_));
    // libpq takes a null pointer as SQL NULL. The others point into values_, which must stay
    // unchanged during the call.
    for (size_t i = 0; i < values.size(); ++i) values[i] = null_[i] ? nullptr : values_[i].data();
    result_ = PQexecPrepared(conn, named->second.c_str(), parameters_, values.data(), lengths_.data(),
                             formats_.data(), 0);
    PGresult* result = result_;
    try {
        db_.check(result);
    } catch (...) {
        // Dropping the failed result keeps the destructor from freeing it twice and lets a later
        // step() execute again.
        PQclear(result_);
        result_ = nullptr;
        throw;
    }
    const char* tuples = PQcmdTuples(result_);
    // The count is an empty string for commands that affect no rows by nature, such as CREATE
    // TABLE; that becomes 0.
    changes_ = tuples && *tuples ? std::atoi(tuples) : 0;
    row_ = -1;
}

bool PostgresStatement::step() {
    if (!result_) run();
    if (row_ + 1 >= PQntuples(result_)) {
        // Parks the row past the end, so further calls keep returning false without executing
        // again.
        row_ = PQntuples(result_);
        return false;
    }
    ++row_;
    return true;
}

// Valid after step() returned true. Results arrive as text: "3.9" gives 3, and NULL, which reads
// as an empty string, gives 0.
long long PostgresStatement::integer(int column) const {
    if (!result_) return 0;
    const char* v = PQgetvalue(result_, row_, column);
    // A real column read as a whole number is cut toward zero, as SQLite does.
    return std::strchr(v, '.') || std::strchr(v, 'e') ? static_cast<long long>(std::strtod(v, nullptr))
                                                      : std::strtoll(v, nullptr, 10);
}

double PostgresStatement::real(int column) const {
    return result_ ? std::strtod(PQgetvalue(result_, row_, column), nullptr) : 0.0;
}

std::string PostgresStatement::text(int column) const {
    if (!result_) return std::string();
    return std::string(PQgetvalue(result_, row_, column),
                       static_cast<size_t>(PQgetlength(result_, row_, column)));
}

std::string PostgresStatement::blob(int column) const {
    // bytea comes as text in hex form: "\x" and two digits a byte.
    const std::string hex = text(column);
    std::string out;
    // "\x4142" decodes to "AB"; text without the prefix, NULL included, yields no bytes.
    if (hex.size() < 2 || hex[0] != '\\' || hex[1] != 'x') return out;
    out.reserve((hex.size() - 2) / 2);
    for (size_t i = 2; i + 1 < hex.size(); i += 2) {
        const int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Keeps the prepared names, so the next run with the same types skips PQprepare. Old values remain
// stored but go out as NULL until bound again.
void PostgresStatement::reset() {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    changes_ = 0;
    types_.assign(static_cast<size_t>(parameters_), kUntyped);
    null_.assign(static_cast<size_t>(parameters_), 1);
    formats_.assign(static_cast<size_t>(parameters_), 0);
}

}  // namespace slotserver
