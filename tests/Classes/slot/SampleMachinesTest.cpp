/*
 * Checks the machine tables that ship in the content folder, so a bad edit to a plist fails here
 * and not in a running game. One test loads the tables of all four machines through the game's own
 * loaders, then reads the interface, sound and box plists directly for required keys and usable
 * values. The other checks the server's list of downloadable machines against the expected names
 * and files, and the bounds of the wheel table. Nothing is written; everything is read from the
 * source tree.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/SlotFixtures.h"
#include "engine/base/Geometry.h"
#include "slot/IconManager.h"
#include "slot/InputDataRule.h"
#include "slot/LinesAllRules.h"
#include "slot/LinesData.h"
#include "slot/Probability.h"
#include "slot/TableProblems.h"

using namespace slotfixtures;

namespace {
// Has to be defined ahead of the machine list, which builds its paths from this string during
// static initialisation; within one source file that runs in order of definition.
const std::string kContent = std::string(SLOT_SOURCE_DIR) + "/content/";

// The folder ends in a slash because file names are appended to it directly. The probability file
// has its own path, as machine 1 keeps it apart from its other tables.
struct SampleMachine {
    int level;
    std::string folder;
    std::string probability;
};

const SampleMachine kMachines[] = {
    {1, kContent + "package/", kContent + "server/Probability.plist"},
    {2, kContent + "server/MapResource_2/", kContent + "server/MapResource_2/Probability.plist"},
    {3, kContent + "server/MapResource_3/", kContent + "server/MapResource_3/Probability.plist"},
    {4, kContent + "server/MapResource_4/", kContent + "server/MapResource_4/Probability.plist"},
};

// Keys that must be present with non-empty text in every machine's interface plist. They have to
// match the plist letter for letter.
const char* const kUiKeys[] = {"UI_BACKGROUND",
                               "UI_BACKGROUND_POSITION",
                               "UI_BOTTOM_BACKGROUND",
                               "UI_BOTTOM_BACKGROUND_POSITION",
                               "UI_BOOSTERS",
                               "UI_BOOSTERSNAME",
                               "UI_BOOSTERSNAME_ON",
                               "UI_BOOSTERSNAME_OFF",
                               "UI_BOOSTERSIMAGE",
                               "UI_NUMBER_LINES_POSITION",
                               "UI_NUMBER_BETS_POSITION",
                               "UI_NUMBER_TOTAL_BETS_POSITION",
                               "UI_NUMBER_WIN_POSITION",
                               "UI_BOOSTERS_NUM_POSITION",
                               "UI_TOP_BACKGROUND",
                               "UI_TOP_BACKGROUND_POSITION",
                               "UI_TOP_NUMBER_TOTAL_MONEY_POSITION_NEW",
                               "UI_TOP_NUMBER_TOTAL_CHIPS_POSITION",
                               "UI_TOP_NUMBER_GRADE_POSITION_NEW",
                               "UI_TOP_NUMBER_EXPERIENCE_POSITION_NEW",
                               "UI_TOP_PROSS",
                               "UI_TOP_NUMBER_EXPERIENCE_PROGRESS_POSITION_NEW"};
// Base names only. The test appends four suffixes to each, so UI_SPIN stands for UI_SPIN_NORMAL,
// UI_SPIN_SELECTED, UI_SPIN_DISABLED and UI_SPIN_POSITION.
const char* const kUiButtons[] = {"UI_BTN_PLAY_TABLE",    "UI_BTN_LINES_PLUS", "UI_BTN_BET_PLUS",
                                  "UI_MAX_LINES",         "UI_SPIN",           "UI_TOP_BTN_SHOP",
                                  "UI_TOP_BTN_WHEEL",     "UI_TOP_BTN_BACK",   "UI_TOP_BTN_SET",
                                  "UI_RULES_BTN_FORWARD", "UI_RULES_BTN_NEXT", "UI_RULES_BTN_RETURN"};
const char* const kSoundKeys[] = {"MUSIC_BG",
                                  "MUSIC_BG_DOUBLE",
                                  "EFFECT_MUSIC_LINES_ADD",
                                  "EFFECT_MUSIC_BETS_ADD",
                                  "EFFECT_MUSIC_MAX_LINES",
                                  "EFFECT_MUSIC_SPIN",
                                  "EFFECT_MUSIC_PLAYTABLE",
                                  "EFFECT_MUSIC_WINS",
                                  "EFFECT_MUSIC_WINS_DOUBLE",
                                  "EFFECT_MUSIC_WINS_DOUBLE_TIP",
                                  "EFFECT_MUSIC_WINS_SMALLGAME_TIP",
                                  "EFFECT_MUSIC_WINS_SMALLGAME_AlertTIP",
                                  "COLUMNICONSTOP"};
}  // namespace

TEST(SampleMachinesTest, EveryTableLoadsCleanly) {
    for (const SampleMachine& m : kMachines) {
        // Adds the machine number to any failure in this pass of the loop, since the same checks
        // run for all four machines.
        SCOPED_TRACE("machine " + std::to_string(m.level));
        // The two recorders must exist before the first table is loaded, or problems reported
        // during loading would not be counted.
        BoxRecorder boxes;
        TableProblems::Collector problems;
        engine::RefPtr<Probability> probability =
            Probability::createWithFiles(m.probability, m.folder + "MapScore.plist");
        engine::RefPtr<LinesAllRules> rules = LinesAllRules::createWithFile(m.folder + "LinesRules.plist");
        engine::RefPtr<InputDataRule> input = InputDataRule::createWithFile(m.folder + "InputRules.plist");
        engine::RefPtr<LinesData> lines = LinesData::createWithFile(m.folder + "Lines.plist");
        EXPECT_EQ(boxes.assertCount(), 0);
        // The first problem is read only when the expectation fails, because the message is not
        // evaluated otherwise; the list is then known to have an entry.
        EXPECT_TRUE(problems.problems().empty()) << problems.problems().front();

        // Machine 3 alone uses the middle-reel bonus rule; the other three use paylines.
        EXPECT_EQ(probability->getIconManager()->returnCurBonusRule(), m.level == 3);
        EXPECT_TRUE(probability->getProbabilityData()->hasBetInitScore());
        // The value found for the initial bet must stay below the number of bet steps. The cast
        // keeps the comparison between signed numbers.
        EXPECT_LT(input->inspectorBets(probability->getProbabilityData()->betInitScore()),
                  static_cast<int>(input->getBetsSteps().size()));
        EXPECT_EQ(input->getLinesSteps().back(), 25);

        // 25 different left-to-right paylines numbered 1 to 25.
        ASSERT_EQ(rules->count(), 25u);
        // A payline's shape is its five rows from left to right. Equal shapes collapse in the set,
        // so 25 entries at the end prove that no two lines are the same.
        std::set<std::vector<int>> shapes;
        for (size_t i = 0; i < rules->count(); ++i) {
            LinesRule* rule = rules->ruleAtIndex(i);
            EXPECT_EQ(rule->linesOfRules(), static_cast<int>(i) + 1);
            std::vector<int> rows;
            for (int k = 1; k <= 5; ++k) {
                // Positions on a rule count from 1 and columns from 0, so position 1 must lie in
                // column 0 and position 5 in column 4. This is what makes the line run left to
                // right without skipping a reel.
                EXPECT_EQ(rule->indexOfLines(k)->getColumn(), k - 1);
                rows.push_back(rule->indexOfLines(k)->getRow());
            }
            shapes.insert(rows);
        }
        EXPECT_EQ(shapes.size(), 25u);
        EXPECT_EQ(lines->getLinesMenuItems()->count(), 25u);
        EXPECT_EQ(lines->getLinesItems()->count(), 25u);

        engine::RefPtr<engine::Dictionary> ui = engine::Plist::readDictionary(m.folder + "UIRecources.plist");
        // A missing file ends the whole test here, later machines included, because the following
        // lines use the dictionary. The plain expectations let the loop carry on and report
        // several missing keys at once.
        ASSERT_TRUE(ui);
        for (const char* key : kUiKeys) EXPECT_FALSE(ui->textForKey(key).empty()) << key;
        for (const char* button : kUiButtons) {
            for (const char* suffix : {"_NORMAL", "_SELECTED", "_DISABLED", "_POSITION"}) {
                EXPECT_FALSE(ui->textForKey(std::string(button) + suffix).empty()) << button << suffix;
            }
        }
        for (const std::string& key : ui->allKeys()) {
            // The suffix is nine characters long. The length test comes first so that the
            // subtraction cannot wrap round for a shorter key.
            if (key.size() > 9 && key.compare(key.size() - 9, 9, "_POSITION") == 0) {
                bool ok = false;
                engine::Point p = engine::pointFromString(ui->textForKey(key), &ok);
                // Both edges of the allowed area are inclusive. Text that does not parse as a
                // point fails as well, whatever coordinates it left behind.
                EXPECT_TRUE(ok && p.x >= 32 && p.x <= 992 && p.y >= 64 && p.y <= 704)
                    << key << " off the screen";
            }
        }
        engine::Dictionary* pages = ui->dictionaryForKey("RULES_INFO_BACK_GROUND_ARRAY");
        ASSERT_NE(pages, nullptr);
        EXPECT_FALSE(pages->textForKey("page_item1").empty());

        engine::RefPtr<engine::Dictionary> music =
            engine::Plist::readDictionary(m.folder + "MusicRecources.plist");
        ASSERT_TRUE(music);
        for (const char* key : kSoundKeys) EXPECT_FALSE(music->textForKey(key).empty()) << key;

        engine::RefPtr<engine::Dictionary> box = engine::Plist::readDictionary(m.folder + "Box.plist");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->count(), 6u);
        for (const std::string& key : box->allKeys()) {
            engine::Dictionary* entry = box->dictionaryForKey(key);
            ASSERT_NE(entry, nullptr);
            bool ok = false;
            // Only the parse flag matters here; the rectangle itself is dropped.
            engine::rectFromString(entry->textForKey("Box_rect"), &ok);
            EXPECT_TRUE(ok) << key;
            EXPECT_FALSE(entry->textForKey("Box_normal").empty()) << key;
        }
    }
}

TEST(SampleMachinesTest, ServerListsTheDownloadableMachines) {
    engine::RefPtr<engine::Dictionary> list =
        engine::Plist::readDictionary(kContent + "server/MapList.plist");
    ASSERT_TRUE(list);
    engine::Array* folders = list->arrayForKey("FolderNames");
    ASSERT_NE(folders, nullptr);
    // The three downloadable machines are numbers 2 to 4. Machine 1 is absent because its tables
    // come from the package folder.
    ASSERT_EQ(folders->count(), 3u);
    for (size_t i = 0; i < folders->count(); ++i) {
        const std::string level = engine::textOfValue(folders->objectAtIndex(i));
        // The list must be in ascending order: index 0 holds "2", which in turn names the entry,
        // the folder MapResource_2 and the icon MapIcon_2.png.
        EXPECT_EQ(level, std::to_string(i + 2));
        engine::Dictionary* machine = list->dictionaryForKey(level);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->textForKey("FolderName"), "MapResource_" + level);
        EXPECT_EQ(machine->textForKey("IconName"), "MapIcon_" + level + ".png");
        EXPECT_GT(machine->intForKey("UnlockNeedLevel"), 1);
        // A set makes the check independent of the order of the resource list; a count of 1 simply
        // means that the file is listed.
        std::set<std::string> names;
        for (engine::Ref* name : *machine->arrayForKey("ResourceNames"))
            names.insert(engine::textOfValue(name));
        for (const char* file : {"MapScore.plist", "LinesRules.plist", "Lines.plist", "InputRules.plist",
                                 "Probability.plist", "UIRecources.plist", "MusicRecources.plist",
                                 "Box.plist", "TurnPicture.plist", "TurnPicture.png", "Tarot_GAMEOVER.png"}) {
            EXPECT_EQ(names.count(file), 1u) << level << " " << file;
        }
    }
    engine::RefPtr<engine::Dictionary> wheel =
        engine::Plist::readDictionary(kContent + "server/WheelProbability.plist");
    ASSERT_TRUE(wheel);
    // Starts one below the smallest valid bound, so that a first bound of 0 passes the strictly
    // greater test.
    int previous = -1;
    for (int k = 1; k <= 12; ++k) {
        // A missing key reads as -1, which can never exceed the previous bound and so fails. The
        // twelve bounds must rise strictly within 0 to 99, so no two parts share one.
        const int bound = wheel->intForKey("ProNum" + std::to_string(k), -1);
        EXPECT_GT(bound, previous) << k;
        EXPECT_LT(bound, 100);
        previous = bound;
        EXPECT_GT(wheel->intForKey("Part" + std::to_string(k) + "Num"), 0) << k;
    }
    // The first bound is pinned to 0; the loop alone would also accept a higher start.
    EXPECT_EQ(wheel->intForKey("ProNum1", -1), 0);
}
