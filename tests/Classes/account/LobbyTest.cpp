// The lobby through real taps on the headless director: the timed bonus against
// a scripted server (exact bodies, odd records) and the reference server (real
// balances, the fifth claim, the machine strip, logout).
#include <fstream>

#include "support/LobbyFixture.h"
#include "account/GameSetLayer.h"
#include "account/LoginScene.h"
#include "app/GameScene.h"
#include "bonus/WheelGameLayer.h"
#include "content/SelectMap.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "screen/MessageTip.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfo.h"

namespace {

std::string normalImage(engine::MenuItem* item) {
    auto* image = item ? dynamic_cast<engine::MenuItemImage*>(item) : nullptr;
    auto* sprite = image ? dynamic_cast<engine::Sprite*>(image->getNormalImage()) : nullptr;
    return sprite ? sprite->getImageName() : "<none>";
}

class LobbyTest : public LobbyFixture {
  protected:
    // Taps the message's only button. The lobby stays blocked until this is done, so tests that
    // claim must call it before they go on.
    void closeMessage(MainScene* lobby) {
        MessageTip* tip = lobby->getMessageTip();
        ASSERT_NE(tip, nullptr);
        tapNode(onlyItem(tip->getChildByTag(MessageTip::TagMenu)));
    }
    // Samples three buttons of the main menu and returns false at the first disabled one.
    bool mainMenuEnabled(MainScene* lobby) {
        engine::Node* menu = lobby->getBackground()->getChildByTag(MainScene::TagMainMenu);
        for (int tag : {MainScene::BtnStore, MainScene::BtnSet, MainScene::BtnMoreGames}) {
            if (!static_cast<engine::MenuItem*>(menu->getChildByTag(tag))->isEnabled()) return false;
        }
        return true;
    }
};

TEST_F(LobbyTest, BonusButtonFollowsTheRecord) {
    struct Case {
        const char* members;
        bool available;
        const char* image;
        const char* shown;
        const char* afterOneSecond;
    };
    // The wait is 10800 seconds less user_BoundSecond: 10800 - 5000 = 5800 seconds, shown as
    // 01:36:40. The bonus opens only above the interval, so 10800 and even 10800.5 stay dark while
    // 10801 lights it. A negative or unreadable time counts as a full wait, and the image number
    // stays between 00 and 04 whatever the counter holds.
    const Case cases[] = {
        {"\"user_BoundSecond\":10800,\"user_bounscount\":\"0\"", false, "main_bonus00off.png", "00:00:00", nullptr},
        {"\"user_BoundSecond\":10800.5,\"user_bounscount\":\"1\"", false, "main_bonus00off.png", "00:00:00",
         nullptr},
        {"\"user_BoundSecond\":10801,\"user_bounscount\":\"1\"", true, "main_bonus01.png", "00:00:00", "00:00:00"},
        {"\"user_BoundSecond\":10000,\"user_bounscount\":\"3\"", false, "main_bonus02off.png", "00:13:20",
         "00:13:19"},
        {"\"user_BoundSecond\":5000,\"user_bounscount\":\"2\"", false, "main_bonus01off.png", "01:36:40",
         "01:36:39"},
        {"\"user_BoundSecond\":20000,\"user_bounscount\":\"9\"", true, "main_bonus04.png", "00:00:00", nullptr},
        {"\"user_BoundSecond\":-50,\"user_bounscount\":\"-3\"", false, "main_bonus00off.png", "03:00:00",
         "02:59:59"},
        {"\"user_BoundSecond\":1e30,\"user_bounscount\":\"x\"", true, "main_bonus01.png", "00:00:00", nullptr},
        {"\"user_BoundSecond\":\"soon\",\"user_bounscount\":\"2\"", false, "main_bonus01off.png", "03:00:00",
         nullptr},
    };
    for (const Case& c : cases) {
        // The old app has to go before the next is built; a plain assignment would construct the
        // new one while the old still existed.
        app_.reset();
        app_ = std::make_unique<AppDelegate>();
        serveScripted(record(c.members));
        MainScene* lobby = openLobby();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(lobby->isBonusAvailable(), c.available) << c.members;
        EXPECT_EQ(normalImage(bonusItem(lobby)), c.image) << c.members;
        EXPECT_EQ(bonusItem(lobby)->isEnabled(), c.available) << c.members;
        EXPECT_EQ(lobby->getBackground()->getChildByTag(MainScene::TagBonusAnimation) != nullptr, c.available)
            << c.members;
        EXPECT_EQ(labelText(lobby, MainScene::TagBonusTime), c.shown) << c.members;
        // Rows without a value skip the tick. The 10801 row shows that a finished countdown stays
        // at zero.
        if (c.afterOneSecond) {
            h_.step(1.0f);
            EXPECT_EQ(labelText(lobby, MainScene::TagBonusTime), c.afterOneSecond) << c.members;
        }
        // Every record leaves the lobby's own buttons working.
        EXPECT_FALSE(lobby->isBlocked());
        EXPECT_TRUE(mainMenuEnabled(lobby));
        // Replaces the lobby with an empty scene, so it is off the screen before the next round
        // destroys the app.
        h_.run(engine::Scene::create());
    }
}

TEST_F(LobbyTest, CountdownEndsInTheLitButtonAndSettingsRecomputeIt) {
    serveScripted(record("\"user_BoundSecond\":10000,\"user_bounscount\":\"1\""));
    MainScene* lobby = openLobby();
    // The record leaves 10800 - 10000 = 800 seconds; 100 seconds later 700 remain, which is
    // 00:11:40.
    h_.step(100.0f);
    EXPECT_EQ(labelText(lobby, MainScene::TagBonusTime), "00:11:40");
    h_.tap(465, 306);  // settings
    ASSERT_NE(lobby->getGameSet(), nullptr);
    EXPECT_TRUE(lobby->isBlocked());
    // The strip is hidden as well as the menu disabled while the settings are open, and both must
    // come back.
    EXPECT_FALSE(lobby->getSelectMap()->getScrollView()->isVisible());
    h_.tap(20, 20);  // outside the panel
    EXPECT_EQ(lobby->getGameSet(), nullptr);
    EXPECT_FALSE(lobby->isBlocked());
    EXPECT_TRUE(lobby->getSelectMap()->getScrollView()->isVisible());
    // Closing the settings works the wait out from the unchanged record again, so the label
    // returns to 800 seconds instead of going on from 700.
    EXPECT_EQ(labelText(lobby, MainScene::TagBonusTime), "00:13:20");
    EXPECT_TRUE(mainMenuEnabled(lobby));

    // The full 800 seconds are needed here because the count has just started over.
    h_.step(800.0f);
    EXPECT_TRUE(lobby->isBonusAvailable());
    EXPECT_TRUE(bonusItem(lobby)->isEnabled());
    EXPECT_EQ(normalImage(bonusItem(lobby)), "main_bonus01.png");
    EXPECT_EQ(lobby->getBonusRemainTime(), 0);
}

TEST_F(LobbyTest, ClaimQueuesTheBonusReportsItAndTheFifthOpensTheWheel) {
    struct Case {
        const char* counter;
        const char* next;
        bool chip;
    };
    // A counter of 4 makes this the fifth claim: the counter wraps to 0 and a chip is added. A
    // counter of 1 simply becomes 2.
    for (const Case c : {Case{"4", "0", true}, Case{"1", "2", false}}) {
        app_.reset();
        app_ = std::make_unique<AppDelegate>();
        const std::string before =
            record("\"user_BoundSecond\":20000,\"user_bounscount\":\"" + std::string(c.counter) + "\"");
        serveScripted(before);
        scripted_->on(MainScene::kBonusPath, testsupport::ScriptedServer::reply(200, "{\"result\":\"2\"}"));
        MainScene* lobby = openLobby();
        ASSERT_NE(lobby, nullptr);
        // Scripted only after the lobby has opened with the earlier record. It is the state after
        // the claim: 10000 + 700 = 10700 coins, and 11 chips if one was won.
        scripted_->on(PlayerData::kUpdatePath,
                      testsupport::ScriptedServer::reply(
                          200, record("\"user_BoundSecond\":0,\"user_totalMoney\":\"10700\",\"user_bounscount\":\"" +
                                      std::string(c.next) + "\",\"user_cherry\":\"" + (c.chip ? "11" : "10") +
                                      "\"")));
        // Opening the lobby may already have sent requests, so the checks below count from here.
        const size_t updates = seen(PlayerData::kUpdatePath);
        const size_t reports = seen(MainScene::kBonusReportPath);
        tapNode(bonusItem(lobby));
        EXPECT_TRUE(lobby->isBlocked());
        ASSERT_TRUE(settle([&] { return lobby->getMessageTip() && !lobby->getWaitingView(); })) << c.counter;
        EXPECT_EQ(lastBody(MainScene::kBonusPath), MainScene::kBonusBody);
        // The report is waited for separately, as the message can appear before it reaches the
        // server.
        ASSERT_TRUE(settle([&] { return seen(MainScene::kBonusReportPath) == reports + 1; }));
        EXPECT_EQ(lastBody(MainScene::kBonusReportPath),
                  std::string("UserName=Marina_77&OriMoney=10000&OriChips=10&Class=2&Chips=") + (c.chip ? "1" : "0") +
                      "&WinMoney=700.00");
        EXPECT_EQ(seen(PlayerData::kUpdatePath), updates + 1);
        // The update carries what was gained, 700 coins and perhaps one chip, and not the new
        // balance. The report above gives the old balance beside the gain.
        EXPECT_EQ(lastBody(PlayerData::kUpdatePath),
                  std::string("user_totalMoney=700.000000&user_bounscount=") + c.next + (c.chip ? "&user_cherry=1" : "") +
                      "&user_BoundSecond=0");
        EXPECT_EQ(lobby->getMessageTip()->getReward(), 700);
        EXPECT_EQ(labelText(lobby, MainScene::TagCoins), "10700");
        EXPECT_FALSE(bonusItem(lobby)->isEnabled());

        closeMessage(lobby);
        EXPECT_EQ(lobby->getMessageTip(), nullptr);
        // The wheel appears only once the message is closed, and it keeps the lobby blocked in its
        // turn.
        if (c.chip) {
            ASSERT_NE(lobby->getWheel(), nullptr);
            // The cast picks out the lobby's delegate base, so that pointers of the same type are
            // compared.
            EXPECT_EQ(lobby->getWheel()->getDelegate(), static_cast<WheelGameDelegate*>(lobby));
            EXPECT_TRUE(lobby->isBlocked());
            ASSERT_TRUE(settle([&] { return seen(PlayerData::kUpdatePath) == updates + 2; }));
            // After the wrap to 0, a second update moves the counter on to 1.
            EXPECT_EQ(lastBody(PlayerData::kUpdatePath), "user_bounscount=1");
            // Calls the delegate method directly to leave the wheel without playing it.
            lobby->exitWheelLayer();
            EXPECT_EQ(lobby->getWheel(), nullptr);
        } else {
            EXPECT_EQ(lobby->getWheel(), nullptr);
        }
        EXPECT_FALSE(lobby->isBlocked());
        // The new record has user_BoundSecond at 0, so a whole interval lies ahead.
        EXPECT_EQ(labelText(lobby, MainScene::TagBonusTime), "03:00:00");
        h_.run(engine::Scene::create());
        quiet();
    }
}

TEST_F(LobbyTest, AClaimThatIsNotGrantedUnblocksTheLobby) {
    // A grant needs both a good status and result 2. The first reply has the right body with
    // status 500, the second is no JSON, and the third has another code.
    const testsupport::ScriptedServer::Reply replies[] = {
        testsupport::ScriptedServer::reply(500, "{\"result\":\"2\"}"),
        testsupport::ScriptedServer::reply(200, "<html>busy</html>", "text/html"),
        testsupport::ScriptedServer::reply(200, "{\"result\":\"3\"}"),
    };
    for (const auto& reply : replies) {
        app_.reset();
        app_ = std::make_unique<AppDelegate>();
        serveScripted(record("\"user_BoundSecond\":20000,\"user_bounscount\":\"1\""));
        scripted_->on(MainScene::kBonusPath, reply);
        MainScene* lobby = openLobby();
        ASSERT_NE(lobby, nullptr);
        tapNode(bonusItem(lobby));
        ASSERT_TRUE(settle([&] { return !lobby->isBlocked() && !lobby->getWaitingView(); })) << reply.body;
        EXPECT_EQ(lobby->getMessageTip(), nullptr);
        // The bonus is still due, so the button must be ready for another try.
        EXPECT_TRUE(bonusItem(lobby)->isEnabled()) << reply.body;
        EXPECT_TRUE(mainMenuEnabled(lobby));
        EXPECT_EQ(seen(MainScene::kBonusReportPath), 0u) << "a claim not granted is not reported";
        h_.run(engine::Scene::create());
        quiet();
    }
}

TEST_F(LobbyTest, ClaimingOnTheReferenceServerRaisesTheBalanceByTheLevelsBonus) {
    signInGuest();
    // A skip or a fatal failure inside signInGuest returns only from that helper, so the test has
    // to stop itself.
    if (IsSkipped() || HasFatalFailure()) return;
    MainScene* lobby = openLobby();
    ASSERT_TRUE(lobby->isBonusAvailable());
    PlayerInfo* info = PlayerData::sharePlayerData()->getPlayerInfo();
    // Kept as a number before the tap, because the claim changes the same PlayerInfo object.
    const double before = std::atof(info->getTotalMoney().c_str());
    const float bonus = info->getBonusCoinsForCurLevel();
    ASSERT_GT(bonus, 0);
    tapNode(bonusItem(lobby));
    ASSERT_TRUE(settle([&] { return lobby->getMessageTip() && !lobby->getWaitingView(); }));
    EXPECT_DOUBLE_EQ(std::atof(info->getTotalMoney().c_str()), before + bonus);
    EXPECT_EQ(labelText(lobby, MainScene::TagCoins), info->getTotalMoney());
    EXPECT_EQ(info->getBounsCount(), 1);
    closeMessage(lobby);
    EXPECT_FALSE(lobby->isBlocked());
    EXPECT_FALSE(lobby->isBonusAvailable());
    // The server counts from its claim: the wait is (nearly) the whole interval.
    EXPECT_GT(lobby->getBonusRemainTime(), 10790);
    const std::string shown = labelText(lobby, MainScene::TagBonusTime);
    // Accepts exactly three hours or a time that has just begun to run: 02:59:57 starts with
    // "02:5".
    EXPECT_EQ(shown.substr(0, 4), shown == "03:00:00" ? "03:0" : "02:5");
    h_.step(1.0f);
    EXPECT_NE(labelText(lobby, MainScene::TagBonusTime), shown);
    // Taken too early, the button does nothing.
    tapNode(bonusItem(lobby));
    EXPECT_FALSE(lobby->isBlocked());
}

TEST_F(LobbyTest, TheFifthClaimWithTheServerClockSetForwardOpensTheWheel) {
    const std::string clock = h_.dataDir() + "clock-offset";
    signInGuest("--clock-offset-file " + clock);
    if (IsSkipped() || HasFatalFailure()) return;
    PlayerInfo* info = PlayerData::sharePlayerData()->getPlayerInfo();
    const int chips = info->getCherry();
    for (int claim = 1; claim <= 5; ++claim) {
        // Three hours (and a second) later the lobby is opened again, as on coming back from a machine.
        std::ofstream(clock) << (claim - 1) * 10802;
        MainScene* lobby = openLobby();
        ASSERT_TRUE(lobby->isBonusAvailable()) << "claim " << claim;
        tapNode(bonusItem(lobby));
        ASSERT_TRUE(settle([&] { return lobby->getMessageTip() && !lobby->getWaitingView(); })) << claim;
        closeMessage(lobby);
        // The wheel must stay away for the first four claims and come with the fifth.
        EXPECT_EQ(lobby->getWheel() != nullptr, claim == 5) << "claim " << claim;
    }
    // Lets requests still under way finish before the totals are read.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(info->getCherry(), chips + 1);
    // Five claims end at 1 and not 5, as the counter wraps to 0 and is then moved on by one.
    EXPECT_EQ(info->getBounsCount(), 1);
}

TEST_F(LobbyTest, MachineStripEntersOnlyPlayableMachinesAndTheBackKeyReturns) {
    signInGuest();
    if (IsSkipped() || HasFatalFailure()) return;
    MainScene* lobby = openLobby();
    SelectMap* strip = lobby->getSelectMap();
    ASSERT_EQ(strip->getPageCount(), 2);  // three machines: five buttons
    h_.step(1.5f);
    // Machine 2 unlocks at level 5: a tap on it enters nothing.
    EXPECT_NE(strip->getContainer()->getChildByTag(SelectMap::kLockTagBase + 2), nullptr);
    h_.tap(64 + 175, 92 + 63);
    h_.step(0.5f);
    // The local variable hides the fixture's lobby() method, hence the explicit this. The same
    // lobby must still be there.
    EXPECT_EQ(this->lobby(), lobby);

    h_.tap(64 + 58, 92 + 63);
    // Entering a machine takes more than one frame, so the test waits until the game scene exists.
    ASSERT_TRUE(settle([] { return GameScene::shareDefault() != nullptr; }, 30));
    GameScene* game = GameScene::shareDefault();
    EXPECT_EQ(game->getCurMapLevel(), 1);

    // The slot screen's settings open over it and close, leaving its buttons working.
    UserInterfaceController* ui = static_cast<GameInfo*>(game->GetGameInfo())->getUIController();
    tapNode(ui->getTopBar()->getMenu()->getChildByTag(UserInterfaceTopLayer::BtnSet));
    bool open = false;
    // Looks for the settings layer by its type among the children, and one match is enough to set
    // the flag.
    for (engine::Node* child : game->GetGameInfo()->getChildren()) open |= dynamic_cast<GameSetLayer*>(child) != nullptr;
    EXPECT_TRUE(open);
    h_.tap(20, 300);
    // The loop can only turn the flag on, so it has to be reset before the second search.
    open = false;
    for (engine::Node* child : game->GetGameInfo()->getChildren()) open |= dynamic_cast<GameSetLayer*>(child) != nullptr;
    EXPECT_FALSE(open);
    auto* spin = static_cast<engine::MenuItem*>(ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnSpin));
    EXPECT_TRUE(spin->isEnabled());

    h_.backKey();
    h_.frames(2);
    // Asks for the lobby afresh, because the local pointer dates from before the machine was
    // entered.
    ASSERT_NE(this->lobby(), nullptr);
    EXPECT_EQ(h_.scene()->getTag(), MainScene::kSceneTag);
}

TEST_F(LobbyTest, LogoutFromTheSettingsEndsOnTheLoginScene) {
    signInGuest();
    if (IsSkipped() || HasFatalFailure()) return;
    MainScene* lobby = openLobby();
    h_.tap(465, 306);
    ASSERT_NE(lobby->getGameSet(), nullptr);
    h_.tap(256, 115);
    // The scene may be missing or empty while it changes, so both are ruled out before its first
    // child is looked at.
    ASSERT_TRUE(settle([this] {
        engine::Scene* scene = h_.scene();
        return scene && !scene->getChildren().empty() && dynamic_cast<LoginScene*>(scene->getChildren()[0]);
    }));
    EXPECT_TRUE(PlayerData::sharePlayerData()->getPlayerInfo()->getLoggedOut());
    // The player data is shared and remains after the lobby has gone, so it must not keep pointing
    // to it.
    EXPECT_EQ(PlayerData::sharePlayerData()->getPlayerChangeDelegate(), nullptr);
}

}  // namespace
