#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/GameScene.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "support/Harness.h"
#include "slot/DrawSource.h"
#include "slot/GameInfo.h"
#include "slot/IconManager.h"
#include "slot/IconObject.h"
#include "slot/TurnAnimation.h"
#include "support/Patience.h"

// A headless slot-machine scene of machine 1 (the packaged content of the
// build), a recording sound player, a signed-in player record and, when asked
// for, a fixed draw sequence. Time moves in frames of 1/60 s.
class SpinFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        const std::string mapDir = h_.dataDir() + "MapResource";
        std::filesystem::create_directories(mapDir);
        std::filesystem::copy_file(std::string(SLOT_BINARY_DIR) + "/content/server/Probability.plist",
                                   mapDir + "/Probability.plist");
        engine::SoundPlayer::setInstance(&sound_);
        player_ = PlayerData::create();
    }

    void TearDown() override {
        engine::HttpClient::destroyInstance();
        ServerRequest::setSessionExpiredAction(nullptr);
        GameInfo::setDownloadQueueStart(nullptr);
        GameInfo::setMapUnlockCheck(nullptr);
        DrawSource::resetGenerator();
        engine::SoundPlayer::setInstance(nullptr);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // Draws cycle through `values` forever.
    void useDraws(std::vector<uint32_t> values) {
        auto state = std::make_shared<std::pair<std::vector<uint32_t>, size_t>>(std::move(values), 0);
        DrawSource::setGenerator([state] {
            uint32_t v = state->first[state->second % state->first.size()];
            ++state->second;
            return v;
        });
    }

    // The player record as a sign-in would leave it.
    void signIn(const std::string& userinfoMembers) {
        ASSERT_TRUE(player_->setPlayerInfoPropertyWithJsonArray("{\"userinfo\":{" + userinfoMembers + "}}"));
    }

    // Registers this device's guest through the real registration request
    // (the server at useServer's address) and keeps the record it answers with.
    bool registerGuest(const std::string& deviceId) {
        bool signedIn = false;
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        options.body = ServerRequest::buildBody({{"userType", "Guest"}, {"DeviceID", deviceId}});
        options.tag = "Register";
        options.cookieMode = ServerRequest::CookieMode::Store;
        ServerRequest::Handlers handlers;
        handlers.onReply = [&](const ServerRequest::Reply& reply) {
            signedIn = reply.result == "4" && player_->setPlayerInfoPropertyWithJsonArray(reply.body);
        };
        ServerRequest::send(nullptr, options, handlers);
        return runUntil([&] { return signedIn; });
    }

    // A placed window from five columns of three symbols (rows top to bottom).
    static engine::Array* window(const std::vector<std::vector<IconNumber>>& columns, IconManager* icons) {
        engine::Array* w = engine::Array::create();
        for (const auto& column : columns) {
            engine::Array* c = engine::Array::create();
            for (IconNumber n : column) {
                IconObject* icon = IconObject::create();
                icons->createIconObject(n, icon);
                icon->setNumber(n);
                c->addObject(icon);
            }
            w->addObject(c);
        }
        return w;
    }

    void useServer(const std::string& url) {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, url);
    }

    // Enters machine `level` the way the loading scene does.
    GameInfo* enterMachine(int level = 1) {
        // Leave the previous machine first, as the lobby lies between two visits.
        if (h_.scene()) h_.run(engine::Scene::create());
        h_.run(GameScene::scene(level));
        GameScene* scene = GameScene::shareDefault();
        return scene ? static_cast<GameInfo*>(scene->GetGameInfo()) : nullptr;
    }

    // Frames until `done` holds, the real clock bounding the wait (replies
    // arrive from a real socket).
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = testsupport::kPatience) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h_.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    int effectCount(const std::string& path) const {
        int n = 0;
        for (const auto& call : sound_.calls()) {
            if (call.op == engine::RecordingSoundPlayer::Op::PlayEffect && call.path == path) ++n;
        }
        return n;
    }

    harness::Harness h_;
    engine::RecordingSoundPlayer sound_;
    engine::RefPtr<PlayerData> player_;
};
