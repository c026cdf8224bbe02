/*
 * Launches the real AppDelegate on the test harness and follows it through logo, login, lobby,
 * loading and machine scenes, checking what is shown, played, stored, logged and requested. A test
 * first chooses its server with serveContent or serveNothing, because both store the address the
 * program will use, and then calls launch. Scene time moves through h_.step and h_.frames, and a
 * scene change needs a frame before the new scene can be found. The fixture holds the app, the
 * scripted server, the sound recorder and the reminder list, so tests can inspect them after
 * driving the program.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/LoginScene.h"
#include "account/MainScene.h"
#include "account/PlayerData.h"
#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/LogoScene.h"
#include "app/SceneControl.h"
#include "content/DLMRQueue.h"
#include "engine/2d/Scene.h"
#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "support/Harness.h"
#include "host/DesktopHost.h"
#include "support/ScriptedServer.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessage.h"

namespace {

// The desktop host with the reminder recorded instead of logged.
class RecordingHost : public host::DesktopHost {
  public:
    // The list is borrowed, not owned. It belongs to the fixture, which removes this host in
    // TearDown before its own fields are destroyed.
    explicit RecordingHost(std::vector<int>* reminders) : reminders_(reminders) {}
    void localNotification(int seconds) override { reminders_->push_back(seconds); }

  private:
    std::vector<int>* reminders_;
};

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

class SceneFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bridge takes ownership of the host, while the sound player gets a bare pointer to a
        // fixture field, so that pointer must be cleared before the fixture goes.
        host::HostBridge::install(std::make_unique<RecordingHost>(&reminders_));
        engine::SoundPlayer::setInstance(&sound_);
    }
    void TearDown() override {
        // The order matters: the app goes first, then the director's scenes, and the recorder and
        // the host stay installed until both are done, so teardown code can still reach them.
        app_.reset();
        engine::Director::getInstance()->reset();
        engine::SoundPlayer::setInstance(nullptr);
        host::HostBridge::reset();
    }

    // A game server that serves the URL table and a machine list of two machines.
    void serveContent() {
        // The server has to exist before the table is written, since the links in it are built
        // from the address it reports. A second call replaces the earlier server, and the stored
        // base URL then points to the new one.
        server_ = std::make_unique<testsupport::ScriptedServer>();
        std::string base = server_->url();
        server_->on(
            "/kestrel/SlotMachine/UrlWithResourceForAndroid.plist",
            testsupport::ScriptedServer::reply(200,
                                               plist("<key>download_resource_url</key><string>" + base +
                                                     "/icons/</string>"
                                                     "<key>url_mapfolder_nosuffix</key><string>" +
                                                     base +
                                                     "/maps/MapResource_</string>"
                                                     "<key>url_maplist</key><string>" +
                                                     base + "/maps/MapList.plist</string>"),
                                               "application/xml"));
        // Machine 2 has two resources and unlock level 4, machine 3 has one resource and level 8.
        // The logo test looks for these values in the parsed table.
        server_->on("/maps/MapList.plist",
                    testsupport::ScriptedServer::reply(
                        200,
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>FolderNames</key><array><string>2</string><string>3</string></array>"
                        "<key>2</key><dict><key>FolderName</key><string>MapResource_2</string>"
                        "<key>ResourceNames</key><array><string>a.png</string><string>b.png</string></array>"
                        "<key>UnlockNeedLevel</key><string>4</string></dict>"
                        "<key>3</key><dict><key>FolderName</key><string>MapResource_3</string>"
                        "<key>ResourceNames</key><array><string>c.png</string></array>"
                        "<key>UnlockNeedLevel</key><string>8</string></dict>"
                        "</dict></plist>",
                        "application/xml"));
        engine::UserDefault::shared().setStringForKey("ServerBaseURL", base);
    }
    // An address where nothing listens.
    void serveNothing() {
        // Borrowing the address of a server that is then stopped gives a well-formed URL with no
        // one behind it. server_ is not set here, so tableFetches must not be called unless
        // serveContent has run.
        testsupport::ScriptedServer closed;
        std::string url = closed.url();
        closed.stop();
        engine::UserDefault::shared().setStringForKey("ServerBaseURL", url);
    }
    void launch() {
        app_ = std::make_unique<AppDelegate>();
        // A failed ASSERT in a helper leaves just the helper. The test itself carries on with the
        // failure recorded.
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
    }
    template <typename T>
    T* layerOfRunningScene() const {
        // Looks at the direct children of the running scene and returns the first of type T. A
        // null result can also mean that no scene is running.
        engine::Scene* scene = h_.scene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }
    bool storedNetworkFail() const {
        // Reads the settings file back from disk instead of asking UserDefault, so a flag that was
        // set but not flushed is caught. A missing file records a failure and returns false.
        engine::RefPtr<engine::Dictionary> saved = engine::Plist::readDictionary(h_.settingsPath());
        EXPECT_TRUE(saved) << "the settings were not flushed";
        return saved && saved->boolForKey("NetWork Fail");
    }
    // Requests for the URL table and the machine list (the server-configuration
    // refresh sends its own requests beside them).
    size_t tableFetches() const {
        // Each match adds 1, so one complete fetch of table and machine list counts 2.
        size_t n = 0;
        for (const auto& seen : server_->seen()) {
            n += seen.path.find("UrlWithResourceForAndroid") != std::string::npos ||
                 seen.path.find("MapList.plist") != std::string::npos;
        }
        return n;
    }
    bool boxShown(const std::string& title) const {
        for (const auto& m : h_.messages()) {
            if (m.title == title) return true;
        }
        return false;
    }

    // Fields are destroyed in reverse order, so the harness, declared first, outlives the others.
    harness::Harness h_;
    engine::RecordingSoundPlayer sound_;
    std::vector<int> reminders_;
    std::unique_ptr<testsupport::ScriptedServer> server_;
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(SceneFlowTest, LaunchSetsTheScreenAndShowsTheLogo) {
    serveNothing();
    launch();
    engine::Director* d = h_.director();
    EXPECT_EQ(d->getDesignResolutionSize(), engine::Size(480, 320));
    EXPECT_EQ(d->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 2.0f);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
    ASSERT_NE(layerOfRunningScene<LogoScene>(), nullptr);
    engine::Node* logo = layerOfRunningScene<LogoScene>()->getChildByTag(2);
    ASSERT_NE(logo, nullptr);
    // The logo is centred across the 480 wide screen and sits at 0.6 of the height, 320 x 0.6 =
    // 192. It is still fully transparent because no time has been stepped since launch.
    EXPECT_EQ(logo->getPosition(), engine::Point(240, 192));
    EXPECT_EQ(logo->getOpacity(), 0);
}

TEST_F(SceneFlowTest, LogoGoesToLoginOnlyAfterTheTableIsFetchedAndTheLogoHasLeft) {
    serveContent();
    launch();
    // The two steps bracket the end of the entry animation: nothing is requested at 0.75 s, and by
    // 0.85 s both files are fetched and parsed.
    h_.step(0.75f);
    EXPECT_EQ(tableFetches(), 0u) << "the table is fetched when the entry animation ends";
    h_.step(0.1f);
    EXPECT_EQ(tableFetches(), 2u);
    EXPECT_FALSE(storedNetworkFail());
    EXPECT_EQ(DLMRQueue::shareDefault()->getResourceTable().size(), 2u);
    EXPECT_EQ(DLMRQueue::shareDefault()->getResourceTable()[0].resourceCount, 2);
    EXPECT_EQ(DLMRQueue::shareDefault()->getResourceTable()[1].unlockNeedLevel, "8");

    // At 1.55 s the logo is still there, and at 1.75 s login has replaced it. Music is started in
    // between so that the silence afterwards proves login stopped it.
    h_.step(0.7f);
    EXPECT_NE(layerOfRunningScene<LogoScene>(), nullptr) << "the logo is still leaving";
    sound_.playBackgroundMusic("theme.ogg");
    h_.step(0.2f);
    EXPECT_NE(layerOfRunningScene<LoginScene>(), nullptr);
    EXPECT_FALSE(sound_.isBackgroundMusicPlaying()) << "the login scene starts without music";
}

TEST_F(SceneFlowTest, WithoutServerTheLogoStaysAndTheFlagIsStored) {
    serveNothing();
    launch();
    // Five seconds is far beyond the 1.75 s a successful start takes, so a logo that is still
    // here, fully opaque, is being held back by the failed fetch.
    h_.step(5.0f);
    LogoScene* logo = layerOfRunningScene<LogoScene>();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getChildByTag(2)->getOpacity(), 255);
    EXPECT_TRUE(storedNetworkFail());
    EXPECT_TRUE(boxShown("Can't connect to the server, please check your network connection !"));

    // Back and forth with the server still away: nothing changes, the music stays paused.
    sound_.clear();
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    h_.step(0.5f);
    EXPECT_EQ(layerOfRunningScene<LogoScene>(), logo);
    EXPECT_TRUE(storedNetworkFail());
    // The recorder was cleared before the round trip, so the loop judges only the calls made since
    // then.
    for (const auto& call : sound_.calls()) EXPECT_NE(call.op, engine::RecordingSoundPlayer::Op::ResumeMusic);

    // Back with the server up: the table is fetched and the start begins again on a new logo.
    serveContent();
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    // The flag is already cleared on disk when the foreground call returns, but the new logo scene
    // takes over in the next frame.
    EXPECT_FALSE(storedNetworkFail());
    h_.frames(1);
    LogoScene* again = layerOfRunningScene<LogoScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, logo);
    h_.step(2.5f);
    EXPECT_NE(layerOfRunningScene<LoginScene>(), nullptr);
}

TEST_F(SceneFlowTest, LoadingSceneShowsSixSecondsThenTheMachine) {
    serveNothing();
    launch();
    SceneControl::shareScene()->goLoadingScene(3);
    h_.frames(1);
    ASSERT_NE(layerOfRunningScene<LoadingScene>(), nullptr);
    // The steps add up to 5.9 s and then 6.05 s, one on each side of the six second limit.
    h_.step(5.9f);
    EXPECT_NE(layerOfRunningScene<LoadingScene>(), nullptr);
    h_.step(0.15f);
    GameScene* game = layerOfRunningScene<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameScene::shareDefault(), game);
    EXPECT_EQ(game->getCurMapLevel(), 3);

    // Back key: the lobby, with the effect and the music stopped.
    sound_.playBackgroundMusic("machine.ogg");
    // Forgets the call that started the machine's music, so playedFiles holds just what the back
    // key caused.
    sound_.clear();
    h_.backKey();
    h_.frames(1);
    EXPECT_EQ(h_.scene()->getTag(), MainScene::kSceneTag);
    EXPECT_NE(h_.find({MainScene::kLayerTag}), nullptr);
    EXPECT_EQ(sound_.playedFiles(), std::vector<std::string>{"lobby.ogg"});
    EXPECT_FALSE(sound_.isBackgroundMusicPlaying());
    // The pool may still hold references to the outgoing scene, so it is drained before checking
    // that the shared pointer is gone.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(GameScene::shareDefault(), nullptr) << "the machine's scene is gone with its shared pointer";
}

TEST_F(SceneFlowTest, BackgroundFromTheLobbySchedulesTheBonusReminderOnly) {
    serveNothing();
    launch();
    // First round trip from the logo: the director pauses and resumes, but without a lobby there
    // is no bonus time to remind of.
    app_->applicationDidEnterBackground();
    EXPECT_TRUE(h_.director()->isPaused());
    EXPECT_TRUE(reminders_.empty());
    app_->applicationWillEnterForeground();
    EXPECT_FALSE(h_.director()->isPaused());

    SceneControl::shareScene()->goMainScene();
    h_.frames(1);
    auto* lobby = dynamic_cast<MainScene*>(h_.find({MainScene::kLayerTag}));
    ASSERT_NE(lobby, nullptr);
    // The fraction shows that the seconds are cut off, not rounded: 3599.9 becomes 3599, not 3600.
    lobby->setBonusRemainTime(3599.9f);
    sound_.playBackgroundMusic("lobby-theme.ogg");
    sound_.clear();
    app_->applicationDidEnterBackground();
    EXPECT_EQ(reminders_, std::vector<int>{3599});
    ASSERT_FALSE(sound_.calls().empty());
    EXPECT_EQ(sound_.calls().back().op, engine::RecordingSoundPlayer::Op::PauseMusic);
    EXPECT_TRUE(h_.logContains("当前还剩下3599秒领取奖励"));
}

TEST_F(SceneFlowTest, BackKeyTwiceOpensOneDialogWhoseAnswersCloseOrQuit) {
    serveNothing();
    launch();
    h_.backKey();
    h_.backKey();
    LogoScene* logo = layerOfRunningScene<LogoScene>();
    ASSERT_NE(logo, nullptr);
    int dialogs = 0;
    // The comparison adds 0 or 1 per child, so a second dialog opened by the second key press
    // would make the sum 2.
    for (engine::Node* child : logo->getChildren()) dialogs += child->getTag() == ExitMessage::kDialogTag;
    EXPECT_EQ(dialogs, 1);
    engine::Node* dialog = logo->getChildByTag(ExitMessage::kDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), ExitMessage::kDialogZOrder);

    // Cancel at layout (622, 355): the dialog goes, the game stays.
    h_.tap(295, 145.5f);
    EXPECT_EQ(logo->getChildByTag(ExitMessage::kDialogTag), nullptr);
    EXPECT_TRUE(h_.logContains("backClick"));
    EXPECT_FALSE(h_.director()->isEnded());

    // OK at layout (400, 355): the program ends.
    h_.backKey();
    // The dialog must open again after Cancel, so the guard against a second one may not outlast
    // the first.
    ASSERT_NE(logo->getChildByTag(ExitMessage::kDialogTag), nullptr);
    // Taps use design coordinates, which are the layout ones less (32, 64) and halved: (400 - 32)
    // / 2 = 184 and (355 - 64) / 2 = 145.5. Cancel at 622 gives 295 in the same way.
    h_.tap(184, 145.5f);
    EXPECT_EQ(logo->getChildByTag(ExitMessage::kDialogTag), nullptr);
    EXPECT_TRUE(h_.logContains("exitClick"));
    EXPECT_TRUE(h_.logContains("返回按键,退出游戏"));
    EXPECT_TRUE(h_.director()->isEnded());
}

TEST_F(SceneFlowTest, ForegroundInTheLobbyRefreshesThePlayerUnlessTheStoreIsOpen) {
    serveContent();
    launch();
    SceneControl::shareScene()->goMainScene();
    h_.frames(1);
    auto* lobby = dynamic_cast<MainScene*>(h_.find({MainScene::kLayerTag}));
    ASSERT_NE(lobby, nullptr);
    // The lobby's own refresh on opening ends first.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lobby->getWaitingView() == nullptr; }));
    auto commits = [&] {
        size_t n = 0;
        for (const auto& seen : server_->seen()) n += seen.path == PlayerData::kUpdatePath;
        return n;
    };
    // Opening the lobby may already have sent commits, so later checks compare with this count
    // instead of zero.
    const size_t opening = commits();

    // With the store marked open, the same round trip must not bring up the waiting view.
    PlayerData::sharePlayerData()->setIsShopLayer(true);
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    EXPECT_EQ(lobby->getWaitingView(), nullptr);

    PlayerData::sharePlayerData()->setIsShopLayer(false);
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    ASSERT_NE(lobby->getWaitingView(), nullptr);
    EXPECT_EQ(lobby->getWaitingView()->getZOrder(), MainScene::kWaitingViewZOrder);
    bool committed = false;
    // Waits up to 500 x 10 ms, about 5 s, for the commit. The loop sleeps without stepping the
    // game, so the request has to go out without further frames.
    for (int i = 0; i < 500 && !committed; ++i) {
        committed = commits() > opening;
        if (!committed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(committed);
    // Whatever the answer, it takes the waiting view away again.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return lobby->getWaitingView() == nullptr; }));
}

TEST_F(SceneFlowTest, ASecondSharedInstanceDoesNotReplaceTheFirst) {
    serveNothing();
    launch();
    SceneControl* first = SceneControl::shareScene();
    ASSERT_NE(first, nullptr);
    {
        // The block ends the second instance's life before the next check, so its destructor must
        // not clear a shared pointer that belongs to the first.
        engine::RefPtr<SceneControl> second = engine::RefPtr<SceneControl>::adopt(new SceneControl());
        EXPECT_EQ(SceneControl::shareScene(), first);
    }
    EXPECT_EQ(SceneControl::shareScene(), first);

    engine::RefPtr<GameScene> game = engine::RefPtr<GameScene>::adopt(new GameScene());
    game->init(2);
    {
        engine::RefPtr<GameScene> other = engine::RefPtr<GameScene>::adopt(new GameScene());
        // Initialising another scene with machine 5 must leave the shared one, and its level 2, as
        // they were.
        other->init(5);
        EXPECT_EQ(GameScene::shareDefault(), game.get());
    }
    EXPECT_EQ(GameScene::shareDefault()->getCurMapLevel(), 2);
    game.reset();
    // Clearing the messages first means that the one box counted below comes from the shareDefault
    // call on the next line.
    h_.clearMessages();
    EXPECT_EQ(GameScene::shareDefault(), nullptr);
    ASSERT_EQ(h_.messages().size(), 1u);
    EXPECT_EQ(h_.messages()[0].title, "Assert error");
    EXPECT_EQ(h_.messages()[0].message, "jni/../../Classes/GameScene function:shareDefault line:67");

    // The shared SceneControl goes away with the app delegate, so asking for it now gives null and
    // its own assert box. TearDown resets app_ again, which does nothing on an empty pointer.
    app_.reset();
    h_.clearMessages();
    EXPECT_EQ(SceneControl::shareScene(), nullptr);
    ASSERT_EQ(h_.messages().size(), 1u);
    EXPECT_EQ(h_.messages()[0].message, "jni/../../Classes/SceneControl function:shareScene line:38");
}

TEST_F(SceneFlowTest, ReplacingASceneStripsTheOutgoingOne) {
    serveNothing();
    launch();
    // The RefPtr keeps the outgoing scene alive after it is replaced, so its children can still be
    // counted.
    engine::RefPtr<engine::Scene> logoScene = h_.scene();
    ASSERT_GT(logoScene->getChildrenCount(), 0u);
    SceneControl::shareScene()->goLoginScene();
    // The children are already gone when goLoginScene returns, one frame before the login layer is
    // looked for.
    EXPECT_EQ(logoScene->getChildrenCount(), 0u);
    h_.frames(1);
    EXPECT_NE(layerOfRunningScene<LoginScene>(), nullptr);
}

}  // namespace
