#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A number read from a binary or XML property list (<integer> or <real>).
class Number : public Ref {
  public:
    static Number* createInteger(int64_t value);
    static Number* createReal(double value);

    bool isInteger() const { return isInteger_; }
    int64_t int64Value() const { return isInteger_ ? integer_ : static_cast<int64_t>(real_); }
    int intValue() const { return static_cast<int>(int64Value()); }
    double doubleValue() const { return isInteger_ ? static_cast<double>(integer_) : real_; }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // Decimal text: integers without a point, reals in the shortest form that reads back equal.
    std::string toString() const;

    Number(bool isInteger, int64_t integer, double real)
        : isInteger_(isInteger), integer_(integer), real_(real) {}

  private:
    bool isInteger_;
    int64_t integer_;
    double real_;
};

}  // namespace engine
