/*
 * Judges text typed into account forms: names, e-mail addresses, avatars and stored messages. The
 * name and e-mail checks run a pattern from the header through the regex engine, while the other
 * checks compare bytes directly. The functions keep no state, so they can be called in any order
 * and from several threads.
 */
#include "server/src/InputRules.h"

#include <cstdio>

#include "engine/base/Regex.h"

namespace slotserver {

bool InputRules::matches(const char* pattern, const std::string& text) {
    // DOLLAR_ENDONLY: "$" must not accept a trailing newline, which no form can
    // type but a hand-made request can send.
    return engine::Regex::search(pattern, text, engine::Regex::DollarEndOnly);
}

bool InputRules::isValidName(const std::string& text) {
    return matches(namePattern(), text);
}

bool InputRules::isValidEmail(const std::string& text) {
    return matches(emailPattern(), text);
}

// Only ASCII capitals are folded, so the result does not depend on the locale. The guest check
// gets the original text because it folds case itself.
bool InputRules::isReservedName(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "admin" || lower == "gm" || isGuestPublicName(text);
}

// "Guest7" and "gUEST007" match; "guest" alone fails the size test, since at least one digit must
// follow.
bool InputRules::isGuestPublicName(const std::string& text) {
    if (text.size() <= 5) return false;
    const char* guest = "guest";
    // Setting bit 0x20 turns an ASCII capital into its small letter, so 'G' (0x47) compares as 'g'
    // (0x67).
    for (size_t i = 0; i < 5; ++i)
        if ((text[i] | 0x20) != guest[i]) return false;
    for (size_t i = 5; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool InputRules::isValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            // A stray continuation byte, C0, C1 and F5 to FF cannot begin a character.
            return false;
        }
        // The length test comes first, so a sequence cut off at the end is refused before its
        // missing bytes are read. E0 80 80 fails here because its second byte is below A0.
        if (i + length > n || s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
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
