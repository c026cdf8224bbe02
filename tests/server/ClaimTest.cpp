/*
 * Checks how the server judges the wins that clients claim. ClaimReplay plays honest or forged
 * spins against the machine catalog, in process for the bulk runs and through a signed-in
 * account's posts in one test, and reports how many were accepted or refused. The last two tests
 * take ClaimEvidence alone: its storage as bytes and the rule by which its running tests add up to
 * a refusal.
 */
#include <gtest/gtest.h>

#include "server/claims/ClaimReplay.h"
#include "server/src/ClaimEvidence.h"
#include "tests/server/ServerTestHarness.h"

using slotserver::ClaimReplay;

namespace {
// The real machines, with a shorter calibration than a deployment's.
const slotserver::MachineCatalog& realMachines() {
    // Built on the first call and then shared by the tests in this process, so the catalog is
    // loaded once.
    static slotserver::MachineCatalog catalog = [] {
        slotserver::MachineCatalog c;
        // 262,144 spins, set before the load below.
        c.setCalibrationSpins(1 << 18);
        c.load(std::string(SLOT_SOURCE_DIR) + "/content/server", std::string(SLOT_SOURCE_DIR) + "/content/package");
        return c;
    }();
    return catalog;
}
}  // namespace

TEST(Claims, HonestSpinsOfTheSimulatorAreNeverRefused) {
    // A short sample: slot-claims replays ten million per machine.
    for (int level : {1, 4}) {
        ClaimReplay::Honest h = ClaimReplay::honest(realMachines(), level, 20000, 7 + level);
        EXPECT_EQ(h.spins, 20000u) << level;
        // The first reason is read only when there is one; begin() of an empty map must not be
        // dereferenced.
        EXPECT_EQ(h.refused, 0u) << level << ": " << (h.reasons.empty() ? "" : h.reasons.begin()->first);
    }
}

TEST(Claims, ForgedLoopsAreCutOffAndStayRefused) {
    // The number is a ceiling on how many of the 68 reports may pass before the evidence suffices.
    // Milder forgeries look more like luck, so they are allowed more.
    struct Case {
        ClaimReplay::Forgery forgery;
        int mostAccepted;
    } cases[] = {
        {ClaimReplay::Forgery::Bound, 0},        // every payline at its top pay: refused at once
        {ClaimReplay::Forgery::LargestSeen, 3},  // the rarest win the simulator saw, again and again
        {ClaimReplay::Forgery::Double, 20},      // twice the stake, every spin
    };
    for (int level : {1, 2, 3, 4}) {
        for (const Case& c : cases) {
            ClaimReplay::Forged f = ClaimReplay::forged(realMachines(), level, c.forgery, 10000, 68);
            EXPECT_EQ(f.reports, 68) << level;
            EXPECT_LE(f.accepted, c.mostAccepted) << level << " " << f.refusal;
            EXPECT_TRUE(f.refusedAfterFirstRefusal) << level;
            // The refusal text starts with the result code. If nothing was refused the text has no
            // leading 6, and this fails too.
            EXPECT_EQ(f.refusal.substr(0, 1), "6") << level;
        }
    }
    // The loop that took an account to 10^12 coins gains nothing now.
    ClaimReplay::Forged bound = ClaimReplay::forged(realMachines(), 1, ClaimReplay::Forgery::Bound, 10000, 68);
    // For example, an account that starts with 10,000 coins may gain at most 1,000,000.
    EXPECT_LE(bound.endCoins - bound.startCoins, 100 * bound.startCoins);
}

TEST(Claims, HonestSpinsOverHttpAreAcceptedAndForgedOnesRefused) {
    ServerTestHarness h([](slotserver::ServerConfig& c) {
        c.contentDir = std::string(SLOT_SOURCE_DIR) + "/content/server";
        c.packageDir = std::string(SLOT_SOURCE_DIR) + "/content/package";
        // A balance large enough that a thousand stakes do not run it down, so a refusal cannot
        // come from lack of coins.
        c.startCoins = 100000000000LL;
    });
    std::string token = h.registerAccount("alice", "secret_1");
    // The callback posts each generated body under alice's token and hands the result code back to
    // the replay, so the server's own verdicts are counted.
    ClaimReplay::Honest honest = ClaimReplay::honest(
        h.server().context().catalog, 1, 1000, 11,
        [&](const std::string& body) { return h.post("gameprocess_.php", body, token).result(); });
    EXPECT_EQ(honest.refused, 0u) << (honest.reasons.empty() ? "" : honest.reasons.begin()->first);
    // The same player forging now: the whole table's bound, then a win no spin pays.
    EXPECT_EQ(h.post("gameprocess_.php",
                     "winChip=150000.000000&spendChip=25.000000&timesType=0&bonusNum=0&scatterNum=0&lineNum=25&"
                     "bets=1.000000&mapLevel=1&winMultipleTimes=0",
                     token)
                  .result(),
              "6");
    EXPECT_EQ(h.post("gameprocess_.php",
                     "winChip=1.500000&spendChip=25.000000&timesType=0&bonusNum=0&scatterNum=0&lineNum=25&"
                     "bets=1.000000&mapLevel=1&winMultipleTimes=0",
                     token)
                  .result(),
              "6");
}

TEST(Claims, EvidenceSurvivesStorageAndUnreadableBytesStartAfresh) {
    slotserver::ClaimEvidence e;
    slotserver::ClaimEvidence::Record& r = e.record(3, 4);
    // The tests are kept as logarithms; -1e308 stands for a test that has fallen to zero, as its
    // exponential is 0.
    slotserver::ClaimEvidence::apply(r, {0.5, -1e308, -1e308, 2.0});
    r.spins = 7;
    slotserver::ClaimEvidence back(e.bytes());
    slotserver::ClaimEvidence::Record& again = back.record(3, 4);
    EXPECT_EQ(again.spins, 7);
    EXPECT_DOUBLE_EQ(again.logTests[0], 0.5);
    // The two vanished tests add nothing but still count in the divisor: (1.649 + 7.389) / 4 =
    // 2.259, whose logarithm is about 0.815.
    EXPECT_NEAR(slotserver::ClaimEvidence::logMeanAfter(again, {0, 0, 0, 0}), std::log((std::exp(0.5) + std::exp(2.0)) / 4), 1e-9);
    std::string cut = e.bytes();
    cut.pop_back();
    // One missing byte discards the whole record set; nothing is read from the part that remains.
    EXPECT_EQ(slotserver::ClaimEvidence(cut).bytes(), "");
    EXPECT_EQ(slotserver::ClaimEvidence("nonsense").bytes(), "");
}

TEST(Claims, ARefusalNeedsTheTestsMeanNotOneTestAtTheBound) {
    slotserver::ClaimEvidence e;
    const slotserver::ClaimEvidence::Record& r = e.record(1, 4);
    const double bound = slotserver::ClaimEvidence::refuseAtLog;
    // Averaging four tests takes log 4 from a lone large one: 1.0 past the bound ends about 0.39
    // below it, 1.5 past ends about 0.11 above.
    struct Case {
        std::vector<double> growth;
        bool refused;
    } cases[] = {
        {{bound - 0.1, bound - 0.1, bound - 0.1, bound - 0.1}, false},  // every test below the bound
        {{bound + 0.1, bound + 0.1, bound + 0.1, bound + 0.1}, true},
        {{bound + 1.0, 0, 0, 0}, false},  // one test past it, the mean a quarter of it
        {{bound + 1.5, 0, 0, 0}, true},   // log 4 = 1.39 past it
    };
    // The record is const and stays fresh, so the rows do not build on one another.
    for (const Case& c : cases)
        EXPECT_EQ(slotserver::ClaimEvidence::wouldRefuse(r, c.growth), c.refused) << c.growth[0];
}
