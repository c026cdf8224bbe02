/*
 * Opens the lobby scene inside a Harness and answers its requests from a server on the same
 * machine. SetUp fixes the content folder and the screen scale before the AppDelegate is made. A
 * test then calls serveScripted or signInGuest, which store the server's URL in the settings and
 * fill the player data, and after that openLobby. Waiting goes through settle, which runs frames
 * until a condition holds, often that no background work is in flight. TearDown swaps in an empty
 * scene and waits for that work before it takes the shared objects down.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "account/MainScene.h"
#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/AppDelegate.h"
#include "app/DeviceInfo.h"
#include "content/DLMRQueue.h"
#include "content/DownLoadMapIconAndPro.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/Harness.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedServer.h"
#include "widgets/CutomWaitingView.h"
#include "support/Patience.h"

#ifndef SLOT_SERVER_EXE
#define SLOT_SERVER_EXE ""
#endif

// The lobby headless at the game's scale with the build's placeholder art,
// the application's shared objects made (not launched), and either a scripted
// server (serveScripted) or the reference server with a signed-in guest
// (signInGuest).
class LobbyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        h_.director()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
        // Two pixels per design point: the 480 by 320 design area corresponds to 960 by 640 pixels
        // of art.
        h_.director()->setContentScaleFactor(2.0f);
        app_ = std::make_unique<AppDelegate>();
    }
    void TearDown() override {
        // The order matters here. The empty scene replaces the lobby first, so the lobby is no
        // longer running while its outstanding work is waited for.
        h_.run(engine::Scene::create());
        settle([] { return engine::BackgroundWork::inFlight() == 0; });
        engine::HttpClient::destroyInstance();
        // Empties the queue of work left for the main thread while the AppDelegate still exists.
        engine::MainThreadQueue::shared().drain();
        app_.reset();
        if (scripted_) scripted_->stop();
    }

    static std::string record(const std::string& members) {
        // Extra members are spliced in after a comma at the end of userinfo, so the caller passes
        // them without a leading comma or outer braces. They are appended, not merged: a name
        // already listed here would appear twice in the text.
        return "{\"result\":\"2\",\"userinfo\":{\"user_name\":\"Marina_77\",\"user_type\":\"1\","
               "\"user_grade\":3,\"user_totalMoney\":\"10000\",\"user_cherry\":\"10\","
               "\"user_bonusCoinsForCurLevel\":700,\"user_headPicName\":\"user_headpic-05.png\"" +
               (members.empty() ? "" : "," + members) + "}}";
    }

    // A scripted server whose profile update answers with `reply` (a whole reply text).
    void serveScripted(const std::string& reply) {
        // Created once per test. A second call keeps the same server, URL and recorded requests
        // and only swaps the profile reply.
        if (!scripted_) scripted_ = std::make_unique<testsupport::ScriptedServer>();
        scripted_->on(PlayerData::kUpdatePath, testsupport::ScriptedServer::reply(200, reply));
        scripted_->on(MainScene::kBonusReportPath, testsupport::ScriptedServer::reply(200, "{\"result\":\"2\"}"));
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, scripted_->url());
        // The same text is also applied locally at once, so the player data already agrees with
        // the server before the first update is requested.
        ASSERT_TRUE(PlayerData::sharePlayerData()->setPlayerInfoPropertyWithJsonArray(reply));
    }

    // The reference server (extra options appended), its URL table and icons, and a new guest.
    void signInGuest(const std::string& extra = "") {
        // GTEST_SKIP and the ASSERT macros return from this helper only. A test body that calls it
        // runs on unless it checks for a skip or a fatal failure.
        if (std::string(SLOT_SERVER_EXE).empty()) GTEST_SKIP() << "no reference server in this build";
        const std::string build = SLOT_BINARY_DIR;
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package " +
                                 "--hash-strength minimum " + extra);
        ASSERT_TRUE(server_->running());
        // Must be stored before the registration below, whose path carries no host of its own.
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server_->url());
        ASSERT_TRUE(DownLoadResourceUrl::shareDefault()->start());
        DLMRQueue::shareDefault()->initResourceProperty();
        DownLoadMapIconAndPro::downLoadMapIcon();

        const std::string id = DeviceInfo::shareDefault()->getDeviceId();
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        // The device id serves as user name and password too, so the guest needs no other
        // credentials.
        options.body = ServerRequest::buildBody({{"DeviceID", id},
                                                 {"userheadepic", "user_headpic-07.png"},
                                                 {"username", id},
                                                 {"password", id},
                                                 {"userType", "Guest"},
                                                 {"AppID", "AndroidMarigold"},
                                                 {"localcountry", "DE"}});
        options.tag = "POST test";
        options.cookieMode = ServerRequest::CookieMode::Store;
        // -1 means no reply yet; settle polls until the handler has stored another number.
        int result = -1;
        ServerRequest::Handlers handlers;
        handlers.onReply = [&result](const ServerRequest::Reply& reply) {
            result = reply.resultInt();
            // The body is applied whatever the result code is, since the check for 4 comes only
            // after settle returns.
            PlayerData::sharePlayerData()->setPlayerInfoPropertyWithJsonArray(reply.body);
        };
        ServerRequest::send(nullptr, options, handlers);
        ASSERT_TRUE(settle([&] { return result != -1; }));
        ASSERT_EQ(result, 4);
        // Reached only once registration has given the expected result, because the ASSERT lines
        // above return early.
        DLMRQueue::shareDefault()->start();
    }

    // Opens the lobby and waits for its opening refresh.
    MainScene* openLobby() {
        h_.run(MainScene::scene());
        MainScene* lobby = this->lobby();
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The caller
        // gets null when the lobby layer is missing.
        EXPECT_NE(lobby, nullptr);
        if (lobby) {
            // The social hub's first loads (mail count, then the Players tab) end too.
            EXPECT_TRUE(settle([lobby] {
                // Both parts are needed: the waiting view may be gone while other requests are
                // still running.
                return lobby->getWaitingView() == nullptr && engine::BackgroundWork::inFlight() == 0;
            }));
        }
        return lobby;
    }
    // Looks only among the running scene's direct children, and gives null when another scene runs
    // or the tagged node has a different type.
    MainScene* lobby() const { return dynamic_cast<MainScene*>(h_.find({MainScene::kLayerTag})); }

    // Frames while real time passes for the network.
    bool settle(const std::function<bool()>& done, double seconds = testsupport::kPatience.count()) { return h_.framesUntil(done, seconds); }
    bool quiet() {
        return settle([] { return engine::BackgroundWork::inFlight() == 0; });
    }

    // A tap on the middle of a node.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        // The middle is taken in the node's own coordinates and then converted: a 100 by 40 node
        // is tapped at its local (50, 20).
        h_.tap(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
    }
    static engine::MenuItem* onlyItem(engine::Node* menu) {
        // Takes the first child without checking that it is the only one. Null comes back for a
        // null or empty menu, or a child of another type.
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                    : nullptr;
    }
    engine::MenuItem* bonusItem(MainScene* lobby) const {
        return onlyItem(lobby->getBackground()->getChildByTag(MainScene::TagBonusMenu));
    }
    static std::string labelText(MainScene* lobby, int tag) {
        auto* label = dynamic_cast<engine::Label*>(lobby->getBackground()->getChildByTag(tag));
        // The marker lets a test tell a missing label from one whose text is empty.
        return label ? label->getString() : "<none>";
    }
    size_t seen(const std::string& path) const {
        size_t n = 0;
        // Adds 1 for each exact match. Recorded paths include the query, so "/a?x=1" does not
        // count for "/a". Needs serveScripted to have run first.
        for (const auto& s : scripted_->seen()) n += s.path == path;
        return n;
    }
    std::string lastBody(const std::string& path) const {
        std::string body = "<none>";
        // Later matches overwrite earlier ones, which leaves the newest body.
        for (const auto& s : scripted_->seen())
            if (s.path == path) body = s.body;
        return body;
    }

    // Declared first and so destroyed last: the servers and the AppDelegate are gone before the
    // harness resets the engine and deletes its folder.
    harness::Harness h_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<testsupport::ScriptedServer> scripted_;
    std::unique_ptr<testsupport::ReferenceServer> server_;
};
