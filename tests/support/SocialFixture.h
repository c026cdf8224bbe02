#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "support/Harness.h"
#include "social/ScrollShow.h"
#include "social/UserNetWork.h"
#include "support/Patience.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedServer.h"

namespace socialtest {

// A stand-in for the lobby: its background is the hub's host sprite, and it
// hides the hub's strip and buttons while a hub panel covers it, as the lobby does.
class Lobby : public engine::Layer, public UserNetWorkDelegate {
  public:
    ENGINE_CREATE_FUNC(Lobby)
    void calledWhenWantHiddenInterface(bool hidden) override {
        hiddenCalls.push_back(hidden);
        if (hub) hub->hiddenScrollView(hidden);
    }
    void calledWhenWantUpdateUserHead() override { ++headUpdates; }
    void calledWhenUserNetWorkFinished() override { ++finished; }

    UserNetWork* hub = nullptr;
    engine::Sprite* host = nullptr;
    std::vector<bool> hiddenCalls;
    int headUpdates = 0;
    int finished = 0;
};

// One player of the reference server as a test drives it by plain HTTP: the
// other side of a friendship, or a way to read a record back.
class RemotePlayer {
  public:
    RemotePlayer(int port, std::string name) : client_("127.0.0.1", port), name_(std::move(name)) {}
    // Registers (or, when the name exists, logs in) and keeps the session cookie.
    bool signIn(const std::string& password = "secret99") {
        httplib::Params form = {{"username", name_},      {"password", password},
                                {"userType", "RealUser"}, {"DeviceID", "dev-" + name_},
                                {"localcountry", "DE"},   {"userheadepic", "user_headpic-05.png"}};
        auto r = client_.Post("/kestrel/SlotMachine/register.php", form);
        if (!r || r->body.find("\"result\":\"4\"") == std::string::npos) {
            r = client_.Post(
                "/kestrel/SlotMachine/login.php",
                httplib::Params{{"username", name_}, {"password", password}, {"DeviceID", "dev-" + name_}});
        }
        if (!r) return false;
        std::string cookie = r->get_header_value("Set-Cookie");
        cookie_ = cookie.substr(0, cookie.find(';'));
        return !cookie_.empty();
    }
    std::string post(const std::string& path, const httplib::Params& form) {
        httplib::Headers headers = {{"Cookie", cookie_}};
        auto r = client_.Post(("/kestrel/SlotMachine/" + path).c_str(), headers, form);
        return r ? r->body : std::string();
    }
    const std::string& name() const { return name_; }

  private:
    httplib::Client client_;
    std::string name_;
    std::string cookie_;
};

// The hub on a headless lobby stand-in, against the scripted server or the
// reference server. Declared first, the records the scene writes into outlive
// the harness.
class SocialFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        h_.director()->setContentScaleFactor(2.0f);
        useServer(scripted_.url());
        ServerRequest::setSessionExpiredAction([this] { ++loginSwitches_; });
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        ServerRequest::setSessionExpiredAction(nullptr);
    }
    void useServer(const std::string& url) {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, url);
    }
#ifdef SLOT_SERVER_EXE
    void startReference() {
        reference_ = std::make_unique<testsupport::ReferenceServer>(SLOT_SERVER_EXE);
        ASSERT_TRUE(reference_->running());
        useServer(reference_->url());
    }
#endif
    // The signed-in player of this game: registered through the game's own request.
    bool registerHere(const std::string& name, bool guest = false) {
        int result = -1;
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        options.body = ServerRequest::buildBody({{"DeviceID", "device-" + name},
                                                 {"userheadepic", "user_headpic-07.png"},
                                                 {"username", guest ? "device-" + name : name},
                                                 {"password", guest ? "device-" + name : "secret99"},
                                                 {"userType", guest ? "Guest" : "RealUser"},
                                                 {"AppID", "AndroidMarigold"},
                                                 {"localcountry", "DE"}});
        options.tag = "POST test";
        options.cookieMode = ServerRequest::CookieMode::Store;
        ServerRequest::Handlers handlers;
        handlers.onReply = [&](const ServerRequest::Reply& reply) {
            result = reply.resultInt();
            data_->setPlayerInfoPropertyWithJsonArray(reply.body);
        };
        ServerRequest::send(nullptr, options, handlers);
        return settle() && result == 4;
    }
    // A player record for the scripted server's replies.
    static std::string userinfo(const std::string& name, const std::string& type = "1") {
        return "{\"result\":\"2\",\"userinfo\":{\"user_id\":\"1\",\"user_name\":\"" + name +
               "\",\"user_type\":\"" + type +
               "\",\"user_grade\":3,\"user_totalMoney\":\"1500\",\"user_headPicName\":\"user_headpic-04."
               "png\","
               "\"user_age\":\"30\",\"user_sex\":\"1\",\"user_signature\":\"hi\",\"user_address\":\"Bonn\","
               "\"user_email\":\"a@b.de\"}}";
    }
    void openLobby() {
        engine::Scene* scene = engine::Scene::create();
        lobby_ = Lobby::create();
        scene->addChild(lobby_.get());
        engine::Sprite* host = engine::Sprite::create("main_bg.png");
        host->setPosition(240, 160);
        lobby_->addChild(host, 0);
        lobby_->host = host;
        hub_ = UserNetWork::create();
        lobby_->hub = hub_.get();
        lobby_->addChild(hub_.get(), 2);
        hub_->initUserNetWork(lobby_.get(), host);
        h_.run(scene);
    }
    // Frames until no request is in flight (bounded).
    // Quiet for two frames running: a reply's handler may send the next request.
    bool settle() {
        return h_.framesUntil(
            [this] {
                if (engine::BackgroundWork::inFlight() != 0) return false;
                h_.frames(1);
                return engine::BackgroundWork::inFlight() == 0;
            },
            testsupport::kPatience.count());
    }
    // Where a node's centre is on screen, to tap it.
    static engine::Point centre(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(s.width * 0.5f, s.height * 0.5f));
    }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        h_.tap(centre(node));
    }
    // The strip's i-th name label and avatar item.
    std::string stripName(int i) {
        engine::Node* content = hub_->getStrip()->getContentNode();
        int seen = 0;
        for (engine::Node* child : content->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (seen++ == i) return label->getString();
        return "";
    }
    engine::Node* avatar(int i) {
        for (engine::Node* menu : hub_->getStrip()->getContentNode()->getChildren())
            if (engine::Node* item = menu->getChildByTag(i); item && dynamic_cast<engine::MenuItem*>(item))
                return item;
        return nullptr;
    }
    // The first enabled-or-not menu item under `root` whose normal image is `image`.
    static engine::Node* findButton(engine::Node* root, const std::string& image) {
        if (!root) return nullptr;
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(root))
            if (auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage()))
                if (normal->getImageName() == image) return item;
        for (engine::Node* child : root->getChildren())
            if (engine::Node* found = findButton(child, image)) return found;
        return nullptr;
    }
    PlayerInfo* me() const {
        return data_->getPlayerInfo();
    }
    std::vector<std::string> bodiesFor(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& seen : scripted_.seen())
            if (seen.path == path) out.push_back(seen.body);
        return out;
    }

    int loginSwitches_ = 0;
    testsupport::ScriptedServer scripted_;
    std::unique_ptr<testsupport::ReferenceServer> reference_;
    harness::Harness h_;
    engine::RefPtr<PlayerData> data_ = PlayerData::create();
    engine::RefPtr<Lobby> lobby_;
    engine::RefPtr<UserNetWork> hub_;
};

}  // namespace socialtest
