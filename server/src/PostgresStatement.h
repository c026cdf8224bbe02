#pragma once
#include <libpq-fe.h>

#include <map>
#include <string>
#include <vector>

#include "server/src/PreparedStatement.h"

namespace slotserver {

class PostgresDatabase;

// A statement of the shared SQL run on PostgreSQL: `?N` become `$N`, and the
// case-blind comparison is the columns' own (citext). It is prepared on the
// server at its first run, once per set of parameter types, and runs when it
// is first stepped; the whole result is then read row by row. Integers are
// sent as int8, reals as float8, blobs as bytea (binary); texts are left for
// the server to type from where they stand, so a text compared with a citext
// column compares without letter case.
class PostgresStatement : public PreparedStatement {
  public:
    PostgresStatement(PostgresDatabase& db, const char* sql, int serial);
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;
    ~PostgresStatement() override;

    // The shared SQL in PostgreSQL's spelling.
    static std::string translate(const char* sql, int& parameters);

    void bindInteger(int index, long long value) override;
    void bindReal(int index, double value) override;
    void bindText(int index, const std::string& value) override;
    void bindBlob(int index, const std::string& bytes) override;
    void bindNull(int index) override;
    bool step() override;
    int changes() override { return changes_; }
    long long integer(int column) const override;
    double real(int column) const override;
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override { return !result_ || PQgetisnull(result_, row_, column); }
    void reset() override;

  private:
    void set(int index, Oid type, std::string value, int format);
    void run();

    PostgresDatabase& db_;
    std::string sql_;
    int serial_;
    int parameters_ = 0;
    std::vector<std::string> values_;
    std::vector<Oid> types_;
    std::vector<int> formats_, lengths_;
    std::vector<char> null_;
    // Statement names on the server, by the parameter types they were prepared with.
    std::map<std::vector<Oid>, std::string> prepared_;
    PGresult* result_ = nullptr;
    int row_ = -1;
    int changes_ = 0;
};

}  // namespace slotserver
