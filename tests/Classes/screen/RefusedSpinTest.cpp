#include <chrono>
#include <thread>

#include "ScreenFixture.h"
#include "account/ServerRequest.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "screen/MessageTip.h"
#include "slot/GameInfo.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

// The server refuses a spin the balance does not cover ("5") and sends the
// record it holds: the coins-not-enough panel opens over the real screen, and
// its OK button lowers the bet to what that balance covers.
TEST_F(ScreenFixture, ReplyFiveOpensCoinsPanelAndOkLowersTheBet) {
    std::filesystem::copy_file(std::string(SLOT_BINARY_DIR) + "/content/server/Probability.plist",
                               h_.dataDir() + "MapResource/Probability.plist",
                               std::filesystem::copy_options::overwrite_existing);
    testsupport::ScriptedServer server;
    server.on(
        "/kestrel/SlotMachine/gameprocess_.php",
        testsupport::ScriptedServer::reply(
            200, "{\"result\":\"5\",\"userinfo\":{\"user_name\":\"tester\",\"user_totalMoney\":\"100\"}}"));
    engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server.url());
    record("10000");
    h_.run(GameScene::scene(1));
    auto* game = static_cast<GameInfo*>(GameScene::shareDefault()->GetGameInfo());
    ui_ = game->getUIController();
    ASSERT_EQ(panelText(UserInterfaceLayer::TagTotalBets), "125");

    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    auto end = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (!game->getMessageTip() && std::chrono::steady_clock::now() < end) {
        h_.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MessageTip* tip = game->getMessageTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getKind(), MessageTip::Kind::MoneyNotEnough);
    h_.step(3.0f);  // the reels stop on filler
    EXPECT_FALSE(ui_->isPlayEnabled());
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    EXPECT_EQ(server.seenCount(), 1u) << "no spin while the panel is open";

    tapNode(tip->getChildByTag(MessageTip::TagMenu)->getChildByTag(MessageTip::BtnOk));
    EXPECT_EQ(game->getMessageTip(), nullptr);
    EXPECT_TRUE(ui_->isPlayEnabled());
    // 100 coins over 25 lines is 4 a line: the highest step not above it is 2.
    EXPECT_EQ(panelText(UserInterfaceLayer::TagBets), "2");
    EXPECT_EQ(panelText(UserInterfaceLayer::TagTotalBets), "50");
    EXPECT_EQ(balanceText(), "100");

    h_.run(engine::Scene::create());
    engine::HttpClient::destroyInstance();
}
