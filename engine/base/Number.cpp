/*
 * Creates autoreleased numbers and writes numbers as text.
 */
#include "engine/base/Number.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

Number* Number::createInteger(int64_t value) {
    auto* n = new Number(true, value, 0.0);
    n->autorelease();
    return n;
}

Number* Number::createReal(double value) {
    auto* n = new Number(false, 0, value);
    n->autorelease();
    return n;
}

std::string Number::toString() const {
    char buffer[64];
    if (isInteger_) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(integer_));
        return buffer;
    }
    // Adds digits until the text reads back equal: 0.1234567 fails at six digits and fits at
    // seven. Seventeen are enough for any finite double.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, real_);
        if (std::strtod(buffer, nullptr) == real_) break;
    }
    return buffer;
}

}  // namespace engine
