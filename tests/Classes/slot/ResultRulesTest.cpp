/*
 * Runs hand-written three-by-five windows through the result controller and checks the line wins,
 * free-play trigger and bonus trigger that come out. A test builds a score table, usually by
 * overriding entries of one in which ordinary symbols and wilds pay nothing, and passes it to a
 * small harness that writes the table to disk, loads it and evaluates windows. Repeated runs on
 * one harness share its controller, so they also check that a new evaluation replaces the earlier
 * result. The last tests cover a controller without a catalogue and the mapping from cells to
 * screen positions.
 */
#include <gtest/gtest.h>

#include "support/SlotFixtures.h"
#include "slot/FindMatchCoordinate.h"
#include "slot/GameResultController.h"
#include "slot/IconManager.h"
#include "slot/LinesAllRules.h"
#include "slot/LinesRulesData.h"
#include "slot/ResultElement.h"
#include "slot/TriggerWinGameRule.h"

using namespace slotfixtures;

namespace {
// Plain ints, so that special symbols can stand beside the ordinary numbers 1 to 10 in the int
// tables below; the window builder casts every cell back to an icon number.
const int W = IconWild;
const int S = IconScatter;
const int B = IconBonus;

// A window of IconObject columns from rows written top to bottom.
engine::Array* windowOf(const int rows[3][5]) {
    // The tables are written row by row but the controller takes columns, so the loops transpose:
    // the outer one walks the five reels and the inner one goes down three rows. The entry at
    // rows[2][4] becomes the third cell of the fifth column.
    engine::Array* window = engine::Array::create();
    for (int column = 0; column < 5; ++column) {
        engine::Array* cells = engine::Array::create();
        for (int row = 0; row < 3; ++row)
            cells->addObject(IconObject::createWithNumber(static_cast<IconNumber>(rows[row][column])));
        window->addObject(cells);
    }
    return window;
}

// Every ordinary symbol and the wild pay nothing unless a case says so.
engine::Dictionary* quietTable() {
    engine::Dictionary* table = engine::Dictionary::create();
    table->setObject(iconEntry("3", {"0", "0", "0"}), "Icon_Wild");
    // The scatter list is indexed from one symbol upwards, so its third, fourth and fifth entries
    // give 2 for three scatters, 5 for four and 10 for five.
    table->setObject(iconEntry("0", {"0", "0", "2", "5", "10"}), "Icon_Scatter");
    table->setObject(iconEntry("0", {}), "Icon_Bonus");
    // The key suffix is the symbol's number, so a cell holding 7 is paid from Icon_7. A test that
    // sets the same key again afterwards overrides the silent entry.
    for (int n = 1; n <= 10; ++n)
        table->setObject(iconEntry("3", {"0", "0", "0"}), "Icon_" + std::to_string(n));
    return table;
}

// Holds one evaluated machine built from files. The directory is initialised before the
// constructor body runs, which the body relies on when it writes the plists, and the controller is
// created last because it takes the loaded icon manager.
struct Machine {
    TempDir dir;
    engine::RefPtr<IconManager> icons;
    engine::RefPtr<LinesRulesData> lines;
    engine::RefPtr<GameResultController> controller;
    Machine(const std::string& name, engine::Dictionary* score) : dir(name) {
        icons = IconManager::createWithFile(dir.write("MapScore.plist", score));
        lines = LinesRulesData::createWithRules(
            LinesAllRules::createWithFile(dir.write("LinesRules.plist", fivePaylines())));
        controller = GameResultController::createWithIconManager(icons);
    }
    GameResultController* run(const int rows[3][5], int lineCount) {
        // The line count has to be set before the active rules are fetched for the evaluation.
        // With a count of 0, line wins play no part and only window-wide rules can fire.
        lines->addLinesRules(lineCount);
        controller->processResultWithIconColumnArray(windowOf(rows), lines->getActiveLinesRules());
        return controller.get();
    }
};
}  // namespace

TEST(LineWinTest, WildRulesOnTheMiddlePayline) {
    // One payline and the single result expected from it. Count and cells are separate because
    // they can differ: with wild, wild, wild, 8, 9 the run led into the 8 is four long, yet the
    // payout for three wilds covers three cells.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, engine::Dictionary*>> pays;
        int line[5];
        int number;  // 0: no line result
        int count;
        float multiple;
        int cells;
    };
    // An entry's first value is the shortest run it pays, so a list starting at 3 with 5, 20, 100
    // pays 20 for four. Leading wilds offer a second candidate: the best catalogue payout for that
    // many wilds, even from a symbol not on the line. Hence wild, wild, wild, 8, 9 pays 60 as
    // symbol 3 when that beats the wild's 50, while a tie at 50 stays with the wild. That
    // candidate is cut to a whole number, 7.9 becoming 7, and must exceed the line's own payout to
    // replace it.
    const std::vector<Case> cases = {
        {"three sevens", {{"Icon_7", iconEntry("3", {"5", "20", "100"})}}, {7, 7, 7, 2, 7}, 7, 3, 5.0f, 3},
        {"wilds lead into sevens",
         {{"Icon_7", iconEntry("3", {"5", "20", "100"})}},
         {W, W, 7, 7, 3},
         7,
         4,
         20.0f,
         4},
        {"three wilds pay as wild",
         {{"Icon_Wild", iconEntry("3", {"50", "200", "1000"})}, {"Icon_3", iconEntry("4", {"10", "40"})}},
         {W, W, W, 3, 4},
         W,
         4,
         50.0f,
         3},
        {"scatter ends the run",
         {{"Icon_Wild", iconEntry("3", {"50", "200", "1000"})}},
         {W, S, S, S, S},
         0,
         0,
         0.0f,
         0},
        {"five led by a symbol",
         {{"Icon_5", iconEntry("3", {"10", "30", "100"})}},
         {5, W, W, W, W},
         5,
         5,
         100.0f,
         5},
        {"tie goes to the wild",
         {{"Icon_Wild", iconEntry("3", {"50", "0", "0"})}, {"Icon_3", iconEntry("3", {"50", "0", "0"})}},
         {W, W, W, 8, 9},
         W,
         4,
         50.0f,
         3},
        {"larger ordinary candidate wins",
         {{"Icon_Wild", iconEntry("3", {"50", "0", "0"})}, {"Icon_3", iconEntry("3", {"60", "0", "0"})}},
         {W, W, W, 8, 9},
         3,
         4,
         60.0f,
         3},
        {"whole-number candidate",
         {{"Icon_Wild", iconEntry("2", {"7.9", "0", "0", "0"})}},
         {W, W, 1, 2, 3},
         W,
         3,
         7.0f,
         2},
        {"line beats equal wild value",
         {{"Icon_Wild", iconEntry("2", {"20", "0", "0", "0"})}, {"Icon_4", iconEntry("3", {"20", "0", "0"})}},
         {W, W, 4, 1, 2},
         4,
         3,
         20.0f,
         3},
        {"two of a kind",
         {{"Icon_6", iconEntry("2", {"1.5", "3", "6", "9"})}},
         {6, 6, 1, 2, 3},
         6,
         2,
         1.5f,
         2},
        {"a single symbol never pays",
         {{"Icon_6", iconEntry("1", {"4", "1", "3", "6", "9"})}},
         {6, 1, 2, 3, 4},
         0,
         0,
         0.0f,
         0},
        {"list too short pays nothing", {{"Icon_7", iconEntry("3", {"5"})}}, {7, 7, 7, 7, 2}, 0, 0, 0.0f, 0},
        {"five wilds",
         {{"Icon_Wild", iconEntry("3", {"50", "200", "1000"})}},
         {W, W, W, W, W},
         W,
         5,
         1000.0f,
         5},
    };
    for (const Case& c : cases) {
        engine::Dictionary* table = quietTable();
        for (const auto& pay : c.pays) table->setObject(pay.second, pay.first);
        // The case's position in the vector gives each machine its own directory name. The loop
        // must iterate by reference, since a copy would not lie inside the vector and the pointer
        // difference would be meaningless.
        Machine machine(std::string("lines-") + std::to_string(&c - cases.data()), table);
        // The tested line sits in the middle row, which is payline 1, the only one active here.
        // The other rows are filler.
        const int rows[3][5] = {
            {1, 2, 3, 4, 5}, {c.line[0], c.line[1], c.line[2], c.line[3], c.line[4]}, {6, 7, 8, 9, 10}};
        GameResultController* result = machine.run(rows, 1);
        engine::Array* wins = result->getResultElementArrayForWinGame();
        if (!c.number) {
            EXPECT_EQ(wins->count(), 0u) << c.name;
            continue;
        }
        // Fatal on purpose, as the next statement reads the first element.
        ASSERT_EQ(wins->count(), 1u) << c.name;
        auto* win = static_cast<ResultElement*>(wins->objectAtIndex(0));
        EXPECT_EQ(win->getNumber(), c.number) << c.name;
        EXPECT_EQ(win->getCount(), c.count) << c.name;
        EXPECT_FLOAT_EQ(win->getMultiple(), c.multiple) << c.name;
        ASSERT_EQ(win->getCells()->count(), static_cast<size_t>(c.cells)) << c.name;
        LinesRule* rule = win->getRule();
        ASSERT_NE(rule, nullptr);
        for (int k = 0; k < c.cells; ++k) {
            auto* cell = static_cast<LinesElement*>(win->getCells()->objectAtIndex(k));
            // The winning cells are the rule's own elements, compared by pointer, taken from the
            // left. The rule counts its positions from 1, the cell array from 0.
            EXPECT_EQ(cell, rule->indexOfLines(k + 1)) << c.name;
            // A cell keeps the symbol shown in the window, so a wild stays a wild even where the
            // line pays as a seven.
            EXPECT_EQ(cell->getNumber(), c.line[k]) << c.name;
        }
        // Evaluation yields multiples only; the total win is still zero after it.
        EXPECT_EQ(result->getTotalWin(), 0.0f);
    }
}

TEST(LineWinTest, FindMaxMultipleFollowsTheCatalogueOrder) {
    engine::Dictionary* table = quietTable();
    table->setObject(iconEntry("3", {"40", "0", "0"}), "Icon_Wild");
    table->setObject(iconEntry("3", {"40", "90", "0"}), "Icon_9");
    Machine machine("findmax", table);
    TriggerWinGameRule* rule = TriggerWinGameRule::create();
    // The rule is given the address of the controller's pay table, so the machine has to stay
    // alive while the rule is used.
    rule->setPayTable(&machine.controller->getPayTable());
    IconNumber icon = IconNone;
    int value = -1;
    // At three wilds both the wild and symbol 9 pay 40, and the wild is kept. At four the wild
    // pays 0 and symbol 9 pays 90, so the answer changes. A count with no payout overwrites both
    // outputs with no icon and 0.
    rule->findMaxMultipleWithWildAppearNum(3, icon, value);
    EXPECT_EQ(icon, IconWild);
    EXPECT_EQ(value, 40);
    rule->findMaxMultipleWithWildAppearNum(4, icon, value);
    EXPECT_EQ(icon, Icon9);
    EXPECT_EQ(value, 90);
    rule->findMaxMultipleWithWildAppearNum(2, icon, value);
    EXPECT_EQ(icon, IconNone);
    EXPECT_EQ(value, 0);
    rule->findMaxMultipleWithWildAppearNum(0, icon, value);
    EXPECT_EQ(icon, IconNone);
}

TEST(FreePlayTest, ThreeScattersAnywhereTrigger) {
    Machine machine("scatter", quietTable());
    // The scatters lie on three different rows and no line is active, which shows that their
    // trigger ignores paylines. The result therefore carries no rule.
    const int three[3][5] = {{S, 1, 2, 3, 4}, {5, 6, S, 7, 8}, {9, 1, 2, 3, S}};
    GameResultController* result = machine.run(three, 0);
    ASSERT_TRUE(result->getFreePlayFlag());
    ASSERT_EQ(result->getResultElementArrayForFreePlay()->count(), 1u);
    auto* free = static_cast<ResultElement*>(result->getResultElementArrayForFreePlay()->objectAtIndex(0));
    EXPECT_EQ(free->getRule(), nullptr);
    EXPECT_EQ(free->getNumber(), IconScatter);
    EXPECT_EQ(free->getCount(), 3);
    EXPECT_FLOAT_EQ(free->getMultiple(), 2.0f);
    ASSERT_EQ(free->getCells()->count(), 3u);
    auto* last = static_cast<LinesElement*>(free->getCells()->objectAtIndex(2));
    EXPECT_EQ(last->getColumn(), 4);
    EXPECT_EQ(last->getRow(), 2);
    // The flag only says that free play was won; starting it is a separate state that evaluation
    // leaves off.
    EXPECT_FALSE(result->getFreePlayStarted());

    const int five[3][5] = {{S, 1, S, 3, 4}, {5, S, 2, 7, 8}, {9, 1, 2, S, S}};
    result = machine.run(five, 5);
    EXPECT_FLOAT_EQ(static_cast<ResultElement*>(result->getResultElementArrayForFreePlay()->objectAtIndex(0))
                        ->getMultiple(),
                    10.0f);

    // Two scatters are too few, and the same controller has just reported five, so this also
    // proves that the old flag and result are cleared.
    const int two[3][5] = {{S, 1, 2, 3, 4}, {5, 6, 1, 7, 8}, {9, 1, 2, 3, S}};
    result = machine.run(two, 5);
    EXPECT_FALSE(result->getFreePlayFlag());
    EXPECT_EQ(result->getResultElementArrayForFreePlay()->count(), 0u);
}

TEST(FreePlayTest, ShortScatterListFallsBackToTwo) {
    engine::Dictionary* table = quietTable();
    // Four scatters need a fourth entry, but this list has two. The multiple then becomes a fixed
    // 2, neither 0 nor the last listed value of 7.
    table->setObject(iconEntry("0", {"0", "7"}), "Icon_Scatter");
    Machine machine("scatter-short", table);
    const int four[3][5] = {{S, 1, 2, 3, 4}, {5, S, 2, 7, 8}, {9, 1, S, S, 6}};
    GameResultController* result = machine.run(four, 5);
    ASSERT_TRUE(result->getFreePlayFlag());
    auto* free = static_cast<ResultElement*>(result->getResultElementArrayForFreePlay()->objectAtIndex(0));
    EXPECT_EQ(free->getCount(), 4);
    EXPECT_FLOAT_EQ(free->getMultiple(), 2.0f);
}

TEST(BonusTest, PaylineRuleNeedsThreeOnOneActiveLine) {
    Machine machine("bonus-lines", quietTable());
    // Three bonus symbols on the top row, not adjacent; the top row is payline 2.
    const int rows[3][5] = {{B, 1, B, 2, B}, {3, 4, 5, 6, 7}, {8, 9, 10, 1, 2}};
    // With one active line only the middle row is looked at, so the bonus symbols above it do not
    // count. Five active lines bring in payline 2 and yield exactly one result.
    GameResultController* result = machine.run(rows, 1);
    EXPECT_FALSE(result->getSmallGameFlag());
    EXPECT_EQ(result->getResultElementArrayForSmallGame()->count(), 0u);

    result = machine.run(rows, 5);
    ASSERT_TRUE(result->getSmallGameFlag());
    ASSERT_EQ(result->getResultElementArrayForSmallGame()->count(), 1u);
    auto* bonus = static_cast<ResultElement*>(result->getResultElementArrayForSmallGame()->objectAtIndex(0));
    ASSERT_NE(bonus->getRule(), nullptr);
    EXPECT_EQ(bonus->getRule()->linesOfRules(), 2);
    EXPECT_EQ(bonus->getNumber(), IconBonus);
    EXPECT_EQ(bonus->getCount(), 0);
    EXPECT_EQ(bonus->getCells()->count(), 3u);
    EXPECT_FALSE(result->getSmallGameStarted());
}

TEST(BonusTest, MiddleReelRuleNeedsReelsTwoThreeAndFour) {
    // This score table selects the middle-reel rule, which the assertion confirms before any
    // window is judged.
    Machine machine("bonus-middle", standardScoreTable(false));
    ASSERT_TRUE(machine.icons->returnCurBonusRule());
    const int twoReels[3][5] = {{1, B, 2, 3, 4}, {5, 6, B, 7, 8}, {9, 1, 2, 3, 4}};
    EXPECT_FALSE(machine.run(twoReels, 5)->getSmallGameFlag());
    // One bonus on each of reels two, three and four, on three different rows. It fires with no
    // active line and so has no payline rule to report.
    const int threeReels[3][5] = {{1, B, 2, 3, 4}, {5, 6, B, 7, 8}, {9, 1, 2, B, 4}};
    GameResultController* result = machine.run(threeReels, 0);
    ASSERT_TRUE(result->getSmallGameFlag());
    auto* bonus = static_cast<ResultElement*>(result->getResultElementArrayForSmallGame()->objectAtIndex(0));
    EXPECT_EQ(bonus->getRule(), nullptr);
    EXPECT_EQ(bonus->getCells()->count(), 3u);
    // The payline rule would have fired here; the middle-reel rule does not look at lines.
    const int onALine[3][5] = {{B, 1, B, 2, B}, {3, 4, 5, 6, 7}, {8, 9, 10, 1, 2}};
    EXPECT_FALSE(machine.run(onALine, 5)->getSmallGameFlag());
}

TEST(ResultControllerTest, WithoutACatalogueNothingPays) {
    // No icon manager is given and the active lines are null, so line wins stay empty, yet three
    // scatters still trigger free play because that rule needs no catalogue entry.
    GameResultController* controller = GameResultController::create();
    const int rows[3][5] = {{S, S, S, 1, 1}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}};
    controller->processResultWithIconColumnArray(windowOf(rows), nullptr);
    EXPECT_EQ(controller->getResultElementArrayForWinGame()->count(), 0u);
    EXPECT_TRUE(controller->getFreePlayFlag());
    // A malformed window reads as empty cells instead of crashing.
    controller->processResultWithIconColumnArray(engine::Array::create(), nullptr);
    EXPECT_FALSE(controller->getFreePlayFlag());
}

TEST(FindMatchCoordinateTest, CellCentres) {
    // Centres are 160 apart: x is 190 plus 160 per column, and y is 570 minus 160 per row, since
    // rows count downwards. Column 4, row 2 gives 190 + 640 = 830 and 570 - 320 = 250. A column
    // past the fifth or a null cell gives an empty string.
    EXPECT_EQ(FindMatchCoordinate::findCoordinate(LinesElement::create(0, 0)), "{190,570}");
    EXPECT_EQ(FindMatchCoordinate::findCoordinate(LinesElement::create(4, 2)), "{830,250}");
    EXPECT_EQ(FindMatchCoordinate::findCoordinate(LinesElement::create(2, 1)), "{510,410}");
    EXPECT_EQ(FindMatchCoordinate::findCoordinate(LinesElement::create(5, 0)), "");
    EXPECT_EQ(FindMatchCoordinate::findCoordinate(nullptr), "");
}
