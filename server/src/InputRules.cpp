#define PCRE2_CODE_UNIT_WIDTH 8
#include "server/src/InputRules.h"

#include <pcre2.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace slotserver {

namespace {
struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// Compiled patterns are read-only once built, so threads share them.
const pcre2_code* compiled(const char* pattern) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<pcre2_code, CodeDeleter>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second.get();
    int error = 0;
    PCRE2_SIZE offset = 0;
    // DOLLAR_ENDONLY: "$" must not accept a trailing newline, which no form can
    // type but a hand-made request can send.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
    cache[pattern].reset(code);
    return code;
}
}  // namespace

bool InputRules::matches(const char* pattern, const std::string& text) {
    const pcre2_code* code = compiled(pattern);
    if (!code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!data) return false;
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

bool InputRules::isValidName(const std::string& text) {
    return matches(namePattern(), text);
}

bool InputRules::isValidEmail(const std::string& text) {
    return matches(emailPattern(), text);
}

bool InputRules::isReservedName(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "admin" || lower == "gm";
}

bool InputRules::isValidAvatar(const std::string& text) {
    for (int n = 1; n <= 30; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "user_headpic-%02d.png", n);
        if (text == name) return true;
    }
    return false;
}

}  // namespace slotserver
