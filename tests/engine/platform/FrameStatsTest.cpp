#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/desktop/FrameStats.h"

using engine::FrameStats;

TEST(FrameStatsTest, PercentilesTakeTheNearestRank) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // any order
    struct Case {
        std::vector<double> samples;
        double fraction, expected;
    } cases[] = {
        {hundred, 0.5, 50}, {hundred, 0.99, 99},    {hundred, 1.0, 100}, {hundred, 0.0, 1},
        {{7}, 0.99, 7},     {{1, 2, 3, 4}, 0.5, 2}, {{}, 0.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameStats::percentile(c.samples, c.fraction), c.expected)
            << c.samples.size() << " samples at " << c.fraction;
}

// 99 frames on time and one long one: the rate, the spread and the two ways a
// frame can miss (its work over the budget; an interval in which a 60 Hz
// display refreshed without a new frame).
TEST(FrameStatsTest, SummaryCountsMissedFramesAndTheRate) {
    FrameStats stats(0.016);
    for (int i = 0; i < 97; ++i) stats.add(0.016, 0.004);
    stats.add(0.020, 0.017);  // late work, but the display still got a frame within 1.5 budgets
    stats.add(0.023, 0.010);  // under 1.5 budgets: not missed
    stats.add(0.040, 0.039);  // both
    FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.seconds, 97 * 0.016 + 0.083, 1e-9);
    EXPECT_NEAR(s.fps, 100 / s.seconds, 1e-9);
    EXPECT_DOUBLE_EQ(s.medianMs, 16);
    EXPECT_DOUBLE_EQ(s.p99Ms, 23);
    EXPECT_DOUBLE_EQ(s.maxMs, 40);
    EXPECT_DOUBLE_EQ(s.workMedianMs, 4);
    EXPECT_DOUBLE_EQ(s.workMaxMs, 39);
    EXPECT_EQ(s.overBudget, 2u);
    EXPECT_EQ(s.missed, 1u);

    stats.clear();
    EXPECT_EQ(stats.summary().frames, 0u);
    EXPECT_EQ(stats.summary().fps, 0);
}

TEST(FrameStatsTest, ReportNamesEachPhase) {
    FrameStats stats;
    stats.add(0.02, 0.001);
    std::string json = FrameStats::report({{"lobby \"rest\"", stats.summary()}, {"strip", {}}}, 0.02);
    EXPECT_EQ(json.find("{\"budget_ms\": 20.000, \"phases\": ["), 0u) << json;
    EXPECT_NE(
        json.find("{\"name\": \"lobby \\\"rest\\\"\", \"frames\": 1, \"seconds\": 0.020, \"fps\": 50.00, "
                  "\"interval_ms\": {\"median\": 20.000, \"p99\": 20.000, \"max\": 20.000}, "
                  "\"work_ms\": {\"median\": 1.000"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"name\": \"strip\", \"frames\": 0"), std::string::npos) << json;
}
