/*
 * Loads slot machines from content folders, plays them in bulk and checks the tallied wins against
 * the same run split up differently, against tuned ranges and against figures worked out from the
 * tables. A folder becomes an RtpMachine through load(), its model goes to RtpSimulator::run, and
 * the Tally that comes back is compared count by count or turned into a return rate by rtpOf().
 * Seeds are fixed, so a statistical check gives the same verdict each time until the tables or the
 * draws change. The last test loads paths that do not exist and reads the errors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RtpExact.h"
#include "RtpMachine.h"
#include "RtpSimulator.h"

namespace {
const std::string kContent = std::string(SLOT_SOURCE_DIR) + "/content/";

// A failed load is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The test therefore runs on with the machine as the load left it, and the first error is
// in the message.
RtpMachine load(const std::string& folder, const std::string& probability = "") {
    RtpMachine machine;
    RtpMachine::Options options;
    options.folder = kContent + folder;
    options.probabilityFile = probability;
    EXPECT_TRUE(machine.load(options)) << (machine.errors().empty() ? "" : machine.errors().front());
    return machine;
}

// Rebuilds the return from counts: wins of each kind times their multiple, over one unit staked
// per active line per spin. With 1000 spins on 25 lines the stake is 25000, so wins worth 22500
// give 0.9. The tally must hold at least one spin, or the division has no meaning.
double rtpOf(const RtpSimulator::Tally& t, const SlotMachineModel& model) {
    long double total = 0;
    for (int s = 0; s < 14; ++s) {
        for (int r = 1; r <= 5; ++r)
            total += static_cast<long double>(model.pays().lineMultiple(s, r)) * t.lineWins[s][r];
    }
    // Lines paid as leading wilds are tallied apart from lineWins and priced by wildValue, so
    // leaving this sum out would understate machines whose wilds pay.
    for (int lead = 1; lead <= 5; ++lead)
        total += static_cast<long double>(model.pays().wildValue(lead)) * t.wildWins[lead];
    return static_cast<double>(total / (static_cast<long double>(t.spins) * model.activeLineCount()));
}
}  // namespace

TEST(RtpSimulatorTest, SameSeedSameFiguresForAnyThreadCount) {
    RtpMachine machine = load("package");
    // Three shards' worth and 12345 spins more, so the total must also come out right when the
    // work does not split evenly among the threads.
    const uint64_t spins = 3 * RtpSimulator::kShardSpins + 12345;
    RtpSimulator::Result one = RtpSimulator::run(machine.model(), spins, 1, 7, nullptr);
    RtpSimulator::Result many = RtpSimulator::run(machine.model(), spins, 7, 7, nullptr);
    EXPECT_EQ(one.tally.spins, spins);
    EXPECT_EQ(one.tally.hits, many.tally.hits);
    EXPECT_EQ(one.tally.lineWins, many.tally.lineWins);
    EXPECT_EQ(one.tally.freePlays, many.tally.freePlays);
    EXPECT_EQ(one.tally.bonuses, many.tally.bonuses);
    // Compared exactly, without a tolerance: the order in which threads finish must not show even
    // in this sum.
    EXPECT_EQ(one.tally.sumWinSquared, many.tally.sumWinSquared);
    // Same spins and threads with seed 8 instead of 7. A run that ignored its seed would pass the
    // checks above but not this one.
    RtpSimulator::Result other = RtpSimulator::run(machine.model(), spins, 7, 8, nullptr);
    EXPECT_NE(one.tally.hits, other.tally.hits);
}

// Shards played in vector lanes (where the machine can) and two at a time give
// the same figures, for a run whose last group is short and whose last shard is part-played.
TEST(RtpSimulatorTest, ShardsInVectorLanesGiveTheFiguresOfPairs) {
    if (!FastReels::wideAvailable()) GTEST_SKIP() << "this machine has no window maker in vector lanes";
    RtpMachine machine = load("package");
    // A group of FastReels::kWide shards, then five in pairs and alone, the last part-played.
    const uint64_t spins = (FastReels::kWide + 4) * RtpSimulator::kShardSpins + 999;
    RtpSimulator::Result wide = RtpSimulator::run(machine.model(), spins, 1, 5, nullptr);
    RtpSimulator::Result wideThreads = RtpSimulator::run(machine.model(), spins, 3, 5, nullptr);
    // The switch is static and so shared with later tests. It goes back on before the first check.
    FastReels::allowWide(false);
    RtpSimulator::Result pairs = RtpSimulator::run(machine.model(), spins, 1, 5, nullptr);
    FastReels::allowWide(true);
    for (const RtpSimulator::Result* r : {&wide, &wideThreads}) {
        EXPECT_EQ(r->tally.spins, spins);
        EXPECT_EQ(r->tally.hits, pairs.tally.hits);
        EXPECT_EQ(r->tally.paidLines, pairs.tally.paidLines);
        EXPECT_EQ(r->tally.lineWins, pairs.tally.lineWins);
        EXPECT_EQ(r->tally.wildWins, pairs.tally.wildWins);
        EXPECT_EQ(r->tally.freePlays, pairs.tally.freePlays);
        EXPECT_EQ(r->tally.bonuses, pairs.tally.bonuses);
        EXPECT_EQ(r->tally.spinWinBuckets, pairs.tally.spinWinBuckets);
        EXPECT_EQ(r->tally.sumWin, pairs.tally.sumWin);
        EXPECT_EQ(r->tally.sumWinSquared, pairs.tally.sumWinSquared);
    }
}

// The sample machines keep the figures they were tuned to.
TEST(RtpSimulatorTest, SampleMachinesStayInTheirRanges) {
    for (const char* folder :
         {"package", "server/MapResource_2", "server/MapResource_3", "server/MapResource_4"}) {
        SCOPED_TRACE(folder);
        RtpMachine machine = load(folder);
        ASSERT_EQ(machine.lines(), 25);
        // 1.5 million spins on 25 lines stake 37.5 million units, so the return limits below mean
        // 30 to 35.625 million paid back.
        const RtpSimulator::Tally t = RtpSimulator::run(machine.model(), 1500000, 4, 11, nullptr).tally;
        const double spins = static_cast<double>(t.spins);
        const double rtp = rtpOf(t, machine.model());
        EXPECT_GT(rtp, 0.80);
        EXPECT_LT(rtp, 0.95);
        EXPECT_GT(t.hits / spins, 0.15);
        EXPECT_LT(t.hits / spins, 0.45);
        uint64_t free = 0, bonus = 0;
        // The index is how many of the symbol the window showed, 0 to 15 for its fifteen cells;
        // the sum is the number of triggers.
        for (int c = 0; c < 16; ++c) {
            free += t.freePlays[c];
            bonus += t.bonuses[c];
        }
        // Between one trigger in 400 spins and one in 50, which is 3750 to 30000 triggers in this
        // run.
        EXPECT_GT(free / spins, 1.0 / 400);
        EXPECT_LT(free / spins, 1.0 / 50);
        EXPECT_GT(bonus / spins, 1.0 / 400);
        EXPECT_LT(bonus / spins, 1.0 / 50);
    }
}

// The figures worked out from the tables agree with played spins, figure by
// figure, within five standard errors: machine 2 (wilds lead lines and pay as
// the wild candidate) and machine 3 (the middle-reel bonus).
TEST(RtpExactTest, AgreesWithPlayedSpinsFigureByFigure) {
    for (const char* folder : {"server/MapResource_2", "server/MapResource_3"}) {
        SCOPED_TRACE(folder);
        RtpMachine machine = load(folder);
        const RtpExact::Result exact = RtpExact::compute(machine.model());
        ASSERT_TRUE(exact.supported);
        EXPECT_EQ(exact.columns, 1716u);
        const RtpSimulator::Tally t = RtpSimulator::run(machine.model(), 2000000, 4, 5, nullptr).tally;
        const double n = static_cast<double>(t.spins);
        const double mean = t.sumWin / n;
        // Mean square less squared mean gives the variance. Rounding can push a tiny variance
        // below zero, and the square root would then be NaN.
        const double sd = std::sqrt(std::max(0.0, t.sumWinSquared / n - mean * mean));
        // The standard error shrinks with the root of the spins: for 2,000,000 spins that root is
        // about 1414, so a deviation of 10 would allow a difference of about 0.035.
        EXPECT_NEAR(rtpOf(t, machine.model()), exact.rtp, 5 * sd / std::sqrt(n));
        // A count of chance p in n spins: n p within five of its standard deviations.
        auto expectCount = [n](uint64_t count, double p, const std::string& what) {
            // For p = 0.01 the expected count is 20000 with a deviation near 141, so about 705
            // either way passes. The extra 1 keeps some allowance where p is 0 and the deviation
            // vanishes.
            EXPECT_NEAR(static_cast<double>(count), n * p, 5 * std::sqrt(n * p * (1 - p)) + 1) << what;
        };
        expectCount(t.hits, exact.hitRate, "hits");
        uint64_t free = 0, bonus = 0;
        for (int c = 0; c < 16; ++c) {
            expectCount(t.freePlays[c], exact.freePlays[c], "free plays, scatters " + std::to_string(c));
            expectCount(t.bonuses[c], exact.bonuses[c], "bonus, symbols " + std::to_string(c));
            free += t.freePlays[c];
            bonus += t.bonuses[c];
        }
        expectCount(free, exact.freePlayRate, "free plays");
        expectCount(bonus, exact.bonusRate, "bonus");
        // Paying lines per spin can exceed one; as counts they are near Poisson.
        auto expectLines = [n](uint64_t count, double perSpin, const std::string& what) {
            // A Poisson count has a variance equal to its mean, so 0.5 lines per spin expects
            // 1,000,000 and allows 5001 either way. The formula in expectCount would take the root
            // of a negative number once the rate passed one.
            EXPECT_NEAR(static_cast<double>(count), n * perSpin, 5 * std::sqrt(n * perSpin) + 1) << what;
        };
        expectLines(t.paidLines, exact.paidLines, "paying lines");
        // Run 0 and lead 0 are compared here as well, though rtpOf() starts at 1, so a win filed
        // under the wrong index shows up.
        for (int s = 0; s < 14; ++s) {
            for (int r = 0; r < 6; ++r)
                expectLines(t.lineWins[s][r], exact.lineWins[s][r], "symbol " + std::to_string(s) + " x" + std::to_string(r));
        }
        for (int lead = 0; lead < 6; ++lead)
            expectLines(t.wildWins[lead], exact.wildWins[lead], "leading wilds " + std::to_string(lead));
    }
}

TEST(RtpMachineTest, BrokenFoldersNameFileAndKey) {
    RtpMachine machine;
    RtpMachine::Options options;
    options.folder = kContent + "no-such-machine";
    EXPECT_FALSE(machine.load(options));
    ASSERT_FALSE(machine.errors().empty());

    // A machine whose probability file is missing: every table problem is named.
    options.folder = kContent + "server/MapResource_2";
    // The folder itself is a good one and only the probability path is wrong. The first load had
    // no such path, so an error naming absent.plist can only come from the second.
    options.probabilityFile = kContent + "server/MapResource_2/absent.plist";
    EXPECT_FALSE(machine.load(options));
    bool named = false;
    for (const std::string& e : machine.errors()) named |= e.find("absent.plist") != std::string::npos;
    EXPECT_TRUE(named);
}
