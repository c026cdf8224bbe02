/*
 * Turns brace texts such as "{3,4}" into points, sizes and rectangles, and a point back into text.
 * The three readers share one scanner that collects the numbers and checks their count, and each
 * gives a zero value when the scanner refuses.
 */
#include "engine/base/Geometry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// Reads the numbers of a brace text in order; refuses anything but braces,
// commas, blanks and numbers, and a brace structure that does not match.
bool numbersOf(const std::string& text, std::vector<float>& out, size_t expected) {
    out.clear();
    int depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            if (--depth < 0) return false;
            ++p;
        } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++p;
        } else {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // strtof did not move, so no number starts here; leaving now also keeps the loop from
            // standing still.
            if (end == p) return false;
            out.push_back(v);
            p = end;
        }
    }
    // "{1,2" fails on the depth, "{1,2,3}" on a count of two and "1,2" on the missing brace.
    return depth == 0 && out.size() == expected && text.find('{') != std::string::npos;
}

}  // namespace

Point pointFromString(const std::string& text, bool* ok) {
    std::vector<float> n;
    bool good = numbersOf(text, n, 2);
    if (ok) *ok = good;
    return good ? Point(n[0], n[1]) : Point();
}

Size sizeFromString(const std::string& text, bool* ok) {
    std::vector<float> n;
    bool good = numbersOf(text, n, 2);
    if (ok) *ok = good;
    return good ? Size(n[0], n[1]) : Size();
}

Rect rectFromString(const std::string& text, bool* ok) {
    std::vector<float> n;
    bool good = numbersOf(text, n, 4);
    if (ok) *ok = good;
    return good ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

std::string stringFromPoint(const Point& p) {
    char buffer[64];
    // %g keeps six significant digits, so 1234567 is written as 1.23457e+06.
    std::snprintf(buffer, sizeof buffer, "{%g,%g}", p.x, p.y);
    return buffer;
}

}  // namespace engine
