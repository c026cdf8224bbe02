/*
 * Plays machine 1 against a running reference server, advancing frames through the harness while
 * replies arrive over real sockets. The server comes first, because its address has to be in the
 * user defaults before the application launches; sign-in, the loading scene and the spins follow
 * in that order. After a win the test compares the wins label, the blinking lines and finally the
 * shown balance, which it checks against a separate login request of its own.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <thread>

#include "GameEntry.h"
#include "PlayMachine.h"
#include "ScriptRunner.h"
#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/DeviceInfo.h"
#include "app/GameScene.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/ui/Menu.h"
#include "support/Harness.h"
#include "screen/LinesLayer.h"
#include "screen/ScreenNumberText.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfo.h"
#include "support/ReferenceServer.h"
#include "support/Patience.h"

#ifndef SLOT_SERVER_EXE
#define SLOT_SERVER_EXE ""
#endif

namespace {

// Frames of 1/60 s while real time passes (replies come from a real socket).
bool pumpUntil(harness::Harness& h, const std::function<bool()>& done,
               double seconds = testsupport::kPatience.count()) {
    return h.framesUntil(done, seconds);
}

std::string text(engine::Node* parent, int tag) {
    auto* label = dynamic_cast<engine::Label*>(parent->getChildByTag(tag));
    return label ? label->getString() : "<none>";
}

}  // namespace

// The first playable game end to end: a guest signed in on the reference
// server, machine 1 opened through the loading scene, the real Spin button
// pressed until a spin wins.
TEST(PlayMachine, SpinsOnMachineOneEndOnTheServersBalance) {
    if (std::string(SLOT_SERVER_EXE).empty()) GTEST_SKIP() << "no reference server in this build";
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());

    harness::Harness h;
    engine::FileUtils::setContentRoot(build + "/content/package");
    engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server.url());
    std::unique_ptr<engine::Application> app(createGameApplication());
    ASSERT_TRUE(app && app->applicationDidFinishLaunching());

    PlayMachine::start(1, "", "");
    // Waits for sign-in to end either way; the next assertion tells success from failure and
    // prints the reason.
    ASSERT_TRUE(pumpUntil(h, [] { return PlayMachine::state() != PlayMachine::State::SigningIn; }));
    ASSERT_EQ(PlayMachine::state(), PlayMachine::State::SignedIn) << PlayMachine::failure();
    EXPECT_FALSE(engine::UserDefault::shared().getStringForKey("AutoLoginName", "").empty());
    h.step(6.5f);  // the loading scene
    GameScene* scene = GameScene::shareDefault();
    ASSERT_NE(scene, nullptr);
    auto* game = static_cast<GameInfo*>(scene->GetGameInfo());
    UserInterfaceController* ui = game->getUIController();

    bool won = false;
    // A spin may win nothing, so up to 30 are tried and the loop stops at the first win.
    for (int spin = 0; spin < 30 && !won; ++spin) {
        engine::Node* button = ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnSpin);
        // The tap needs world coordinates, so the middle of the button is converted from its own
        // space: a button of 80 by 40 is pressed at its local point (40, 20).
        h.tap(button->convertToWorldSpace(
            engine::Point(button->getContentSize().width / 2, button->getContentSize().height / 2)));
        // The spin has to be under way right after the tap. Without this check, a tap that did
        // nothing would satisfy the wait below at once.
        ASSERT_TRUE(ui->isSpinning());
        ASSERT_TRUE(pumpUntil(h, [ui] { return !ui->isSpinning(); })) << "spin " << spin;
        // A win counts here when lines are shown as well, because the blinking check further down
        // needs patterns to look at.
        won = game->getTotalWin() > 0 && ui->getShownLines()->count() > 0;
    }
    ASSERT_TRUE(won) << "no winning line in 30 spins";
    EXPECT_EQ(text(ui->getPanel(), UserInterfaceLayer::TagWins),
              ScreenNumberText::streamText(game->getTotalWin()));

    // Every winning payline blinks: its pattern is drawn and hides within the blinking seconds.
    LinesLayer* lines = ui->getLinesLayer();
    std::vector<engine::Node*> patterns;
    for (engine::Node* child : lines->getChildren()) {
        // Children tagged 101 to 125 are the line patterns; the layer's other children are passed
        // over.
        if (child->getTag() > 100 && child->getTag() <= 125) patterns.push_back(child);
    }
    ASSERT_FALSE(patterns.empty());
    bool hidden = false;
    // At 1/60 s a frame, 180 frames allow three seconds for the first pattern to blink off.
    for (int frame = 0; frame < 180 && !hidden; ++frame) {
        h.frames(1);
        hidden = !patterns[0]->isVisible();
    }
    EXPECT_TRUE(hidden);

    // The rolling balance ends on the balance the server holds, asked for afresh.
    h.step(8.0f);
    const std::string id = DeviceInfo::shareDefault()->getDeviceId();
    httplib::Client client("127.0.0.1", server.port());
    // The guest's device id serves as both user name and password, so this login asks for the same
    // account the game is playing.
    auto reply = client.Post("/kestrel/SlotMachine/login.php", "username=" + id + "&password=" + id,
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    Json::Value root;
    ASSERT_TRUE(ServerRequest::parseJson(reply->body, root));
    EXPECT_EQ(text(ui->getTopBar(), UserInterfaceTopLayer::TagTotalMoney),
              root["userinfo"]["user_totalMoney"].asString());

    // Teardown order: another scene takes over from the game's, then the shared HTTP client goes,
    // and the application is released last.
    h.run(engine::Scene::create());
    engine::HttpClient::destroyInstance();
    app.reset();
}
