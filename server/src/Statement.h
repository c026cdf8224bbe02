#pragma once
#include <string>

#include "server/src/PreparedStatement.h"

namespace slotserver {

// One use of a cached prepared statement, whichever back end compiled it.
// Destruction resets the statement for its next use.
class Statement {
  public:
    explicit Statement(PreparedStatement* prepared) : prepared_(prepared) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept : prepared_(other.prepared_) { other.prepared_ = nullptr; }
    ~Statement() {
        if (prepared_) prepared_->reset();
    }

    Statement& bind(int index, long long value) {
        prepared_->bindInteger(index, value);
        return *this;
    }
    Statement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Statement& bind(int index, double value) {
        prepared_->bindReal(index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        prepared_->bindText(index, value);
        return *this;
    }
    Statement& bindNull(int index) {
        prepared_->bindNull(index);
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        prepared_->bindBlob(index, bytes);
        return *this;
    }

    // True while a row is available; throws DatabaseError on failure.
    bool step() { return prepared_->step(); }
    // Runs to completion; returns the number of rows changed.
    int run() {
        while (step()) {
        }
        return prepared_->changes();
    }

    long long integer(int column) const { return prepared_->integer(column); }
    double real(int column) const { return prepared_->real(column); }
    std::string text(int column) const { return prepared_->text(column); }
    std::string blob(int column) const { return prepared_->blob(column); }
    bool isNull(int column) const { return prepared_->isNull(column); }

  private:
    PreparedStatement* prepared_;
};

}  // namespace slotserver
