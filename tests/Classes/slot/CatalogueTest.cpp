/*
 * Checks the loaders that turn a machine's tables into icons, paylines, bet steps and line
 * pictures, and the bet state that tells a listener about changes. Tests write a small table into
 * a temporary folder, load it and read the objects back. Bad input must still yield a usable
 * object with empty contents, while the fault is reported on the side, as a table problem or an
 * assert box.
 */
#include <gtest/gtest.h>

#include "support/SlotFixtures.h"
#include "slot/IconManager.h"
#include "slot/InputData.h"
#include "slot/InputDataRule.h"
#include "slot/LinesAllRules.h"
#include "slot/LinesData.h"
#include "slot/LinesRulesData.h"
#include "slot/TableProblems.h"
#include "slot/UserInterfaceDelegate.h"

using namespace slotfixtures;

TEST(IconManagerTest, LoadsMultipliersRestrictionAndCopies) {
    TempDir dir("catalogue");
    engine::Dictionary* table = standardScoreTable();
    table->setObject(iconEntry("3", {"5", "20", "100"}), "Icon_7");
    engine::Dictionary* bonus = dict({{"leastAppearNumForWin", text("0")}});  // no "InAllColumn"
    table->setObject(bonus, "Icon_Bonus");
    IconManager* icons = IconManager::createWithFile(dir.write("MapScore.plist", table));

    IconObject* seven = icons->iconObjectWithNumber(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->getLeastAppearNumForWin(), 3);
    EXPECT_EQ(seven->multipleTextAt(0), "5");
    EXPECT_EQ(seven->multipleTextAt(1), "20");
    EXPECT_EQ(seven->multipleTextAt(2), "100");
    EXPECT_FALSE(seven->isRestricted());
    // An Icon_Bonus entry without "InAllColumn" turns the bonus rule on; with the unreadable table
    // in the next test the rule is off.
    EXPECT_TRUE(icons->returnCurBonusRule());

    // Plain lookup by number refuses 0 and 11, although 11 does appear in the level's list below.
    EXPECT_EQ(icons->iconObjectWithNumber(11), nullptr);
    EXPECT_EQ(icons->iconObjectWithNumber(0), nullptr);
    IconObject* copy = IconObject::create();
    icons->createIconObject(IconWild, copy);
    EXPECT_EQ(copy->getNumber(), IconWild);
    EXPECT_EQ(copy->multipleTextAt(0), "50");
    // The pointers must differ: the copy gets an array of its own, so changing it leaves the
    // shared definition alone.
    EXPECT_NE(copy->getMultipleArrayForApearNum(),
              icons->definitionWithNumber(IconWild)->getMultipleArrayForApearNum());
    // 14 lies just past the 13 definitions. The call must leave the target as it was, still
    // holding the wild icon's data.
    icons->createIconObject(static_cast<IconNumber>(14), copy);
    EXPECT_EQ(copy->getNumber(), IconWild);

    // The caller owns the returned array and has to release it, as done at the end of the test.
    engine::Array* order = icons->iconObjectArrayInCurLevel();
    ASSERT_EQ(order->count(), 13u);
    // The order is 11 to 13 first and then 1 to 10, so an index in this array is not an icon
    // number.
    const int expected[13] = {11, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(static_cast<IconObject*>(order->objectAtIndex(i))->getNumber(), expected[i]);
    order->release();
}

TEST(IconManagerTest, MissingOrMalformedTablesLeaveDefinitionsEmpty) {
    TempDir dir("catalogue-bad");
    // The dict is never closed, so this is broken XML and not an empty table. The manager must
    // still come back, and its lookups must still return icon objects, with a count of 0 and no
    // multipliers.
    IconManager* none =
        IconManager::createWithFile(dir.writeText("MapScore.plist", "<?xml version=\"1.0\"?><plist><dict>"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->iconObjectWithNumber(3)->getLeastAppearNumForWin(), 0);
    EXPECT_TRUE(none->iconObjectWithNumber(3)->getMultipleArrayForApearNum()->empty());
    EXPECT_FALSE(none->returnCurBonusRule());

    engine::Dictionary* table = standardScoreTable();
    // A single text stands where a list of multipliers is expected.
    table->setObject(dict({{"leastAppearNumForWin", text("3")}, {"multipleArrayForApearNum", text("5")}}),
                     "Icon_2");
    // Created before the load so that it is in place when the loader reports its problems.
    TableProblems::Collector problems;
    IconManager* wrong = IconManager::createWithFile(dir.write("MapScore2.plist", table));
    EXPECT_TRUE(wrong->iconObjectWithNumber(2)->getMultipleArrayForApearNum()->empty());
    bool named = false;
    // The report has to name both the entry and the field, so that a reader can find the wrong
    // value in the table.
    for (const std::string& p : problems.problems())
        named |= p.find("Icon_2.multipleArrayForApearNum") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(LinesTest, ActivePaylinesFollowTheLineCountInFileOrder) {
    TempDir dir("lines");
    engine::Dictionary* table = engine::Dictionary::create();
    // Numbered 1 to 25 but written in a shuffled order of numbers.
    for (int i = 1; i <= 25; ++i) {
        engine::Dictionary* line = engine::Dictionary::create();
        for (int k = 1; k <= 5; ++k)
            line->setObject(text("{1," + std::to_string(k - 1) + "}"), "rule_element" + std::to_string(k));
        // Rule i carries number 26 - i: lines_rule1 is payline 25 and lines_rule25 is payline 1.
        line->setObject(text(std::to_string(26 - i)), "lines_value");
        table->setObject(line, "lines_rule" + std::to_string(i));
    }
    LinesRulesData* data =
        LinesRulesData::createWithRules(LinesAllRules::createWithFile(dir.write("LinesRules.plist", table)));
    // Nine lines means the paylines numbered 1 to 9, which sit in lines_rule17 to lines_rule25.
    // Read in file order they come out as 9, 8, down to 1.
    data->addLinesRules(9);
    engine::Array* active = data->getActiveLinesRules();
    ASSERT_EQ(active->count(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<LinesRule*>(active->objectAtIndex(i))->linesOfRules(), 9 - static_cast<int>(i));
    LinesRule* first = static_cast<LinesRule*>(active->objectAtIndex(0));
    // Cells are counted from 1 to 5, and a position outside that gives null. Columns count from 0,
    // so cell 5 is in column 4.
    EXPECT_EQ(first->indexOfLines(0), nullptr);
    EXPECT_EQ(first->indexOfLines(6), nullptr);
    EXPECT_EQ(first->indexOfLines(1)->getRow(), 1);
    EXPECT_EQ(first->indexOfLines(5)->getColumn(), 4);
    LinesRule copy(*first);
    // Copying a payline shares its cell objects, unlike the icon copy, which gets its own array.
    EXPECT_EQ(copy.indexOfLines(3), first->indexOfLines(3));
}

TEST(LinesTest, CellsOutsideTheWindowDropThePayline) {
    TempDir dir("lines-bad");
    engine::Dictionary* table = fivePaylines();
    // Two ways to spoil a payline: rule 2 gets a cell in row 3, outside the window, and rule 4
    // loses its fifth cell. Each drops its whole payline, so three of five remain and the second
    // of them is number 3.
    static_cast<engine::Dictionary*>(table->objectForKey("lines_rule2"))
        ->setObject(text("{3,0}"), "rule_element1");
    static_cast<engine::Dictionary*>(table->objectForKey("lines_rule4"))->removeObjectForKey("rule_element5");
    LinesAllRules* rules = LinesAllRules::createWithFile(dir.write("LinesRules.plist", table));
    ASSERT_EQ(rules->count(), 3u);
    EXPECT_EQ(rules->ruleAtIndex(1)->linesOfRules(), 3);
}

namespace {
// Counts the notifications per kind, so a test can tell a repeated message from a single one.
struct CountingListener : UserInterfaceDelegate {
    int lines = 0, bets = 0, totals = 0, wins = 0;
    void linesChanged() override { ++lines; }
    void betsChanged() override { ++bets; }
    void totalBetsChanged() override { ++totals; }
    void winsChanged() override { ++wins; }
};
}  // namespace

TEST(InputDataTest, NotifiesOnlyRealChanges) {
    CountingListener listener;
    InputData* input = InputData::create(&listener);
    input->setBets(2.0f);
    // Setting the same bet again must not notify, so the count stays at 1.
    input->setBets(2.0f);
    EXPECT_EQ(listener.bets, 1);
    EXPECT_EQ(listener.totals, 0);  // 0 lines x 2 is still 0
    input->setLines(9);
    EXPECT_EQ(input->getTotalBets(), 18.0f);
    EXPECT_EQ(listener.lines, 1);
    EXPECT_EQ(listener.totals, 1);
    input->setWins(40.0f);
    EXPECT_EQ(listener.wins, 1);
    // Changing the lines clears the win on show. That is a change from 40 to 0, hence the second
    // notification about wins.
    input->setLines(10);
    EXPECT_EQ(input->getWins(), 0.0f);
    EXPECT_EQ(listener.wins, 2);
    // Without a listener the values must still be stored.
    InputData* silent = InputData::create();
    silent->setLines(3);
    EXPECT_EQ(silent->getLines(), 3);
}

TEST(InputDataRuleTest, StepsAndLimits) {
    TempDir dir("input");
    engine::Dictionary* table = dict(
        {{"lines_item",
          dict({{"lines_value1", text("1")}, {"lines_value2", text("9")}, {"lines_value3", text("25")}})},
         {"bets_item",
          dict({{"bets_value1", text("0.5")}, {"bets_value2", text("1")}, {"bets_value3", text("2")}})}});
    InputDataRule* rule = InputDataRule::createWithFile(dir.write("InputRules.plist", table));
    EXPECT_EQ(rule->getLinesSteps(), (std::vector<int>{1, 9, 25}));
    // The result is an index into the steps: 9 is at 1. A value that is no step gives the number
    // of steps, here 3, so callers must compare before using it as an index.
    EXPECT_EQ(rule->inspectorLines(9), 1);
    EXPECT_EQ(rule->inspectorLines(7), 3);
    EXPECT_EQ(rule->indexWithCurBet(2.0f), 2);
    EXPECT_EQ(rule->indexWithCurBet(0.3f), 3);
    // 0.5 is the lowest bet step and is accepted; 0.4 is below it and is refused. A first argument
    // of 0 is refused however large the second is.
    EXPECT_TRUE(rule->inspectorAutoSetMaxLinesEnable(25, 0.5f));
    EXPECT_FALSE(rule->inspectorAutoSetMaxLinesEnable(25, 0.4f));
    EXPECT_FALSE(rule->inspectorAutoSetMaxLinesEnable(0, 100.0f));

    // Each row is level, limit, expected result. The result starts at 6 and gains 1 for every four
    // levels: level 8 gives 8, level 39 gives 6 + 9 = 15, level 40 gives 16. It stops at 16, and a
    // lower limit such as 9 cuts it further.
    const int cases[][3] = {{0, 20, 6},   {3, 20, 6},   {4, 20, 7},    {8, 20, 8},
                            {39, 20, 15}, {40, 20, 16}, {100, 20, 16}, {100, 9, 9}};
    for (const auto& c : cases) EXPECT_EQ(InputDataRule::leaveMaxBets(c[0], c[1]), c[2]) << "level " << c[0];
}

TEST(LinesDataTest, ReadsButtonsAndAllButTheLastPicture) {
    TempDir dir("linesdata");
    engine::Dictionary* pictures = engine::Dictionary::create();
    // Nine pictures go in and eight come out, so a table needs one extra entry at its end. The
    // last one kept is number 8, with tag 108.
    for (int i = 1; i <= 9; ++i) {
        pictures->setObject(dict({{"lines_str", text(std::to_string(i))},
                                  {"lines_tag", text(std::to_string(100 + i))},
                                  {"lines_normal", text("line" + std::to_string(i) + ".png")},
                                  {"lines_position", text("{512,410}")}}),
                            "lines" + std::to_string(i));
    }
    engine::Dictionary* menu = dict({{"lines_menu_item1", dict({{"item_lines", text("1")},
                                                                {"lines_value", text("1")},
                                                                {"item_tag", text("11")},
                                                                {"item_position", text("{60,410}")},
                                                                {"item_normal", text("b1.png")}})}});
    LinesData* data = LinesData::createWithFile(
        dir.write("Lines.plist", dict({{"lines_item", menu}, {"lines", pictures}})));
    ASSERT_EQ(data->getLinesItems()->count(), 8u);
    EXPECT_EQ(static_cast<LinesItem*>(data->getLinesItems()->objectAtIndex(7))->getLinesTag(), 108);
    ASSERT_EQ(data->getLinesMenuItems()->count(), 1u);
    auto* button = static_cast<LinesMenuItem*>(data->getLinesMenuItems()->objectAtIndex(0));
    EXPECT_EQ(button->getLinesValue(), 1);
    EXPECT_EQ(button->getItemTag(), 11);
    EXPECT_EQ(button->getItemPosition(), "{60,410}");
}

TEST(AssertBoxTest, MissingFilesAndSectionsShowTheAssertBox) {
    TempDir dir("asserts");
    const std::string missing = dir.file("absent.plist");
    // Each of these files holds one section and lacks the other, so a load runs into exactly one
    // gap.
    const std::string noLines =
        dir.write("nolines.plist", dict({{"bets_item", dict({{"bets_value1", text("1")}})}}));
    const std::string noBets =
        dir.write("nobets.plist", dict({{"lines_item", dict({{"lines_value1", text("1")}})}}));
    const std::string noMenu = dir.write("nomenu.plist", dict({{"lines", engine::Dictionary::create()}}));
    struct Case {
        std::function<void()> load;
        std::string text;
    };
    // The texts are compared in full, numbers included, so a change to the wording in a loader has
    // to be made here as well.
    const Case cases[] = {
        {[&] { LinesAllRules::createWithFile(missing); },
         "jni/../../Classes/LinesAllRules function:allRules line:37"},
        {[&] { InputDataRule::createWithFile(noLines); },
         "jni/../../Classes/InputDataRule function:InputRules line:50"},
        {[&] { InputDataRule::createWithFile(noBets); },
         "jni/../../Classes/InputDataRule function:InputRules line:70"},
        {[&] { LinesData::createWithFile(missing); },
         "jni/../../Classes/LinesData function:linesResouce line:52"},
        {[&] { LinesData::createWithFile(noMenu); },
         "jni/../../Classes/LinesData function:linesResouce line:57"},
    };
    for (const Case& c : cases) {
        // A fresh recorder per pass, so the count of one box belongs to this load alone.
        BoxRecorder recorder;
        c.load();
        ASSERT_EQ(recorder.boxes.size(), 1u) << c.text;
        EXPECT_EQ(recorder.boxes[0].first, c.text);
        EXPECT_EQ(recorder.boxes[0].second, "Assert error");
    }
    BoxRecorder recorder;
    // The box doesn't end the load: an object with no paylines comes back.
    LinesAllRules* none = LinesAllRules::createWithFile(missing);
    EXPECT_EQ(none->count(), 0u);
    InputDataRule* input = InputDataRule::createWithFile(missing);
    EXPECT_TRUE(input->getLinesSteps().empty());
    EXPECT_FALSE(input->inspectorAutoSetMaxLinesEnable(9, 1000.0f));
    // One box from the paylines and two from the input rules, which lack both their lines and
    // their bets when the file is absent.
    EXPECT_EQ(recorder.assertCount(), 3);
}
