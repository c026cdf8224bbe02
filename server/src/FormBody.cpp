/*
 * Splits a form-encoded body into decoded key and value pairs, then hands out single values as
 * text or as strictly read numbers. parse() cuts at the separators before it decodes, so an
 * escaped '&' or '=' stays part of its value. Lookups scan the pairs in order and stop at the
 * first match. The numeric readers write their output only on success, so a caller's default
 * survives a missing or malformed value.
 */
#include "server/src/FormBody.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace slotserver {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string FormBody::decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%4a" gives 4 * 16 + 10 = 74, the letter J; the two digits are then skipped.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            // A stray '%' is kept as typed rather than refusing the whole body.
            out += c;
        }
    }
    return out;
}

FormBody FormBody::parse(const std::string& body) {
    FormBody form;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        if (end > start) {
            std::string pair = body.substr(start, end - start);
            size_t eq = pair.find('=');
            std::string key = decode(pair.substr(0, eq));
            // Without '=' the whole pair is the key: "a&b=1" gives a with an empty value, then b
            // with 1.
            std::string value = eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
            if (!key.empty()) form.fields_.emplace_back(std::move(key), std::move(value));
        }
        start = end + 1;
    }
    return form;
}

bool FormBody::has(const std::string& key) const {
    for (const auto& f : fields_)
        if (f.first == key) return true;
    return false;
}

std::string FormBody::get(const std::string& key, const std::string& fallback) const {
    for (const auto& f : fields_)
        if (f.first == key) return f.second;
    return fallback;
}

bool FormBody::parseNumber(const std::string& text, double& out) {
    if (text.empty() || text.size() > 40) return false;
    // Leading blanks, hex floats, "inf" and "nan" are not numbers a client writes.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The end check refuses text that is read only in part, such as "1.5-2", where strtod stops
    // after 1.5.
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool FormBody::parseInteger(const std::string& text, long long& out) {
    // The largest long long has 19 digits. A sign counts toward the length, so a signed value has
    // at most 18. 9999999999999999999 passes the digit check and is refused by ERANGE below.
    if (text.empty() || text.size() > 19) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

bool FormBody::number(const std::string& key, double& out) const {
    if (!has(key)) return false;
    return parseNumber(get(key), out);
}

bool FormBody::integer(const std::string& key, long long& out) const {
    if (!has(key)) return false;
    return parseInteger(get(key), out);
}

}  // namespace slotserver
