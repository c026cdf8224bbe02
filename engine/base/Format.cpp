/*
 * Formats in two passes: the first vsnprintf only measures, the second fills a buffer of that
 * size.
 */
#include "engine/base/Format.h"

#include <cstdio>
#include <vector>

namespace engine {

std::string formatStringV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up its va_list, so it gets a copy and args stays fresh for the second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(needed));
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
