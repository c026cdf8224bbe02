/*
 * Drives the slot machine's control panel through its buttons and compares the texts, sounds and
 * game calls that follow. A test writes the machine's files and the player's record first and then
 * calls build(), since the expected line and bet steps depend on that data. Presses go through
 * tapNode, while the end of a spin and the replies of message panels are given by calling ui_
 * directly. What the panel asked of the game is read back from game_.calls, and played effects
 * from sound_ or effectCount. The last two tests build the screen from incomplete layout files and
 * outside a slot machine scene.
 */
#include <sstream>

#include "ScreenFixture.h"
#include "app/MusicManager.h"
#include "screen/MessageTip.h"
#include "screen/ScreenNumberText.h"

namespace {

// With every count from 1 to 25 as a step, a line index is the line count minus one, which keeps
// the index checks easy to read.
std::vector<int> oneToTwentyFive() {
    std::vector<int> lines;
    for (int i = 1; i <= 25; ++i) lines.push_back(i);
    return lines;
}

// Sorted ascending. Indexes count from zero, so 10 has index 3, 20 has index 4 and 100 has index
// 6.
const std::vector<float> kBets = {1,   2,    5,    10,   20,    50,    100,   200,
                                  500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

}  // namespace

// The line count a press may reach is the balance divided by the bet. Here 100 / 10 gives 10
// lines, so presses walk from 1 to 10 and then start again at 1.
TEST_F(ScreenFixture, LinesButtonStopsAtWhatTheBalanceCoversAndWraps) {
    replaceContent("InputRules.plist", inputRules(oneToTwentyFive(), kBets));
    writeProbability(10);
    record("100");
    build();
    ASSERT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "25");
    ASSERT_EQ(panelText(UserInterfaceLayer::TagBets), "10");

    std::vector<std::string> seen;
    // Twelve presses cover the wrap from 25, the climb to 10 and a second wrap, with one more step
    // to show that the climb resumes.
    for (int press = 0; press < 12; ++press) {
        tapNode(panelButton(UserInterfaceLayer::BtnLines));
        seen.push_back(panelText(UserInterfaceLayer::LayerTagUINumberLines));
    }
    // The index is zero-based: step 10 in a list that starts at 1 has index 9.
    EXPECT_EQ(ui_->getMaxLinesIndex(), 9);
    // 25 lines are more than 100 coins cover at bet 10: the first press wraps to 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1", "2"}));
    // A press that wraps back to 1 sounds the same as one that adds a line, so the count equals
    // the number of presses.
    EXPECT_EQ(effectCount(MusicManager::soundForKey("EFFECT_MUSIC_LINES_ADD")), 12);
}

// A record that is no number shows as it stands in the balance text, yet counts as covering
// nothing. The lowest step stays available even then, so repeated presses remain on 1 with the
// highest index 0.
TEST_F(ScreenFixture, EmptyOrUnreadableBalanceAlwaysGivesOneLine) {
    for (const char* money : {"0", "not a number"}) {
        SCOPED_TRACE(money);
        replaceContent("InputRules.plist", inputRules(oneToTwentyFive(), kBets));
        record(money);
        build();
        EXPECT_EQ(balanceText(), money);
        for (int press = 0; press < 3; ++press) {
            tapNode(panelButton(UserInterfaceLayer::BtnLines));
            EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "1");
            EXPECT_EQ(ui_->getMaxLinesIndex(), 0);
        }
    }
}

TEST_F(ScreenFixture, MachineOneLineStepsStopAtTheLastCoveredStep) {
    // Steps 1, 3, 5, 7, 9, 15, 20, 25: 100 coins at bet 10 cover 10 lines, so 9 is the last step.
    writeProbability(10);
    record("100");
    build();
    std::vector<std::string> seen;
    // The first press wraps from the starting count to 1, four more climb to 9, and the sixth must
    // wrap because 15 lines would cost 150.
    for (int press = 0; press < 6; ++press) {
        tapNode(panelButton(UserInterfaceLayer::BtnLines));
        seen.push_back(panelText(UserInterfaceLayer::LayerTagUINumberLines));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "3", "5", "7", "9", "1"}));
}

// Two limits apply to the bet, the balance spread over the 25 lines and the level, and the lower
// one wins. With 750 coins a line may cost 30, so 20 is the highest step; with a huge balance at
// level 1 the level alone stops it at 100.
TEST_F(ScreenFixture, BetButtonHighestStepFollowsBalanceAndLevel) {
    struct Case {
        const char* money;
        int level;
        std::string highest;
    };
    const Case cases[] = {
        {"500", 40, "20"},         // 25 lines x 20 = 500: that step is the highest
        {"750", 40, "20"},         // between 20 and 50 per line: the lower one
        {"0", 40, "1"},            // nothing covered: the first step only
        {"1000000000", 1, "100"},  // rich, but level 1 allows bet index 6 only
        {"1000000000", 40, "100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money + std::string(" level ") + std::to_string(c.level));
        writeProbability(1);
        record(c.money, c.level);
        build();
        // The bet shown before the first press is a candidate too, and the presses then cycle
        // through the steps, so the maximum is found wherever the cycle starts.
        std::string highest = panelText(UserInterfaceLayer::TagBets);
        for (int press = 0; press < 20; ++press) {
            tapNode(panelButton(UserInterfaceLayer::BtnBet));
            std::string bet = panelText(UserInterfaceLayer::TagBets);
            // Compared as numbers, because as text "5" would rank above "100".
            if (std::stof(bet) > std::stof(highest)) highest = bet;
        }
        EXPECT_EQ(highest, c.highest);
    }
}

// The bet named in the machine file is used only if it is one of the steps. Without a file the
// wanted bet is 1, and whenever the wanted bet is no step the first step is taken: 3 is not in
// 0.5, 1, 2, 5, so the panel shows 0.5.
TEST_F(ScreenFixture, InitialBetComesFromTheMachineFileOrStartsAtOne) {
    const std::string probability = h_.dataDir() + "MapResource/Probability.plist";
    // A valid property list with an empty dictionary, which separates a file without the key from
    // no file at all.
    const std::string noKey =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n";
    struct Case {
        const char* name;
        // An empty string stands for a file without the key, and other text is the number to
        // write.
        const char* contents;  // null: no file
        std::vector<float> bets;
        const char* bet;
    };
    const Case cases[] = {
        {"a bet step", "2", {0.5f, 1, 2, 5}, "2"},
        {"no file: 1", nullptr, {0.5f, 1, 2, 5}, "1"},
        {"no file, 1 is no step", nullptr, {0.5f, 2, 5}, "0.5"},
        {"no key", "", {0.5f, 1, 2, 5}, "0.5"},
        {"no step", "3", {0.5f, 1, 2, 5}, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaceContent("InputRules.plist", inputRules({1, 3, 5}, c.bets));
        // Each case starts without the file, otherwise the cases with no file would read the 2
        // written by the first one.
        std::filesystem::remove(probability);
        // The pointer is tested before it is read, since the cases without a file hold null.
        if (c.contents && *c.contents) writeProbability(std::stof(c.contents));
        if (c.contents && !*c.contents) std::ofstream(probability) << noKey;
        record("1000");
        build();
        EXPECT_EQ(panelText(UserInterfaceLayer::TagBets), c.bet);
    }
}

// The whole call list is compared, so an added, missing or reordered call fails the test. The lock
// is then shown by presses that must leave the counts unchanged, and turnFinished() is what
// releases it.
TEST_F(ScreenFixture, SpinPressStartsPlayInOrderAndLocksTheScreen) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    EXPECT_EQ(game_.calls, (std::vector<std::string>{"doubleNumber", "startTurn", "handleValidReuslt"}));
    EXPECT_TRUE(ui_->isSpinning());
    EXPECT_TRUE(ui_->isSpunByButton());
    EXPECT_EQ(effectCount(MusicManager::soundForKey("EFFECT_MUSIC_SPIN")), 1);
    // One active rule for each of the 25 lines being played.
    EXPECT_EQ(ui_->getLinesRulesData()->getActiveLinesRules()->count(), 25u);
    // Every button is off while the reels run: a second press does nothing.
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    tapNode(topButton(UserInterfaceTopLayer::BtnShop));
    EXPECT_EQ(game_.count("startTurn"), 1);
    EXPECT_EQ(game_.count("enterShopLayer"), 0);

    ui_->turnFinished();
    EXPECT_FALSE(ui_->isSpinning());
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    EXPECT_EQ(game_.count("startTurn"), 2);
}

// Streams print a float with six significant digits by default, so 1234567.5 becomes 1.23457e+06,
// while 0.5 and 100 print without padding zeros.
TEST_F(ScreenFixture, NumberTextsAreWrittenAsAStreamWritesAFloat) {
    record("1000");
    build();
    const std::pair<float, const char*> cases[] = {{1234567.5f, "1.23457e+06"}, {0.5f, "0.5"}, {100, "100"}};
    for (const auto& c : cases) {
        // With one line the total bet equals the bet, so one expected text serves both fields.
        ui_->getInputData()->setLines(1);
        ui_->getInputData()->setBets(c.first);
        EXPECT_EQ(panelText(UserInterfaceLayer::TagTotalBets), c.second);
        EXPECT_EQ(panelText(UserInterfaceLayer::TagBets), c.second);
        ui_->showWinCent(c.first);
        EXPECT_EQ(panelText(UserInterfaceLayer::TagWins), c.second);
    }
}

// A pending bonus game or doubles reel picks its own tip sound, an active booster picks the
// doubled win sound, and a win with none of these gets the plain one. The bonus game tip sounds
// even for a win of 0.
TEST_F(ScreenFixture, WinSoundFollowsTheTriggers) {
    record("1000");
    build();
    struct Case {
        enum { None, SmallGame, DoublesReel } trigger;
        bool boosted;
        float win;
        const char* key;
    };
    const Case cases[] = {
        {Case::SmallGame, false, 0, "EFFECT_MUSIC_WINS_SMALLGAME_TIP"},
        {Case::DoublesReel, false, 10, "EFFECT_MUSIC_WINS_DOUBLE_TIP"},
        {Case::None, true, 10, "EFFECT_MUSIC_WINS_DOUBLE"},
        {Case::None, false, 10, "EFFECT_MUSIC_WINS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Called in every case, because a count of 0 also switches off a booster left on by the
        // case before.
        ui_->showDoublesTip(c.boosted ? 3 : 0, 2.0f, 2, "boosters01.png");
        if (c.trigger == Case::SmallGame) ui_->touchOffSmallGame();
        if (c.trigger == Case::DoublesReel) ui_->touchOffDoublesReel();
        // Cleared after the triggers, so that only the sound of showWinCent is counted.
        sound_.clear();
        ui_->showWinCent(c.win);
        ASSERT_EQ(sound_.calls().size(), 1u);
        EXPECT_EQ(sound_.calls()[0].path, MusicManager::soundForKey(c.key));
        // Showing the win uses up the triggers, so the next win does not repeat the tip.
        EXPECT_FALSE(ui_->isSmallGameTriggered());
        EXPECT_FALSE(ui_->isDoublesReelTriggered());
    }
    sound_.clear();
    // No trigger and no booster remain here, so a win of 0 stays silent.
    ui_->showWinCent(0);
    EXPECT_TRUE(sound_.calls().empty());
}

// The first argument is the number of uses left. At 0 the image node is removed from the panel,
// not just hidden, while the count text stays and reads 0.
TEST_F(ScreenFixture, BoosterImageGoesWithTheLastUse) {
    record("1000");
    build();
    ui_->showDoublesTip(2, 2.0f, 3, "boosters02.png");
    EXPECT_NE(ui_->getPanel()->getChildByTag(UserInterfaceLayer::TagBoosterImage), nullptr);
    EXPECT_EQ(panelText(UserInterfaceLayer::TagBoosterCount), "2");
    EXPECT_TRUE(ui_->isDoublesActive());
    ui_->showDoublesTip(0, 2.0f, 3, "boosters02.png");
    EXPECT_EQ(ui_->getPanel()->getChildByTag(UserInterfaceLayer::TagBoosterImage), nullptr);
    EXPECT_EQ(panelText(UserInterfaceLayer::TagBoosterCount), "0");
    EXPECT_FALSE(ui_->isDoublesActive());
}

// The first record of 10000 coins covers 25 x 20 = 500, so the spin starts; the balance then drops
// before the check whether play may go on.
TEST_F(ScreenFixture, RefusedSpinOpensCoinsPanelAndOkLowersTheBet) {
    writeProbability(20);
    record("10000");
    build();
    ASSERT_EQ(panelText(UserInterfaceLayer::TagBets), "20");
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    // The server's record says 300 coins: 25 lines at 20 are not covered.
    record("300");
    EXPECT_FALSE(ui_->inspectorPlayEnable());
    EXPECT_EQ(game_.count("messageTip 1"), 1);
    ui_->showPlayerDataInfo();
    ui_->turnFinished();
    EXPECT_TRUE(ui_->isSpinning()) << "buttons stay off while the balance is short";

    // This is the reply the panel's OK button sends. It closes the panel, lowers the bet and
    // unlocks the buttons.
    ui_->messageTipForCoinsNotEngouht();
    EXPECT_EQ(game_.count("exitMessageTip"), 1);
    EXPECT_FALSE(ui_->isSpinning());
    // 300 over 25 lines is 12 a line: the highest step not above it is 10.
    EXPECT_EQ(panelText(UserInterfaceLayer::TagBets), "10");
    // 25 lines at 10 cost 250, which 300 covers, while the 500 for a bet of 20 would not fit.
    EXPECT_EQ(panelText(UserInterfaceLayer::TagTotalBets), "250");
}

// The end of the turn does not unlock the buttons while a level-up is being shown. They come back
// with messageTipReturnGame(), the reply of the closed panel.
TEST_F(ScreenFixture, LevelUpPanelFollowsTheSpin) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    ui_->showUpgradeTip(2500, 7);
    ui_->turnFinished();
    EXPECT_EQ(game_.count("leaveUPMessageTip 7"), 1);
    EXPECT_TRUE(ui_->isSpinning());
    ui_->messageTipReturnGame();
    EXPECT_FALSE(ui_->isSpinning());
}

// An empty layout and an empty payline list must cost only one report. The handlers are called
// directly, and the line count chosen by linesMenuPress(3) has to survive the spin and the lights
// that follow.
TEST_F(ScreenFixture, ScreenBuildsWithoutLayoutKeysOrPaylines) {
    replaceContent("UIRecources.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
    replaceContent("Lines.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>lines</key>"
                   "<dict/></dict></plist>\n");
    record("1000");
    build();
    // The missing button section is the one thing reported to the player.
    ASSERT_EQ(h_.messages().size(), 1u);
    EXPECT_EQ(h_.messages()[0].title, "Assert error");
    EXPECT_NE(h_.messages()[0].message.find("LinesData"), std::string::npos);
    EXPECT_EQ(ui_->getLinesLayer()->getMenu()->getChildrenCount(), 0u);
    // Every button still answers where it was put (the layout origin).
    ui_->linesPlusBtnSelected();
    ui_->betPlusBtnSelected();
    ui_->linesMenuPress(3);
    ui_->spinBtnSelected();
    ui_->turnFinished();
    ui_->lightWhenWinCoins();
    ui_->lightWhenExperenceChange();
    // Two seconds pass so that timed work started by the calls above runs before the check.
    h_.step(2.0f);
    EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "3");
}

// The scene is put together by hand with the controller as its only child. The problem is reported
// in a box, and the panel still comes up with its 25 lines.
TEST_F(ScreenFixture, ScreenOutsideASlotMachineSceneShowsTheAssertBox) {
    record("1000");
    engine::Scene* scene = engine::Scene::create();
    ui_ = UserInterfaceController::create();
    scene->addChild(ui_);
    ui_->init(&game_);
    h_.run(scene);
    ASSERT_FALSE(h_.messages().empty());
    EXPECT_EQ(h_.messages()[0].title, "Assert error");
    EXPECT_EQ(panelText(UserInterfaceLayer::LayerTagUINumberLines), "25");
}
