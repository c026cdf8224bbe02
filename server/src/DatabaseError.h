#pragma once
#include <stdexcept>
#include <string>

namespace slotserver {

// A failed SQLite call. Request handlers catch it, roll back and answer with
// the request's error result.
class DatabaseError : public std::runtime_error {
  public:
    explicit DatabaseError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // A UNIQUE or other constraint refused the row.
    bool isConstraint() const { return (code_ & 0xff) == 19; }

  private:
    int code_;
};

}  // namespace slotserver
