#include <gtest/gtest.h>

#include "slot/SpinResult.h"

TEST(SpinResult, EachWireTextReadsAsItsResultAndBack) {
    const std::pair<const char*, SpinResult> table[] = {
        {"1", SpinResult::SessionExpired},    {"2", SpinResult::Accepted},    {"3", SpinResult::Refused},
        {"5", SpinResult::StakeAboveBalance}, {"6", SpinResult::WinRejected},
    };
    for (const auto& [text, result] : table) {
        EXPECT_EQ(spinResultFromText(text), result) << text;
        EXPECT_STREQ(spinResultText(result), text);
    }
}

TEST(SpinResult, AnyOtherTextIsOther) {
    for (const char* text : {"", "0", "4", "7", "22", " 2", "2 ", "ok"})
        EXPECT_EQ(spinResultFromText(text), SpinResult::Other) << '"' << text << '"';
    EXPECT_STREQ(spinResultText(SpinResult::Other), "");
}
