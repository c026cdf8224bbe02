/*
 * Gives store tests a running panel without a window, a live server or a real purchase host. SetUp
 * points the process-wide settings at test doubles, open() puts a panel into the scene with a
 * RecordingOpener as its delegate, and the tap helpers drive that panel as a player would. Replies
 * come back through the main thread queue, so a test must call runUntil() or quiet() before it
 * checks a result. The opener shares its panel pointer with the fixture: once the panel reports,
 * the pointer is null. TearDown undoes the setup in an order that keeps late callbacks valid.
 */
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/PlayerData.h"
#include "account/SecretStore.h"
#include "account/ServerRequest.h"
#include "app/SaveData.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/ScrollView.h"
#include "support/Harness.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "store/ShopLayer.h"
#include "store/ShopLayerDeleaget.h"
#include "store/ShowProducts.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

// The store's opener: records what the panel reports and removes it, as the
// slot screen and the lobby do.
class RecordingOpener : public ShopLayerDeleaget {
  public:
    // The call is recorded before the panel is removed, so a test can still read it when the panel
    // is gone.
    void refreshShowWhenShopChanged() override {
        calls.push_back("refresh");
        remove();
    }
    void exitShopLayer() override {
        calls.push_back("exit");
        remove();
    }
    void remove() {
        // Clearing the pointer afterwards makes a second call do nothing, which matters because
        // TearDown calls this even when a report has already removed the panel.
        if (shop) shop->removeFromParentAndCleanup(true);
        shop = nullptr;
    }
    ShopLayer* shop = nullptr;
    std::vector<std::string> calls;
};

// A store key pair: the private half in a PEM file for the desktop store, the
// public half as the server takes it.
struct StoreKeyPair {
    // A new 2048-bit RSA pair for each object, owned by it and freed in the destructor.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    ~StoreKeyPair() { EVP_PKEY_free(key); }
    void writePrivate(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        // No cipher and no passphrase are passed, so the PEM is written unencrypted and can be
        // loaded without a password prompt.
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
    }
    void writePublicPem(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        PEM_write_PUBKEY(f, key);
        std::fclose(f);
    }
};

// A headless store over an empty scene: the build's packaged art, a signed-in
// player, a recording sound player, the desktop host with its store.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        h_.director()->setContentScaleFactor(2.0f);
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        SecretStore::setKeyFilePath(h_.dataDir() + "secret.key");
        engine::SoundPlayer::setInstance(&sound_);
        player_ = PlayerData::create();
        useServer(scripted_.url());
        ServerRequest::setSessionExpiredAction([this] { ++loginSwitches_; });
        installHost(host::DesktopStore::Answer::Approve);
        scene_ = engine::Scene::create();
        h_.run(scene_);
    }
    // The order matters. The panel goes first, then the HTTP client, and only then is the queue
    // drained, so tasks already queued run while the fixture's members still exist. The session
    // action captures this, so it is cleared after the drain and before the fixture is destroyed.
    void TearDown() override {
        opener_.remove();
        h_.frames(1);
        engine::HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        ServerRequest::setSessionExpiredAction(nullptr);
        host::HostBridge::reset();
        // The global player points at the member sound_, so it must be let go before that member
        // is destroyed.
        engine::SoundPlayer::setInstance(nullptr);
        SecretStore::setKeyFilePath("");
    }
    void useServer(const std::string& url) {
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, url);
    }
    // SetUp installs an approving store; a test calls this again to get another answer or a
    // signing key.
    host::DesktopHost& installHost(host::DesktopStore::Answer answer, const std::string& keyFile = "") {
        host::DesktopHost::Options options;
        options.detectDisplay = false;
        options.store.answer = answer;
        options.store.signingKeyFile = keyFile;
        auto bridge = std::make_unique<host::DesktopHost>(options);
        // Taken before the move. Moving the unique_ptr hands over ownership but leaves the object
        // at the same address, so the reference stays good while the bridge keeps the host.
        host::DesktopHost& ref = *bridge;
        host::HostBridge::install(std::move(bridge));
        return ref;
    }
    ShopLayer* open(int tab) {
        opener_.calls.clear();
        // The pointer is set before initWithDelegate, so a report made during that call already
        // finds the panel to remove. In that case the value returned below is null.
        opener_.shop = ShopLayer::create();
        scene_->addChild(opener_.shop, 9);
        opener_.shop->initWithDelegate(&opener_, tab);
        return opener_.shop;
    }
    // Frames with real time between them until `done` (network replies arrive
    // on the main thread queue, which frames drain).
    bool runUntil(const std::function<bool()>& done, double seconds = testsupport::kPatience.count()) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame, even with a limit of zero seconds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h_.frames(1);
            // The short sleep gives the network threads time to work instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool quiet() {
        // Returns false if work is still in flight when the time limit passes.
        return runUntil([] { return engine::BackgroundWork::inFlight() == 0; });
    }
    // Null once the opener has removed the panel, so callers check it after any step that may
    // close the store.
    ShowProducts* products() const { return opener_.shop ? opener_.shop->getProductView() : nullptr; }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        // The centre is worked out in the node's own coordinates and then converted: a 60 x 20
        // node is tapped at its local point (30, 10), wherever it sits on screen.
        h_.tap(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
    }
    // Taps the middle of product `index`'s row.
    void tapProduct(int index) {
        ShowProducts* view = products();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->getScrollView(), nullptr);
        engine::Node* row = nullptr;
        // Held in a std::function so that the lambda can call itself. It goes down through the
        // children until it finds the tag, which is the class's base plus the index. If nothing
        // matches, row stays null and the assertion in tapNode fails.
        std::function<void(engine::Node*)> search = [&](engine::Node* n) {
            for (engine::Node* c : n->getChildren()) {
                if (c->getTag() == ShowProducts::tagBase(view->getProductClass()) + index) row = c;
                if (!row) search(c);
            }
        };
        search(view->getScrollView());
        tapNode(row);
    }
    // Product ids count from 1: a count of 2 gives ids ending in _1 and _2, and a count of 0 gives
    // "[]". The gold, free and money values are the same in every entry.
    static std::string productList(int count, const char* prefix = "amberTrail_iap_coins_") {
        std::string json = "[";
        for (int i = 0; i < count; ++i) {
            if (i) json += ",";
            json += std::string("{\"product_id\":\"") + prefix + std::to_string(i + 1) +
                    "\",\"product_gold\":\"50000\",\"product_free\":\"0.2\",\"product_money\":\"4.99\"}";
        }
        return json + "]";
    }
    std::vector<std::string> dialogs() const {
        std::vector<std::string> out;
        for (const auto& m : h_.messages()) out.push_back(m.message + " / " + m.title);
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    harness::Harness h_;
    engine::RecordingSoundPlayer sound_;
    engine::RefPtr<PlayerData> player_;
    testsupport::ScriptedServer scripted_;
    engine::Scene* scene_ = nullptr;
    RecordingOpener opener_;
    // Goes up by one each time the session-expired action runs.
    int loginSwitches_ = 0;
};
