/*
 * Checks the server's text rules and its form parser by calling them directly, with no server
 * running. The first tests feed tables of accepted and refused inputs to InputRules and print the
 * input that disagrees. The last test parses one form body holding awkward fields and reads it
 * back through the different accessors of FormBody.
 */
#include <gtest/gtest.h>

#include <regex>

#include "server/src/FormBody.h"
#include "server/src/InputRules.h"

using slotserver::FormBody;
using slotserver::InputRules;

// The table fixes the limits: 3 to 12 characters, letters, digits and underscores, with no
// underscore in front. "abc\n" is there because a plain "$" in a regex also matches just before a
// final newline.
TEST(InputRules, NamesFollowThePossessivePattern) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"ab", false},          {"_abc", false},          {"a_b", true},
        {"abcdefghijkl", true}, {"abcdefghijklm", false}, {"pass_", true},
        {"pa-ss", false},       {"' OR 1=1 --", false},   {"", false},
        {"1a2", true},          {"abc\n", false},         {"ab c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(InputRules::isValidName(c.text), c.valid) << c.text;
}

TEST(InputRules, StdRegexWouldLetAThirteenCharacterNamePass) {
    // Why the server uses PCRE2: std::regex reads "{1}+" as a repetition.
    std::regex lenient(InputRules::namePattern());
    // One more than the 12 allowed characters. The same pattern text gives opposite answers in the
    // two engines, so the pattern cannot be moved to std::regex unchanged.
    EXPECT_TRUE(std::regex_search("abcdefghijklm", lenient));
    EXPECT_FALSE(InputRules::isValidName("abcdefghijklm"));
}

TEST(InputRules, EmailIsFoundAnywhereInTheText) {
    EXPECT_TRUE(InputRules::isValidEmail("write to me at bob.smith@example.org please"));
    EXPECT_TRUE(InputRules::isValidEmail("a@b.io"));
    EXPECT_FALSE(InputRules::isValidEmail("bob.example.org"));
    EXPECT_FALSE(InputRules::isValidEmail("bob@example"));
}

TEST(InputRules, ReservedNamesAndAvatars) {
    for (const char* n : {"admin", "ADMIN", "GM", "gm"}) EXPECT_TRUE(InputRules::isReservedName(n)) << n;
    EXPECT_FALSE(InputRules::isReservedName("admin1"));
    // A guest's public name cannot be taken by an account.
    for (const char* n : {"Guest1234567", "guest0", "GUEST42"}) EXPECT_TRUE(InputRules::isReservedName(n)) << n;
    // The guest form is the word, in any letter case, followed directly by digits up to the end;
    // without a digit, or with other text around it, the name stays free.
    for (const char* n : {"Guest", "Guest_1", "Guests1", "myGuest1"}) EXPECT_FALSE(InputRules::isReservedName(n)) << n;
    EXPECT_TRUE(InputRules::isValidAvatar("user_headpic-01.png"));
    EXPECT_TRUE(InputRules::isValidAvatar("user_headpic-30.png"));
    for (const char* n : {"user_headpic-7.png", "user_headpic-31.png", "user_headpic-00.png", "../x.png", ""})
        EXPECT_FALSE(InputRules::isValidAvatar(n)) << n;
}

// Besides cut-off sequences, the refused rows hold overlong forms (C0 AF is a two-byte "/"), a
// surrogate (ED A0 80) and a code point above U+10FFFF (F4 90 80 80).
TEST(InputRules, Utf8IsWellFormedOrRefused) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},          {"caf\xC3\xA9", true},      {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x8E\xB0", true}, {"\xC3", false},           {"\x80", false},
        {"\xC0\xAF", false},      {"\xE0\x80\xAF", false},   {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false}, {"\xFF", false},        {"\xE2\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(InputRules::isValidUtf8(c.text), c.valid) << c.text;
}

TEST(FormBody, KeepsOrderDuplicatesAndEncodedSeparators) {
    FormBody f = FormBody::parse("user_cherry=-5&user_signature=a%26b%3Dc+d&user_cherry=2&empty=&=x&flag");
    // Six parts are separated by "&", but "=x" has no name and is dropped, which leaves five.
    ASSERT_EQ(f.fields().size(), 5u);
    EXPECT_EQ(f.get("user_signature"), "a&b=c d");
    EXPECT_EQ(f.fields()[2].second, "2");
    EXPECT_TRUE(f.has("empty"));
    EXPECT_TRUE(f.has("flag"));
    long long n = 0;
    // With a repeated name the first value wins: -5, not 2.
    EXPECT_TRUE(f.integer("user_cherry", n));
    EXPECT_EQ(n, -5);
    double d = 0;
    // strtod would take several of these, such as "nan", " 1" and "0x10", so parseNumber has to be
    // stricter than the C library.
    for (const char* bad : {"", "1e999", "nan", "inf", " 1", "0x10", "1.5x"})
        EXPECT_FALSE(FormBody::parseNumber(bad, d)) << bad;
    EXPECT_TRUE(FormBody::parseNumber("25.000000", d));
    EXPECT_DOUBLE_EQ(d, 25.0);
}
