/*
 * Plays the same draws through the game's reference-counted objects and through the simulator's
 * plain values, and stops at the first spin where they differ. replay() writes one set of tables
 * to a temporary folder, builds both sides from it and then steps them together: window first,
 * then paid lines, free play and bonus. Each side reads its own copy of one draw stream, so both
 * must take equally many draws per spin, or later windows drift apart. The two tests run it once
 * for each bonus rule.
 */
#include <gtest/gtest.h>

#include "support/SlotFixtures.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"
#include "slot/GameResultController.h"
#include "slot/LinesAllRules.h"
#include "slot/LinesRulesData.h"
#include "slot/Probability.h"
#include "slot/ResultElement.h"

using namespace slotfixtures;

namespace {
// Plays `spins` spins through the game's objects (Probability drawing from the
// game's draw source, IconObject windows, GameResultController) and through the
// simulator's values (SlotMachineModel), both fed the same draw sequence, and
// requires the same window and the same results every spin.
void replay(const std::string& name, bool middleReelBonus, int spins) {
    TempDir dir(name);
    engine::Dictionary* table = probabilityTable({{"Probability_Icon1_In_column1", 0.04},
                                                  {"Probability_Icon2_In_column1", 0.1},
                                                  {"Probability_Icon3_In_column1", 0.18},
                                                  {"Probability_column2_front_column", 0.4},
                                                  {"Probability_column3_front_column", 0.35},
                                                  {"Probability_column4_front_column", 0.3},
                                                  {"Probability_column5_front_column", 0.3},
                                                  {"Probability_Bonus_In_Interface", 0.06},
                                                  {"Probability_Scatter_In_Interface", 0.06},
                                                  {"Probability_Wild_In_Interface", 0.08}});
    // The same 0.6 goes in for three special symbols on five reels, fifteen keys from
    // Probability_Bonus_In_column1 to Probability_Wild_In_column5.
    for (const char* s : {"Bonus", "Scatter", "Wild"}) {
        for (int k = 1; k <= 5; ++k)
            table->setObject(text("0.6"), std::string("Probability_") + s + "_In_column" + std::to_string(k));
    }
    // The argument is the opposite of middleReelBonus. The assertion on returnCurBonusRule()
    // further down proves that the table led the game to the intended rule, since otherwise both
    // tests could exercise the same one.
    engine::Dictionary* score = standardScoreTable(!middleReelBonus);
    // These entries replace those of the standard table. The wild's values beat Icon_1's at each
    // position, 3 against 1 up to 800 against 100, so a line led by wilds can be worth more as
    // wilds than as the symbol after them.
    score->setObject(iconEntry("2", {"3", "40", "150", "800"}), "Icon_Wild");
    score->setObject(iconEntry("2", {"1", "5", "25", "100"}), "Icon_1");
    engine::RefPtr<Probability> probability = Probability::createWithFiles(
        dir.write("Probability.plist", table), dir.write("MapScore.plist", score));
    engine::RefPtr<LinesAllRules> rules =
        LinesAllRules::createWithFile(dir.write("LinesRules.plist", fivePaylines()));
    engine::RefPtr<LinesRulesData> lines = LinesRulesData::createWithRules(rules);
    lines->addLinesRules(5);
    engine::RefPtr<GameResultController> controller =
        GameResultController::createWithIconManager(probability->getIconManager());
    ASSERT_EQ(controller->getIconManager()->returnCurBonusRule(), middleReelBonus);

    SlotMachineModel model;
    // The model takes the same probability and rules objects and the same count of five lines that
    // addLinesRules(5) activates, so a line index means the same payline on both sides.
    model.configure(*probability, *rules, 5);
    ASSERT_EQ(model.activeLineCount(), 5u);

    // The lambda holds a shared pointer so that its copies advance one common stream. Seed 99 and
    // stream 3 must match modelStream below, which the simulator reads on its own.
    auto gameStream = std::make_shared<FastDraw>(99, 3);
    ReplayDraws draws([gameStream]() { return (*gameStream)(); });
    FastDraw modelStream(99, 3);
    SlotMachineModel::Spin spin;
    IconColumns columns;
    long lineWins = 0, freePlays = 0, bonuses = 0;
    for (int i = 0; i < spins; ++i) {
        probability->refreshValidIconArray(columns);
        engine::Array* window = engine::Array::create();
        for (const auto& column : columns) {
            engine::Array* cells = engine::Array::create();
            for (IconNumber n : column) {
                IconObject* icon = IconObject::create();
                probability->getIconManager()->createIconObject(n, icon);
                cells->addObject(icon);
            }
            window->addObject(cells);
        }
        controller->processResultWithIconColumnArray(window, lines->getActiveLinesRules());
        model.spin(modelStream, spin);

        for (int reel = 0; reel < 5; ++reel) {
            // The window is checked before the wins, so a slip in the draws is reported as such
            // and not as a puzzling payline difference.
            for (int row = 0; row < 3; ++row)
                ASSERT_EQ(columns[reel][row], spin.window[reel][row]) << "spin " << i;
        }
        engine::Array* wins = controller->getResultElementArrayForWinGame();
        // The counts must agree first, because the loop below indexes the game's wins by the
        // simulator's. It also requires both to list the lines in the same order.
        ASSERT_EQ(wins->count(), spin.lineWins.size()) << "spin " << i;
        size_t w = 0;
        for (const SlotMachineModel::PaidLine& paid : spin.lineWins) {
            const PayTable::LineWin& expected = paid.win;
            auto* got = static_cast<ResultElement*>(wins->objectAtIndex(w++));
            // The game's win refers to a rule object and the simulator's holds an index, so the
            // index is looked up among the active rules.
            ASSERT_EQ(got->getRule(), lines->getActiveLinesRules()->objectAtIndex(paid.line)) << "spin " << i;
            ASSERT_EQ(got->getNumber(), expected.number) << "spin " << i;
            ASSERT_EQ(got->getCount(), expected.run) << "spin " << i;
            ASSERT_EQ(got->getMultiple(), expected.multiple) << "spin " << i;
            // A line paid as wilds marks only its leading wilds, other lines the whole run. With a
            // lead of 2 and a run of 4, that is 2 cells or 4.
            ASSERT_EQ(got->getCells()->count(),
                      static_cast<size_t>(expected.wildCells ? expected.lead : expected.run));
        }
        ASSERT_EQ(w, wins->count()) << "spin " << i;
        lineWins += static_cast<long>(w);

        ASSERT_EQ(controller->getFreePlayFlag(), spin.freePlay) << "spin " << i;
        // The flags were just found equal, so the game has a free play result to read at index 0
        // when this branch is entered.
        if (spin.freePlay) {
            auto* free =
                static_cast<ResultElement*>(controller->getResultElementArrayForFreePlay()->objectAtIndex(0));
            ASSERT_EQ(free->getCount(), spin.scatterCount);
            ASSERT_EQ(free->getMultiple(), model.pays().scatterMultiple(spin.scatterCount));
            ++freePlays;
        }
        // The simulator has no separate bonus flag: a count of bonus cells above zero is its
        // trigger.
        ASSERT_EQ(controller->getSmallGameFlag(), spin.bonusCells > 0) << "spin " << i;
        if (spin.bonusCells) {
            auto* bonus = static_cast<ResultElement*>(
                controller->getResultElementArrayForSmallGame()->objectAtIndex(0));
            ASSERT_EQ(bonus->getCells()->count(), static_cast<size_t>(spin.bonusCells)) << "spin " << i;
            ++bonuses;
        }
        // Each spin makes fifteen icons and six arrays, so waiting for the end would pile up over
        // two million objects. The drain stands last in the loop, when this spin's raw pointers
        // are done with, and the raw table pointers above are no longer used either.
        if (i % 512 == 0) engine::AutoreleasePool::shared().drain();
    }
    engine::AutoreleasePool::shared().drain();
    // The sequence exercised every kind of result. The floors sit well below the
    // expected counts (the middle-reel machine averages about 107 bonus games in
    // 100,000 spins, and some streams give 89), so a change of stream cannot trip them.
    EXPECT_GT(lineWins, spins / 20);
    // This floor and the next are fixed numbers, unlike the one for line wins, which is 5000 for
    // 100,000 spins. A call with far fewer spins would need them lowered.
    EXPECT_GT(freePlays, 100);
    EXPECT_GT(bonuses, 50);
}
}  // namespace

TEST(ReplayEqualityTest, GameAndSimulatorAgreeWithThePaylineBonus) {
    replay("replay-lines", false, 100000);
}

TEST(ReplayEqualityTest, GameAndSimulatorAgreeWithTheMiddleReelBonus) {
    replay("replay-middle", true, 100000);
}
