/*
 * Runs spins of the GameInfo screen against a scripted server and checks the request body, what
 * the reels stop on and the balance kept in the player record. A test scripts the reply first,
 * then enters a machine, because the spin sends its request at once. From there it either calls
 * startTurn and handleResult with a hand-made window, which fixes the win, or presses the spin
 * button and waits for the reels to rest. The remaining tests cover level-up, the tagged panels,
 * fallback content and a reply that arrives after the screen has gone.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "support/SpinFixture.h"
#include "app/MusicManager.h"
#include "app/SceneControl.h"
#include "bonus/SmallGames.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "screen/MessageTip.h"
#include "screen/UserInterfaceController.h"
#include "slot/IconObject.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

namespace {

using testsupport::ScriptedServer;

const char* const kSpinPath = "/kestrel/SlotMachine/gameprocess_.php";
// The booster tests rely on these counts: two x3, no x5 and one x2. The balance of 1000 is what
// must still be there after a reply that carries no usable record.
const char* const kRecord =
    "\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3,\"user_threetimes\":2,"
    "\"user_fivetimes\":0,\"user_multipleTimes\":1,\"user_levelUpReward\":0";

// Builds a reply from the verdict code and a balance. The money travels as text, so "1234.50" can
// be compared with the record character for character.
std::string reply(const std::string& result, const std::string& money = "1234.50") {
    return "{\"result\":\"" + result + "\",\"userinfo\":{\"user_name\":\"ann\",\"user_totalMoney\":\"" +
           money + "\",\"user_grade\":3,\"user_levelUpReward\":0}}";
}

// Adds a scripted server, a signed-in player and a fixed list of draws to the spin fixture. The
// base set-up runs first because the other steps build on it.
class GameInfoTest : public SpinFixture {
  protected:
    void SetUp() override {
        SpinFixture::SetUp();
        useServer(server_.url());
        signIn(kRecord);
        useDraws({7, 91, 23, 55, 3, 68, 12, 40, 99, 31, 76, 18, 64, 5, 87, 49});
    }

    // Machine 2 with the packaged tables except that three 9s pay 5 and three 10s pay 2.5.
    void writeHalfPayMachine() {
        // Must run before enterMachine(2), so that the machine finds its own folder. The score
        // table is edited in memory and written to that folder, which leaves the packaged table
        // unchanged for other tests.
        const std::string dir = h_.dataDir() + "MapResource/MapResource_2";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(h_.dataDir() + "MapResource/Probability.plist",
                                   dir + "/Probability.plist");
        engine::RefPtr<engine::Dictionary> score =
            engine::Plist::readDictionary(std::string(SLOT_BINARY_DIR) + "/content/package/MapScore.plist");
        ASSERT_TRUE(score);
        // Entry 0 of the pay list is the multiple for three of a kind, so longer runs keep their
        // packaged pays.
        auto setFirst = [&](const char* key, const char* multiple) {
            auto* pays = score->dictionaryForKey(key)->arrayForKey("multipleArrayForApearNum");
            pays->replaceObjectAtIndex(0, engine::String::create(multiple));
        };
        setFirst("Icon_9", "5");
        setFirst("Icon_10", "2.5");
        ASSERT_TRUE(engine::Plist::writeFile(score.get(), dir + "/MapScore.plist"));
    }

    // Sets lines and stake as player input but starts nothing; startTurn and handleResult must
    // follow. The total stake is lines times bet, so 3 lines at 4 cost 12.
    void play(GameInfo* game, int lines, float bet) {
        UserInterfaceController* ui = game->getUIController();
        ui->getInputData()->setLines(lines);
        ui->getInputData()->setBets(bet);
        ui->getLinesRulesData()->addLinesRules(lines);
    }

    IconManager* icons(GameInfo* game) { return game->getGameResultController()->getIconManager(); }

    // Waits until at least one request has arrived, then returns the newest body. If none came,
    // the empty string makes the caller's comparison fail instead of calling back() on an empty
    // list. The booster test, which spins twice, waits for its second request itself.
    std::string lastSpinBody() {
        EXPECT_TRUE(server_.waitForRequests(1, testsupport::kPatience));
        auto seen = server_.seen();
        return seen.empty() ? std::string() : seen.back().body;
    }

    bool reelsAtRest(GameInfo* game) {
        TurnAnimation* reels = game->GetTurnAnimation();
        return runUntil([reels] { return !reels->isSpinning(); });
    }

    // The test framework builds a new fixture for each test, so the list of seen requests starts
    // empty every time.
    ScriptedServer server_;
};

TEST_F(GameInfoTest, BoostedWinIsReportedWithItsFieldsInOrder) {
    writeHalfPayMachine();
    server_.on(kSpinPath, ScriptedServer::reply(200, reply("3")));
    GameInfo* game = enterMachine(2);
    ASSERT_NE(nullptr, game);
    game->goBooster(3, "boosters02.png");
    play(game, 3, 4.0f);
    game->startTurn();
    // Top row three 9s (pays 5), bottom row three 10s (pays 2.5), middle row nothing.
    game->handleResult(window({{Icon9, Icon1, Icon10},
                               {Icon9, Icon2, Icon10},
                               {Icon9, Icon3, Icon10},
                               {Icon4, Icon5, Icon6},
                               {Icon7, Icon8, Icon2}},
                              icons(game)));
    // Both line pays are multiplied by the bet and the booster: (5 + 2.5) x 4 x 3 = 90. Cutting
    // 2.5 down to 2 would give 84, so this also guards the fraction.
    EXPECT_FLOAT_EQ(90.0f, game->getTotalWin());
    // The whole body is compared, which pins field order and the six decimals as well as the
    // values.
    EXPECT_EQ(
        "username=ann&originMoney=1000&winChip=90.000000&spendChip=12.000000&timesType=1&bonusNum=0&"
        "scatterNum=0&lineNum=3&bets=4.000000&mapLevel=2&winMultipleTimes=0&levelUpReward=0.000000",
        lastSpinBody());
}

TEST_F(GameInfoTest, BoosterWithoutCountIsNotAppliedAndFallsBackToDouble) {
    writeHalfPayMachine();
    server_.on(kSpinPath, ScriptedServer::reply(200, reply("3")));
    GameInfo* game = enterMachine(2);
    game->goBooster(5, "boosters03.png");
    // No x5 booster owned: the selection falls back to x2 at once.
    EXPECT_EQ(0, game->getBoosterType());
    UserInterfaceController* ui = game->getUIController();
    EXPECT_EQ("boosters01.png", ui->getBoosterImage());
    EXPECT_EQ(1, ui->getBoosterCount());
    play(game, 3, 4.0f);
    game->startTurn();
    game->handleResult(window({{Icon9, Icon1, Icon4},
                               {Icon9, Icon2, Icon5},
                               {Icon9, Icon3, Icon6},
                               {Icon4, Icon5, Icon6},
                               {Icon7, Icon8, Icon2}},
                              icons(game)));
    // x2 is owned once: 5 x 4 x 2.
    EXPECT_NE(std::string::npos, lastSpinBody().find("winChip=40.000000&spendChip=12.000000&timesType=4&"));

    // With no booster of any kind the spin is not multiplied.
    signIn("\"user_multipleTimes\":0");
    // Asks for the doubling again now that the record holds no x2. The win below is therefore the
    // plain 5 x 4 = 20, with timesType 0 instead of 4.
    game->doubleNumber();
    game->startTurn();
    game->handleResult(window({{Icon9, Icon1, Icon4},
                               {Icon9, Icon2, Icon5},
                               {Icon9, Icon3, Icon6},
                               {Icon4, Icon5, Icon6},
                               {Icon7, Icon8, Icon2}},
                              icons(game)));
    // The first spin already left one request, so waiting for one would return at once and could
    // miss this spin's body.
    ASSERT_TRUE(server_.waitForRequests(2, testsupport::kPatience));
    EXPECT_NE(std::string::npos,
              server_.seen()[1].body.find("winChip=20.000000&spendChip=12.000000&timesType=0&"));
}

TEST_F(GameInfoTest, FourScattersReportTheirCountAndTenFreePlays) {
    server_.on(kSpinPath, ScriptedServer::reply(200, reply("3")));
    GameInfo* game = enterMachine(1);
    play(game, 25, 1.0f);
    game->startTurn();
    // The scatters lie on reels one to four in rows 1, 2, 3 and 1, so the count of four cannot
    // come from one straight row.
    game->handleResult(window({{IconScatter, Icon1, Icon4},
                               {Icon2, IconScatter, Icon5},
                               {Icon3, Icon6, IconScatter},
                               {IconScatter, Icon5, Icon7},
                               {Icon7, Icon8, Icon2}},
                              icons(game)));
    std::string body = lastSpinBody();
    EXPECT_NE(std::string::npos, body.find("&scatterNum=4&")) << body;
    EXPECT_NE(std::string::npos, body.find("&winMultipleTimes=10&")) << body;
    EXPECT_NE(std::string::npos, body.find("&bonusNum=0&")) << body;
    EXPECT_TRUE(game->getUIController()->isDoublesReelTriggered());
}

// Every answer but an accepted one stops the reels on filler and keeps the last balance.
TEST_F(GameInfoTest, ReplyTable) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        // True when the reels must stop on the window drawn for this spin, false when they must
        // stop on filler.
        bool shown;
        std::string money;  // the balance the record holds afterwards
        bool coinsPanel;
    };
    // The verdict and the balance are handled separately. A refused spin still takes over the
    // balance sent with it, as "990" shows for verdict 3. The old 1000 stays only where no record
    // can be used: text that is not JSON, a userinfo that is an array, or a failed transfer, whose
    // body is ignored even though it names a balance of 5.
    const std::vector<Case> cases = {
        {"accepted", 200, reply("2", "1234.50"), true, "1234.50", false},
        {"does not fit", 200, reply("3", "990"), false, "990", false},
        {"stake above balance", 200, reply("5", "3"), false, "3", true},
        {"win above bound", 200, reply("6", "995"), false, "995", false},
        {"other value", 200, reply("9", "996"), false, "996", false},
        {"not JSON", 200, "<html>busy</html>", false, "1000", false},
        {"no result", 200, "{\"userinfo\":{\"user_totalMoney\":\"997\"}}", false, "997", false},
        {"accepted, record of the wrong shape", 200, "{\"result\":\"2\",\"userinfo\":[1,2]}", false, "1000",
         false},
        {"failed transfer", 500, reply("2", "5"), false, "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case changed the balance, so each case starts again from the full record.
        signIn(kRecord);
        // The balance the screen shows before the spin; the server has the last word.
        if (c.coinsPanel) signIn("\"user_totalMoney\":\"3\"");
        server_.on(kSpinPath, ScriptedServer::reply(c.status, c.body));
        GameInfo* game = enterMachine(1);
        ASSERT_NE(nullptr, game);
        UserInterfaceController* ui = game->getUIController();
        TurnAnimation* reels = game->GetTurnAnimation();
        ui->getInputData()->setBets(1.0f);
        ui->spinBtnSelected();
        // The reels start on the press itself, even with a balance of 3; whether the stake is
        // covered is settled by the reply.
        EXPECT_TRUE(reels->isSpinning());
        ASSERT_TRUE(reelsAtRest(game));
        EXPECT_EQ(c.shown, reels->isShownStop());
        // Reels count from 1 in shownIconAt but from 0 in getResult, hence k - 1 below.
        for (int k = 1; k <= 5; ++k) {
            std::vector<IconNumber> shown = {reels->shownIconAt(k, 0), reels->shownIconAt(k, 1),
                                             reels->shownIconAt(k, 2)};
            if (c.shown) {
                EXPECT_EQ(reels->getResult()[k - 1], shown);
            }
        }
        EXPECT_EQ(c.money, player_->getPlayerInfo()->getTotalMoney());
        // The screen holds the money as a float, so the expected text is brought to the same
        // precision before comparing.
        EXPECT_FLOAT_EQ(static_cast<float>(std::atof(c.money.c_str())), ui->getShownMoney());
        // Compared in both directions: the panel must open for the uncovered stake and must not
        // open in the other cases. The null check comes first because there may be no tip at all.
        EXPECT_EQ(c.coinsPanel, game->getMessageTip() != nullptr &&
                                    game->getMessageTip()->getKind() == MessageTip::Kind::MoneyNotEnough);
        if (!c.coinsPanel) {
            EXPECT_FALSE(ui->isSpinning());
        }
    }
}

TEST_F(GameInfoTest, RefusedSpinWithThreeBonusSymbolsStartsNoBonusGame) {
    // The accepted pass is the control. It shows that this window does start the bonus game, so
    // its absence after verdict 3 is due to the refusal and not to the symbols.
    for (const char* result : {"3", "2"}) {
        SCOPED_TRACE(result);
        server_.on(kSpinPath, ScriptedServer::reply(200, reply(result)));
        GameInfo* game = enterMachine(1);
        play(game, 25, 1.0f);
        game->startTurn();
        game->handleResult(window({{Icon1, Icon4, Icon7},
                                   {Icon2, IconBonus, Icon5},
                                   {Icon3, IconBonus, Icon6},
                                   {Icon4, IconBonus, Icon7},
                                   {Icon7, Icon8, Icon2}},
                                  icons(game)));
        // The count is reported whatever the verdict, since the request goes out before the server
        // has answered.
        EXPECT_NE(std::string::npos, lastSpinBody().find("&bonusNum=3&"));
        ASSERT_TRUE(reelsAtRest(game));
        // Static lines, the bonus lighting and its finish are well within ten seconds.
        h_.step(10.0f);
        const bool accepted = std::string(result) == "2";
        EXPECT_EQ(accepted, game->getChildByTag(GameInfo::TagSmallGames) != nullptr);
        EXPECT_EQ(accepted, game->getGameResultController()->getSmallGameStarted());
    }
}

TEST_F(GameInfoTest, SessionLostSwitchesToTheLoginSceneWhileTheReelsSpin) {
    engine::RefPtr<SceneControl> control = SceneControl::create();
    server_.on(kSpinPath, ScriptedServer::reply(200, "{\"result\":\"1\"}"));
    GameInfo* game = enterMachine(1);
    // Holds a reference of its own, because the scene that owns the reels is replaced before they
    // are examined below.
    engine::RefPtr<TurnAnimation> reels(game->GetTurnAnimation());
    game->getUIController()->spinBtnSelected();
    // Once this holds, the game scene is gone and the raw game pointer must not be used again.
    ASSERT_TRUE(runUntil([this] { return GameScene::shareDefault() == nullptr; }));
    // The child list is tested for emptiness first, as front() on an empty list is undefined.
    engine::Node* layer = h_.scene()->getChildren().empty() ? nullptr : h_.scene()->getChildren().front();
    ASSERT_NE(nullptr, layer);
    EXPECT_STREQ("LoginScene", layer->getClassName());
    EXPECT_TRUE(reels->isSpinning());
    EXPECT_FALSE(reels->isStopRequested());
    EXPECT_EQ("1000", player_->getPlayerInfo()->getTotalMoney());
}

TEST_F(GameInfoTest, ReplyThatNeverComesSpinsUntilTheClientLimitThenFiller) {
    ScriptedServer::Reply never;
    never.never = true;
    server_.on(kSpinPath, never);
    // Set before the press so that it governs this request. The half-second check below has to
    // fall inside this limit, or the reels would already have been told to stop.
    engine::HttpClient::getInstance()->setTimeoutForRead(1);
    GameInfo* game = enterMachine(1);
    TurnAnimation* reels = game->GetTurnAnimation();
    game->getUIController()->spinBtnSelected();
    ASSERT_TRUE(server_.waitForRequests(1, testsupport::kPatience));
    // The predicate is never true, so this simply keeps the game running for the full 500 ms.
    runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(reels->isSpinning());
    EXPECT_FALSE(reels->isStopRequested());
    ASSERT_TRUE(reelsAtRest(game));
    EXPECT_FALSE(reels->isShownStop());
    EXPECT_EQ("1000", player_->getPlayerInfo()->getTotalMoney());
    server_.stop();
}

TEST_F(GameInfoTest, LevelUpStartsTheDownloadQueueOnEveryFourthLevelUpToSixty) {
    int starts = 0;
    GameInfo::setDownloadQueueStart([&starts] { ++starts; });
    GameInfo* game = enterMachine(1);
    struct Case {
        int level;
        bool starts;
    };
    // A start needs a multiple of four that is not above 60. So 4, 8 and 60 start the queue, 10
    // fails the first condition, 64 the second and 61 both.
    for (Case c :
         {Case{8, true}, Case{10, false}, Case{64, false}, Case{60, true}, Case{4, true}, Case{61, false}}) {
        starts = 0;
        game->leaveUPMessageTip(game->getUIController(), c.level, 2500.0f);
        EXPECT_EQ(c.starts ? 1 : 0, starts) << "level " << c.level;
        MessageTip* tip = game->getMessageTip();
        ASSERT_NE(nullptr, tip);
        EXPECT_EQ(tip, game->getChildByTag(GameInfo::TagMessageTip));
        EXPECT_EQ(12, tip->getZOrder());
        EXPECT_EQ(MessageTip::Kind::Upgrade, tip->getKind());
        // Checking the level on every pass proves that a new tip replaces the old one; keeping the
        // first panel would still show level 8.
        EXPECT_EQ(c.level, tip->getLevel());
        EXPECT_FLOAT_EQ(2500.0f, tip->getReward());
    }
    // One panel at a time.
    size_t tips = 0;
    // Each comparison adds 0 or 1. Six level-ups must leave a single panel, which getChildByTag
    // alone could not show.
    for (engine::Node* child : game->getChildren()) tips += child->getTag() == GameInfo::TagMessageTip;
    EXPECT_EQ(1u, tips);
}

TEST_F(GameInfoTest, PanelsOpenWithTheirTagsAndCloseAgain) {
    GameInfo* game = enterMachine(1);
    UserInterfaceController* ui = game->getUIController();
    game->enterShopLayer(ui);
    // The second call is deliberate: the count further down expects it to add no second shop.
    game->enterShopLayer(ui);
    game->enterWheelGame(ui);
    game->enterGameSetLayer(ui);
    game->enterGuestRegisterView(ui);
    game->messageTip(ui, MessageTipTypeMoneyNotEnough);
    struct Panel {
        int tag, z;
    };
    // Tags and depths are written as plain numbers, so renumbering them fails here. They are not
    // always equal: tag 12 lies at depth 13 and tag 11 at depth 12.
    for (Panel p : {Panel{9, 9}, Panel{10, 10}, Panel{12, 13}, Panel{14, 14}, Panel{11, 12}}) {
        engine::Node* panel = game->getChildByTag(p.tag);
        ASSERT_NE(nullptr, panel) << p.tag;
        EXPECT_EQ(p.z, panel->getZOrder()) << p.tag;
    }
    size_t shops = 0;
    for (engine::Node* child : game->getChildren()) shops += child->getTag() == GameInfo::TagShop;
    EXPECT_EQ(1u, shops);
    game->exitShopLayer();
    game->exitWheelGame();
    game->exitGameSetLayer();
    game->exitGuestRegisterView();
    game->exitMessageTip();
    for (int tag : {9, 10, 12, 14, 11}) EXPECT_EQ(nullptr, game->getChildByTag(tag)) << tag;
    // The screen: background, reels, controller.
    EXPECT_NE(nullptr, game->getChildByTag(GameInfo::TagBackground));
    EXPECT_EQ(game->GetTurnAnimation(), game->getChildByTag(GameInfo::TagTurnAnimation));
    EXPECT_EQ(game->getUIController(), game->getChildByTag(GameInfo::TagUIController));
}

TEST_F(GameInfoTest, MachinesWithoutSheetOrSoundListStillSpin) {
    server_.on(kSpinPath, ScriptedServer::reply(200, reply("2")));
    // Machine 4 holds only its probability file: sheet and sound list come from the package.
    const std::string dir = h_.dataDir() + "MapResource/MapResource_4";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(h_.dataDir() + "MapResource/Probability.plist", dir + "/Probability.plist");
    struct Case {
        const char* name;
        int machine;
        bool packageContent;
    };
    // The order matters, because each case takes more away and nothing is put back. The second
    // points the content root at an empty folder, and the third keeps that root and also deletes
    // the probability file.
    for (Case c : {Case{"package fallback", 4, true}, Case{"no content at all", 1, false},
                   Case{"no probability table either", 1, false}}) {
        SCOPED_TRACE(c.name);
        if (!c.packageContent) engine::FileUtils::setContentRoot(h_.dataDir() + "empty");
        // The case name is the switch here. Renaming the case without changing this text would
        // leave the file in place and repeat the second case.
        if (std::string(c.name) == "no probability table either") {
            std::filesystem::remove(h_.dataDir() + "MapResource/Probability.plist");
        }
        // Drops cached frames, so that a sheet loaded by an earlier case cannot hide a missing
        // one.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameInfo* game = enterMachine(c.machine);
        ASSERT_NE(nullptr, game);
        TurnAnimation* reels = game->GetTurnAnimation();
        EXPECT_EQ(c.packageContent, !MusicManager::soundForKey("COLUMNICONSTOP").empty());
        game->getUIController()->spinBtnSelected();
        ASSERT_TRUE(runUntil([reels] { return !reels->isSpinning(); }));
        EXPECT_TRUE(reels->isShownStop());
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(reels->getResult()[k - 1][1], reels->shownIconAt(k, 1));
        // Gives what follows the stop time to play out before the next case enters a machine.
        h_.step(8.0f);
    }
}

TEST_F(GameInfoTest, ReplyAfterLeavingTheMachineKeepsTheRecordAndTouchesNoReels) {
    // The delay holds the reply back long enough for the test to leave the machine while the
    // request is still open.
    server_.on(kSpinPath, [](const ScriptedServer::Seen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return ScriptedServer::reply(200, reply("2", "1111"));
    });
    GameInfo* game = enterMachine(1);
    game->getUIController()->spinBtnSelected();
    // Leaving earlier could mean that no request was under way, and the late reply would not be
    // tested.
    ASSERT_TRUE(server_.waitForRequests(1, testsupport::kPatience));
    h_.run(engine::Scene::create());
    ASSERT_EQ(nullptr, GameScene::shareDefault());
    // Only messages logged after the scene change should count against the late reply.
    h_.clearMessages();
    ASSERT_TRUE(runUntil([this] { return player_->getPlayerInfo()->getTotalMoney() == "1111"; }));
    // A few more frames give late callbacks a chance to run before the log is read.
    h_.frames(5);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(h_.messages().empty()) << h_.messages().front().message;
}

}  // namespace
