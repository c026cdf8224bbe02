#pragma once

#include <string>

namespace engine {

// The platform's regular-expression engine (PCRE2, Perl syntax, bytes rather
// than UTF-8 code points). Patterns are compiled once and kept for the
// program's life; compiled patterns are shared by every thread.
class Regex {
  public:
    enum Options : unsigned {
        None = 0,
        // "$" matches only at the very end, not before a final newline.
        DollarEndOnly = 1u << 0,
    };

    // True when `pattern` matches somewhere in `text` (anchor it to test the
    // whole text); false for a pattern that does not compile.
    static bool search(const std::string& pattern, const std::string& text, unsigned options = None);
};

}  // namespace engine
