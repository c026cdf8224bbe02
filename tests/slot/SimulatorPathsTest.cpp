/*
 * Checks that the slot model's fast paths give exactly the results of its plain ones. One test
 * plays two random streams through spinPair and again through separate spin calls; the other
 * evaluates the same windows with the payline masks and with the full scan. Both compare results
 * field by field through expectSameSpin, and both end with a minimum count so that agreement on
 * empty results cannot pass.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "slot/FastDraw.h"
#include "slot/LinesAllRules.h"
#include "slot/Probability.h"
#include "slot/SlotMachineModel.h"

// The simulator's shortcuts against its plain forms on machine 1 with its 25
// paylines: windows made side by side against one at a time, and the payline
// masks against the scan of every payline.
namespace {
const std::string kContent = std::string(SLOT_SOURCE_DIR) + "/content/";

struct MachineOne {
    engine::RefPtr<Probability> probability;
    engine::RefPtr<LinesAllRules> rules;
    SlotMachineModel model;
    MachineOne() {
        // Log output is dropped while the files load, and the default sink is restored once the
        // model is configured.
        engine::Log::setSink([](const std::string&) {});
        probability = Probability::createWithFiles(kContent + "server/Probability.plist",
                                                   kContent + "package/MapScore.plist");
        rules = LinesAllRules::createWithFile(kContent + "package/LinesRules.plist");
        model.configure(*probability, *rules, 25);
        engine::Log::resetSink();
    }
};

// The window is compared first, so a difference in drawing is told apart from one in scoring, and
// the sizes before the loop, so indexing got stays in range. A failed ASSERT leaves only this
// function; callers need ASSERT_NO_FATAL_FAILURE to stop as well.
void expectSameSpin(const SlotMachineModel::Spin& expected, const SlotMachineModel::Spin& got, long spin) {
    ASSERT_EQ(expected.window, got.window) << "spin " << spin;
    ASSERT_EQ(expected.lineWins.size(), got.lineWins.size()) << "spin " << spin;
    for (size_t i = 0; i < expected.lineWins.size(); ++i) {
        const SlotMachineModel::PaidLine& e = expected.lineWins[i];
        const SlotMachineModel::PaidLine& g = got.lineWins[i];
        ASSERT_EQ(e.line, g.line) << "spin " << spin;
        ASSERT_EQ(e.win.number, g.win.number) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.run, g.win.run) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.lead, g.win.lead) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.scanned, g.win.scanned) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.multiple, g.win.multiple) << "spin " << spin << " line " << e.line;
        ASSERT_EQ(e.win.wildCells, g.win.wildCells) << "spin " << spin << " line " << e.line;
    }
    ASSERT_EQ(expected.lineMultiple, got.lineMultiple) << "spin " << spin;
    ASSERT_EQ(expected.paidLines, got.paidLines) << "spin " << spin;
    ASSERT_EQ(expected.scatterCount, got.scatterCount) << "spin " << spin;
    ASSERT_EQ(expected.freePlay, got.freePlay) << "spin " << spin;
    ASSERT_EQ(expected.bonusCells, got.bonusCells) << "spin " << spin;
}
}  // namespace

TEST(SimulatorPathsTest, PairedSpinsPlayAsSpinsOneAtATime) {
    MachineOne m;
    // Generators with equal arguments yield the same draws, so each paired stream has a twin that
    // is played alone.
    FastDraw pairA(5, 0), pairB(5, 1), aloneA(5, 0), aloneB(5, 1);
    SlotMachineModel::Spin gotA, gotB, expectedA, expectedB;
    long wins = 0;
    for (long i = 0; i < 100000; ++i) {
        m.model.spinPair(pairA, gotA, pairB, gotB);
        m.model.spin(aloneA, expectedA);
        m.model.spin(aloneB, expectedB);
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(expectedA, gotA, i));
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(expectedB, gotB, i));
        wins += gotA.paidLines + gotB.paidLines;
    }
    // Both ways took the same draws: the streams go on alike.
    for (int k = 0; k < 100; ++k) {
        // If one way drew more or fewer numbers than the other on the last spin, the windows could
        // still match, but the next values would not.
        ASSERT_EQ(aloneA(), pairA());
        ASSERT_EQ(aloneB(), pairB());
    }
    EXPECT_GT(wins, 50000);
}

TEST(SimulatorPathsTest, PaylineMasksAgreeWithTheScan) {
    MachineOne m;
    FastDraw draw(9, 2);
    std::mt19937 random(4);
    // Both ends are included. Of every three windows, one is spun by the model, one takes any
    // number from 0 to 15, and one picks each cell from 11 to 13 or from 1 to 10 with equal
    // chance.
    std::uniform_int_distribution<int> anySymbol(0, 15), special(11, 13), plain(1, 10);
    SlotMachineModel::Spin masks, scan;
    long wildWins = 0, bonuses = 0;
    for (long i = 0; i < 300000; ++i) {
        if (i % 3 == 0) {
            m.model.spin(draw, masks);
        } else {
            // Windows the rules never make: any number, or crowded with wilds,
            // scatters and bonuses, so that every kind of line and trigger occurs.
            for (auto& reel : masks.window) {
                for (int& cell : reel)
                    cell = i % 3 == 1 ? anySymbol(random) : (random() & 1 ? special(random) : plain(random));
            }
            m.model.evaluate(masks);
        }
        // Only the window is copied, so the scan has to work out every result itself. Both spins
        // are reused, so a value left over from an earlier window in just one of them shows up as
        // a difference.
        scan.window = masks.window;
        m.model.evaluateByScan(scan);
        ASSERT_NO_FATAL_FAILURE(expectSameSpin(scan, masks, i));
        for (const SlotMachineModel::PaidLine& paid : masks.lineWins) wildWins += paid.win.wildCells;
        bonuses += masks.bonusCells > 0;
    }
    EXPECT_GT(wildWins, 10000);
    EXPECT_GT(bonuses, 10000);
}
