#pragma once
// The login scene on the headless director with a recording host: taps,
// typed text and waits, shared by the tests against the scripted loopback
// server and those against the reference server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/AutoLogin.h"
#include "account/LoginScene.h"
#include "account/MainScene.h"
#include "account/SecretStore.h"
#include "app/AppDelegate.h"
#include "app/SceneControl.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Scene.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TextField.h"
#include "support/Harness.h"
#include "host/DesktopHost.h"
#include "widgets/CutomWaitingView.h"
#include "support/Patience.h"

// The desktop host with what the scene hands it recorded, and a network switch.
class RecordingHost : public host::DesktopHost {
  public:
    struct Record {
        std::vector<std::string> players, opened;
        std::atomic<bool> network{true};
    };
    explicit RecordingHost(Record* record) : record_(record) {}
    bool checkNetWorkAvailable() override { return record_->network.load(); }
    void setUserLogin(const std::string& name, const std::string& level, const std::string& coins) override {
        record_->players.push_back(name + "/" + level + "/" + coins);
    }
    void openUrl(const std::string& url) override { record_->opened.push_back(url); }

  private:
    Record* record_;
};

class LoginSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SecretStore::setKeyFilePath(h_.dataDir() + "config/secret.key");
        host::HostBridge::install(std::make_unique<RecordingHost>(&host_));
    }
    void TearDown() override {
        app_.reset();  // waits for the scene's worker
        engine::Director::getInstance()->reset();
        host::HostBridge::reset();
        SecretStore::setKeyFilePath("");
    }
    // The application's objects for the game server at `url`, its URL table fetched.
    void launch(const std::string& url) {
        engine::UserDefault::shared().setStringForKey("ServerBaseURL", url);
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(DownLoadResourceUrl::shareDefault()->start());
    }
    // A new login scene, until its version check has answered.
    void start() {
        SceneControl::shareScene()->goLoginScene();
        h_.frames(1);
        ASSERT_TRUE(until([this] { return scene() && !versionPending(); }));
    }
    // Frames (with real time for the network) until `done`, bounded.
    bool until(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            h_.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool quiet() {
        return until([] { return engine::BackgroundWork::inFlight() == 0; });
    }
    // Real time only, no frames (so no timer of the scene runs), bounded.
    static bool meanwhile(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    LoginScene* scene() const {
        engine::Scene* running = h_.scene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<LoginScene*>(running->getChildren()[0]);
    }
    MainScene* lobby() const {
        engine::Scene* running = h_.scene();
        return running ? dynamic_cast<MainScene*>(running->getChildByTag(MainScene::kLayerTag)) : nullptr;
    }
    bool versionPending() const {
        auto* check = dynamic_cast<AutoLogin*>(scene()->getChildByTag(LoginScene::kVersionTag));
        return check && dynamic_cast<CutomWaitingView*>(check->getChildByTag(CutomWaitingView::kViewTag));
    }
    engine::MenuItem* selectButton(int tag) const {
        engine::Menu* menu = scene() ? scene()->getSelectMenu() : nullptr;
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    bool selectEnabled() const {
        for (int tag :
             {LoginScene::kRegisterButtonTag, LoginScene::kLoginButtonTag, LoginScene::kGuestButtonTag}) {
            engine::MenuItem* item = selectButton(tag);
            if (!item || !item->isEnabled()) return false;
        }
        return true;
    }
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        h_.tap(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
    }
    void typeInto(engine::TextField* field, const std::string& text) {
        tapNode(field);
        ASSERT_TRUE(field->isAttached());
        engine::TextInput::getInstance()->insertText(text);
        engine::TextInput::getInstance()->insertText("\n");
    }
    // A button of the form's menu on the panel.
    engine::Node* formButton(int menuTag, int buttonTag) const {
        engine::Node* panel = scene()->getChildByTag(LoginScene::kPanelTag);
        engine::Node* menu = panel ? panel->getChildByTag(menuTag) : nullptr;
        return menu ? menu->getChildByTag(buttonTag) : nullptr;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : h_.messages()) out.push_back(m.message + "|" + m.title);
        return out;
    }

    RecordingHost::Record host_;
    harness::Harness h_;
    std::unique_ptr<AppDelegate> app_;
};
