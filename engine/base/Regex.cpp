// Compiles PCRE2 patterns on first use, caches them by pattern and option bits, and searches byte
// texts with them. The width macro must precede pcre2.h, which uses it to map its generic names to
// the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/base/Regex.h"

#include <pcre2.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// A pattern that does not compile is cached as null, so it is not compiled again.
const pcre2_code* compiled(const std::string& pattern, unsigned options) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, unsigned>, std::unique_ptr<pcre2_code, CodeDeleter>> cache;
    // Held through compilation, so two threads cannot compile one key twice. The returned pointer
    // outlives the lock because entries are not erased.
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(pattern, options);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    uint32_t flags = (options & Regex::DollarEndOnly) ? PCRE2_DOLLAR_ENDONLY : 0;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &error, &offset, nullptr);
    cache[key].reset(code);
    return code;
}

}  // namespace

bool Regex::search(const std::string& pattern, const std::string& text, unsigned options) {
    const pcre2_code* code = compiled(pattern, options);
    if (!code) return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!data) return false;
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    // Negative covers both "no match" and matching errors, so either reads as false.
    return rc >= 0;
}

}  // namespace engine
