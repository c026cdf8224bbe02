#pragma once

#include <string>

// What the account forms accept before anything is sent: names and passwords
// are one letter or digit followed by 2 to 11 letters, digits or underscores
// (3 to 12 characters; "{1}+" is one character taken possessively, which is
// why the patterns go to PCRE2 and not to std::regex). The e-mail rule is not
// anchored: a text passes when some part of it looks like an address.
//
// The server applies the same rules again; these only spare the player a
// request that cannot succeed.
class InputRule {
  public:
    // The registration and binding forms' pattern.
    static constexpr const char* kAccountPattern = "(^[A-Za-z0-9]{1}+[A-Za-z0-9_]{2,11}$)";
    // The recovery form's: the same without the outer group.
    static constexpr const char* kRecoveryNamePattern = "^[A-Za-z0-9]{1}+[A-Za-z0-9_]{2,11}$";
    static constexpr const char* kEmailPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";

    // True when the regular-expression engine finds a match of `pattern` in `text`.
    static bool passes(const char* pattern, const std::string& text);

    static bool isAccountText(const std::string& text) { return passes(kAccountPattern, text); }
    static bool isRecoveryName(const std::string& text) { return passes(kRecoveryNamePattern, text); }
    static bool hasEmail(const std::string& text) { return passes(kEmailPattern, text); }
};
