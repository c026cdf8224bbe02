/*
 * Creates autoreleased text objects and converts their text to numbers and booleans on request,
 * without caching the results.
 */
#include "engine/base/String.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Format.h"

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return create(text);
}

int String::intValue() const {
    return std::atoi(text_.c_str());
}

float String::floatValue() const {
    return static_cast<float>(std::atof(text_.c_str()));
}

double String::doubleValue() const {
    return std::atof(text_.c_str());
}

// Apart from the three false forms, the content is not examined: "0.0" and "no" are both true.
bool String::boolValue() const {
    if (text_.empty()) return false;
    if (text_ == "0") return false;
    if (strcasecmp(text_.c_str(), "false") == 0) return false;
    return true;
}

bool String::isEqual(const Ref* other) const {
    // dynamic_cast gives null for a null pointer or another type, so both compare unequal.
    auto* s = dynamic_cast<const String*>(other);
    return s && s->text_ == text_;
}

}  // namespace engine
