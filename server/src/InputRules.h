#pragma once
#include <string>

namespace slotserver {

// The account input rules the forms apply on the device, applied again here
// because the device is not to be trusted. PCRE2 is used because the name rule
// relies on the possessive "{1}+", which std::regex misreads as a repetition.
class InputRules {
  public:
    static const char* namePattern() { return "(^[A-Za-z0-9]{1}+[A-Za-z0-9_]{2,11}$)"; }
    static const char* emailPattern() { return "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"; }

    // Names and passwords: one letter or digit, then 2 to 11 letters, digits or underscores.
    static bool isValidName(const std::string& text);
    // Unanchored, as on the device: some part of the text is an address.
    static bool isValidEmail(const std::string& text);
    // "admin" and "GM" in any letter case, and the shape of a guest's public
    // name ("Guest" and digits, any letter case), which only the server gives out.
    static bool isReservedName(const std::string& text);
    static bool isGuestPublicName(const std::string& text);
    // Well-formed UTF-8: no stray continuation byte, no overlong form, no
    // surrogate, nothing above U+10FFFF. Texts that are stored and echoed to
    // other players must pass; a text that does not is refused, not repaired.
    static bool isValidUtf8(const std::string& text);
    // "user_headpic-01.png" … "user_headpic-30.png".
    static bool isValidAvatar(const std::string& text);

    // True when `pattern` matches somewhere in `text`; false for a pattern that does not compile.
    static bool matches(const char* pattern, const std::string& text);
};

}  // namespace slotserver
