#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/Menu.h"
#include "support/Harness.h"
#include "social/DownMailManagerDelegate.h"
#include "social/MessageDelegate.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedServer.h"
#include "widgets/CutomWaitingView.h"

// The headless director with the packaged art, a scripted server and, when a
// test asks, the reference server with players of its own. Each player has a
// writable folder (so a cookie file) of its own; as() switches between them.
class MailFixture : public ::testing::Test, public MessageDelegate, public DownMailManagerDelegate {
  protected:
    void SetUp() override {
        h_.director()->setContentScaleFactor(2.0f);
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package/");
        useServer(scripted_.url());
        ServerRequest::setSessionExpiredAction([this] { ++loginSwitches_; });
        player_ = PlayerData::create();
        scene_ = engine::Scene::create();
        h_.run(scene_);
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        ServerRequest::setSessionExpiredAction(nullptr);
    }
    void useServer(const std::string& url) {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, url);
    }
    // Runs frames until no request is in flight.
    bool quiet() {
        return testsupport::pumpUntil([this] {
            h_.frames(1);
            return engine::BackgroundWork::inFlight() == 0;
        });
    }

    void startReferenceServer(const std::string& extra = "--coin-gift-level 1") {
        server_ = std::make_unique<testsupport::ReferenceServer>(SLOT_SERVER_EXE, extra);
        ASSERT_TRUE(server_->running());
        useServer(server_->url());
    }
    // Makes `name` the signed-in player of this process: its own cookie file, its record in PlayerData.
    void as(const std::string& name) {
        std::string dir = h_.dataDir() + "player-" + name + "/";
        engine::FileUtils::createDirectory(dir);
        engine::FileUtils::setWritablePath(dir);
        if (records_.count(name)) player_->setPlayerInfoPropertyWithJsonArray(records_[name]);
    }
    // Registers `name` on the reference server and signs it in.
    void registerPlayer(const std::string& name) {
        as(name);
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        options.body = ServerRequest::buildBody({{"username", name},
                                                 {"password", "secret99"},
                                                 {"userType", "RealUser"},
                                                 {"DeviceID", "device-" + name},
                                                 {"localcountry", "DE"},
                                                 {"userheadepic", "user_headpic-05.png"}});
        options.tag = "POST test";
        options.cookieMode = ServerRequest::CookieMode::Store;
        std::string body;
        ServerRequest::Handlers handlers;
        handlers.onReply = [&body](const ServerRequest::Reply& reply) { body = reply.body; };
        ServerRequest::send(nullptr, options, handlers);
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(player_->setPlayerInfoPropertyWithJsonArray(body)) << body;
        records_[name] = body;
    }
    // The signed-in player's coins as the server holds them now (an empty profile update).
    std::string serverCoins() {
        std::string coins;
        ServerRequest::Options options;
        options.path = PlayerData::kUpdatePath;
        options.tag = "UpdateUserInfo";
        ServerRequest::Handlers handlers;
        handlers.onReply = [&coins](const ServerRequest::Reply& reply) {
            coins = reply.root["userinfo"]["user_totalMoney"].asString();
        };
        ServerRequest::send(nullptr, options, handlers);
        EXPECT_TRUE(quiet());
        return coins;
    }
    // Taps the middle of a node on the screen, then runs frames until no request is in flight.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        h_.tap(node->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2)));
        ASSERT_TRUE(quiet());
    }
    // The item tagged `tag` in any menu on `background`.
    static engine::Node* menuButton(engine::Node* background, int tag) {
        for (engine::Node* child : background->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                if (engine::Node* item = menu->getChildByTag(tag)) return item;
        return nullptr;
    }
    // Whether a waiting view is still among `node`'s children.
    static bool waiting(engine::Node* node) {
        for (engine::Node* child : node->getChildren())
            if (dynamic_cast<CutomWaitingView*>(child)) return true;
        return false;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : h_.messages()) out.push_back(m.message + " / " + m.title);
        return out;
    }

    void calledWhenMessageDownLoadFinished(int count) override { finished_.push_back(count); }
    void calledWhenDeleteMsgFinished(bool ok) override {
        reports_.push_back(std::string("delete ") + (ok ? "ok" : "failed"));
    }
    void calledWhenAlreadyReadMsgFinished(bool ok) override {
        reports_.push_back(std::string("read ") + (ok ? "ok" : "failed"));
    }
    void calledWhenAllAlreadyReadMsgFinished(bool ok) override {
        reports_.push_back(std::string("readAll ") + (ok ? "ok" : "failed"));
    }
    void calledWhenAllAlreadyDeleteMsgFinished(bool ok) override {
        reports_.push_back(std::string("deleteRead ") + (ok ? "ok" : "failed"));
    }

    std::vector<int> finished_;
    std::vector<std::string> reports_;
    int loginSwitches_ = 0;
    std::map<std::string, std::string> records_;
    harness::Harness h_;
    testsupport::ScriptedServer scripted_;
    std::unique_ptr<testsupport::ReferenceServer> server_;
    engine::RefPtr<PlayerData> player_;
    engine::Scene* scene_ = nullptr;
};
