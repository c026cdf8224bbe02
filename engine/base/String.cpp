#include "engine/base/String.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(needed));
    }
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

bool String::boolValue() const {
    if (text_.empty()) return false;
    if (text_ == "0") return false;
    if (strcasecmp(text_.c_str(), "false") == 0) return false;
    return true;
}

bool String::isEqual(const Ref* other) const {
    auto* s = dynamic_cast<const String*>(other);
    return s && s->text_ == text_;
}

}  // namespace engine
