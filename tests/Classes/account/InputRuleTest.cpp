// The account forms' input rules as the regular-expression engine reads them.
#include <gtest/gtest.h>

#include <string>

#include "account/InputRule.h"

// Checks the patterns behind the account forms by running sample texts through InputRule. Names,
// passwords and recovery names share one table because they must agree on it.
TEST(InputRule, NamesAndPasswords) {
    struct Case {
        const char* text;
        bool passes;
    };
    // "_ann" has a fitting length and only permitted characters, so it fails for its leading
    // underscore alone; a leading digit passes.
    for (const Case& c :
         {Case{"ab", false}, Case{"_ann", false}, Case{"a_b", true}, Case{"abcdefghijkl", true},
          Case{"abcdefghijklm", false}, Case{"pw_", true}, Case{"p-w", false}, Case{"", false},
          Case{"ann lee", false}, Case{"ann\xC3\xA9", false}, Case{"9lives", true}}) {
        EXPECT_EQ(InputRule::isAccountText(c.text), c.passes) << c.text;
        EXPECT_EQ(InputRule::isRecoveryName(c.text), c.passes) << c.text;
    }
}

TEST(InputRule, TheEmailNeedsOnlyAnAddressSomewhere) {
    EXPECT_TRUE(InputRule::hasEmail("write to ann.lee@example.org today"));
    EXPECT_TRUE(InputRule::hasEmail("a_b+c@mail.co"));
    EXPECT_FALSE(InputRule::hasEmail("ann.example.org"));
    EXPECT_FALSE(InputRule::hasEmail("ann@example"));
    EXPECT_FALSE(InputRule::hasEmail(""));
}
