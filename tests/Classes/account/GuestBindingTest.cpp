// The guest prompt and the guest binding form over a screen of their opener,
// against the scripted loopback server, driven by taps and typed text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "account/GuestRegisterInfo.h"
#include "account/GuestRegisterInfoDelegate.h"
#include "account/GuestRegisterView.h"
#include "account/GuestRegisterViewDelegate.h"
#include "account/PlayerData.h"
#include "account/SecretStore.h"
#include "account/ServerRequest.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Dictionary.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/input/TextInput.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "support/Harness.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

using testsupport::ScriptedServer;

namespace {

// Drives the guest prompt and the binding form with the taps and keys a player would use. An
// Opener screen holds the panel under test and records its callbacks as text, while the loopback
// server answers the binding request as the test scripted it. Taps and typed text lead to a
// request, quiet() pumps frames until background work has ended, and the tests then compare
// messages, callbacks and the requests the server saw. The server address and the key file must be
// set before a form submits, which SetUp sees to.
const char* kBindPath = "/kestrel/SlotMachine/guestPinless.php";

// The opener: a screen with a button of its own beneath the panels.
class Opener : public engine::Layer, public GuestRegisterViewDelegate, public GuestRegisterInfoDelegate {
  public:
    ENGINE_CREATE_FUNC(Opener)
    std::vector<std::string> heard;
    // Shows whether a touch got through to the screen below: it must stay 0 while a prompt lies on
    // top.
    int ownTaps = 0;
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* own = engine::MenuItemImage::create("login_done.png", "login_done.png",
                                                  [this](engine::Ref*) { ++ownTaps; });
        // The menu sits at the origin, so this is also the point, (240, 160), that a test taps to
        // hit the button.
        own->setPosition(240, 160);
        engine::Menu* menu = engine::Menu::create(own, nullptr);
        menu->setPosition(0, 0);
        addChild(menu);
        return true;
    }
    void calledWhenGuestRegisterGoBackClick() override { heard.push_back("back"); }
    void calledWhenGuestRegisterSuccessAndLoginSuccess() override { heard.push_back("bound"); }
    void calledWhenGuestRegisterSuccessAndLoginFailed() override { heard.push_back("bound, not signed in"); }
    // Both arguments go into the text, so a prompt that drops or changes one fails the comparison.
    void calledWhenRegisterInfoClose(int kind, bool flag) override {
        heard.push_back("close " + std::to_string(kind) + " " + (flag ? "true" : "false"));
    }
    void calledWhenGuersGoRegister() override { heard.push_back("register"); }
};

class GuestBindingTest : public ::testing::Test {
  protected:
    // Sets the key file and server address before a panel exists, then runs a scene holding the
    // opener so that taps can reach it.
    void SetUp() override {
        SecretStore::setKeyFilePath(h_.dataDir() + "config/secret.key");
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server_.url());
        // Counts expired sessions instead of changing scenes. The lambda holds the fixture, so
        // TearDown has to clear it.
        ServerRequest::setSessionExpiredAction([this] { ++loginScenes_; });
        player_ = engine::RefPtr<PlayerData>::adopt(new PlayerData());
        player_->init();
        scene_ = engine::Scene::create();
        opener_ = Opener::create();
        scene_->addChild(opener_);
        h_.run(scene_);
    }
    // Stops the HTTP client first and then runs what is queued for the main thread while the
    // fixture still exists. The session action is cleared only afterwards, since drained work
    // could still call it.
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        ServerRequest::setSessionExpiredAction(nullptr);
        SecretStore::setKeyFilePath("");
    }
    GuestRegisterView* openForm() {
        auto* form = GuestRegisterView::create();
        opener_->addChild(form, 14, 14);
        form->ViewinitInterface(opener_);
        return form;
    }
    // Pumps frames until no background work is in flight and returns false if that outlasts the
    // shared patience limit. The short sleep keeps the loop from spinning while the server
    // answers.
    bool quiet() {
        auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (engine::BackgroundWork::inFlight() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            h_.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Work may have ended after the loop's last frame, so one more frame lets its result reach
        // the screen.
        h_.frames(1);
        return true;
    }
    // Taps the middle of the node: one of 100 by 40 is hit at (50, 20) in its own space, converted
    // to world space. A null node fails the test but returns only from this helper, so the caller
    // goes on.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        h_.tap(node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
    }
    // Types the three texts as a player would: the tap focuses a field and the newline ends its
    // input. Each field is emptied first because one form may be filled several times, and old
    // text would otherwise stay in front of the new.
    void fill(GuestRegisterView* form, const std::string& name, const std::string& password,
              const std::string& repeat) {
        const std::string texts[] = {name, password, repeat};
        for (size_t i = 0; i < 3; ++i) {
            form->getField(i)->setString("");
            tapNode(form->getField(i));
            engine::TextInput::getInstance()->insertText(texts[i] + "\n");
        }
    }
    // Returns null when the menu or the tag is absent, which tapNode then reports as a failure.
    engine::Node* button(GuestRegisterView* form, int tag) {
        engine::Node* menu = form->getPanel()->getChildByTag(GuestRegisterView::kMenuTag);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Joins text and title with a bar, so one comparison covers content, order and number. An
    // empty title leaves the bar at the end.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : h_.messages()) out.push_back(m.message + "|" + m.title);
        return out;
    }

    ScriptedServer server_;
    int loginScenes_ = 0;
    engine::RefPtr<PlayerData> player_;
    // Members are destroyed in reverse order, so the harness goes before the player and the server
    // declared above it.
    harness::Harness h_;
    engine::Scene* scene_ = nullptr;
    Opener* opener_ = nullptr;
};

TEST_F(GuestBindingTest, ThePromptHandsBackWhatItWasGivenAndHoldsTheScreenBeneath) {
    auto* prompt = GuestRegisterInfo::create();
    opener_->addChild(prompt, 4);
    prompt->initInterface(opener_, 7, true);
    h_.tap(240, 160);  // the opener's own button, beneath the dimmed screen
    EXPECT_EQ(opener_->ownTaps, 0);
    engine::Node* menu =
        prompt->getChildByTag(GuestRegisterInfo::kBackgroundTag)->getChildByTag(GuestRegisterInfo::kMenuTag);
    tapNode(menu->getChildByTag(GuestRegisterInfo::kOkTag));
    EXPECT_EQ(opener_->heard, std::vector<std::string>{"close 7 true"});
    EXPECT_EQ(opener_->getChildrenCount(), 1u) << "the prompt removed itself";
    // The same point as before now reaches the button, so the prompt took its hold on touches away
    // with it.
    h_.tap(240, 160);
    EXPECT_EQ(opener_->ownTaps, 1);

    prompt = GuestRegisterInfo::create();
    opener_->addChild(prompt, 4);
    prompt->initInterface(opener_, 0, false);
    menu =
        prompt->getChildByTag(GuestRegisterInfo::kBackgroundTag)->getChildByTag(GuestRegisterInfo::kMenuTag);
    tapNode(menu->getChildByTag(GuestRegisterInfo::kRegisterTag));
    // Only the last entry is compared, as the first prompt's close is still in the list.
    EXPECT_EQ(opener_->heard.back(), "register");
    EXPECT_EQ(opener_->getChildrenCount(), 1u);
}

TEST_F(GuestBindingTest, TheFormLiftsItsPanelPerFieldAndBackLeavesItToTheOpener) {
    GuestRegisterView* form = openForm();
    EXPECT_NE(form->getChildByTag(GuestRegisterView::kDimTag), nullptr);
    const engine::Point kept = form->getPanel()->getPosition();
    // The lift is measured from the resting place, not added up: going straight from the first
    // field to the second gives 40 above it, not 20 + 40 = 60.
    for (size_t i = 0; i < 3; ++i) {
        tapNode(form->getField(i));
        EXPECT_EQ(form->getPanel()->getPositionY(), kept.y + 20.0f * (i + 1)) << i;
    }
    engine::TextInput::getInstance()->insertText("\n");
    EXPECT_EQ(form->getPanel()->getPosition(), kept) << "the keyboard went, the panel came back";
    EXPECT_EQ(form->getField(1)->getPlaceHolder(), "intput password");

    tapNode(button(form, GuestRegisterView::kBackTag));
    EXPECT_EQ(opener_->heard, std::vector<std::string>{"back"});
    EXPECT_EQ(form->getChildByTag(GuestRegisterView::kPanelTag), nullptr);
    EXPECT_EQ(form->getParent(), opener_) << "removing the form is the opener's";
}

TEST_F(GuestBindingTest, EveryReplyHasItsMessage) {
    GuestRegisterView* form = openForm();
    // Unequal passwords are refused by the form itself, so the server must see no request.
    fill(form, "ann_b", "pw_12", "pw_13");
    tapNode(button(form, GuestRegisterView::kDoneTag));
    EXPECT_EQ(messages(), std::vector<std::string>{"Two passwords entered are inconsistent|Error"});
    EXPECT_EQ(server_.seenCount(), 0u);

    struct Case {
        const char* reply;
        const char* message;
    };
    // The code may come as a string or as a bare number, as the 7 shows. A reply without a result
    // gets the same general failure text as the 5.
    for (const Case& c :
         {Case{"{\"result\":\"1\"}", "ID error,ID can consist of 3-12 letters, numbers and underscores"},
          Case{"{\"result\":\"2\"}", "Password error"},
          Case{"{\"result\":\"3\"}", "ID already exist,please change another one"},
          Case{"{\"result\":7}", "You can't use admin or GM as a user name"},
          Case{"{\"result\":\"9\"}", "You can't register more than 5 account on the same device"},
          Case{"{\"result\":\"5\"}", "Account binding falide"},
          Case{"{\"userinfo\":{}}", "Account binding falide"}}) {
        SCOPED_TRACE(c.reply);
        // Messages pile up in the harness, so without this the comparison would also find those of
        // earlier rounds.
        h_.clearMessages();
        server_.on(kBindPath, ScriptedServer::reply(200, c.reply));
        fill(form, "ann_b", "pw_12", "pw_12");
        tapNode(button(form, GuestRegisterView::kDoneTag));
        ASSERT_TRUE(quiet());
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(c.message) + "|Marigold Server"});
    }
    EXPECT_TRUE(opener_->heard.empty());
    EXPECT_EQ(loginScenes_, 0) << "1 is a name error here, not an expired session";
}

TEST_F(GuestBindingTest, EightIsTheExpiredSession) {
    GuestRegisterView* form = openForm();
    server_.on(kBindPath, ScriptedServer::reply(200, "{\"result\":\"8\"}"));
    fill(form, "ann_b", "pw_12", "pw_12");
    tapNode(button(form, GuestRegisterView::kDoneTag));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(messages(), std::vector<std::string>{"Login Timeout|Marigold Server"});
    EXPECT_EQ(loginScenes_, 1);
    // Unlike a refused name or password, an expired session leaves the form closed to touches.
    EXPECT_FALSE(form->isTouchEnabled());
}

TEST_F(GuestBindingTest, AFailedTransferIsSentOnceMoreThenTimesOut) {
    GuestRegisterView* form = openForm();
    // The body carries the success code on purpose: with status 502 it must not count.
    server_.on(kBindPath, ScriptedServer::reply(502, "{\"result\":\"4\"}"));
    fill(form, "ann_b", "pw_12", "pw_12");
    tapNode(button(form, GuestRegisterView::kDoneTag));
    ASSERT_TRUE(quiet());
    // The first request and one repeat. The single message below shows that the first failure
    // stays silent.
    EXPECT_EQ(server_.seenCount(), 2u);
    EXPECT_EQ(messages(), std::vector<std::string>{"Request Time-out,please try again|"});
    EXPECT_EQ(form->getWaitingView(), nullptr);
    EXPECT_TRUE(form->isTouchEnabled()) << "the form stays for another try";
}

TEST_F(GuestBindingTest, SuccessKeepsTheNewAccountAsTheNextStartsCredential) {
    player_->getPlayerInfo()->setHeadPicName("user_headpic-07.png");
    // An older name is stored beforehand, so the later check proves that it was replaced and not
    // just filled in.
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "device-1");
    GuestRegisterView* form = openForm();
    server_.on(kBindPath, ScriptedServer::reply(200, "{\"result\":\"4\"}"));
    fill(form, "ann_b", "pw_12", "pw_12");
    tapNode(button(form, GuestRegisterView::kDoneTag));
    ASSERT_TRUE(quiet());
    // Stops here on a wrong count, because the next line indexes the list. One request is enough
    // for the callback that reports both binding and login.
    ASSERT_EQ(server_.seen().size(), 1u);
    EXPECT_EQ(server_.seen()[0].body, "username=ann_b&password=pw_12&userheadepic=user_headpic-07.png");
    EXPECT_EQ(opener_->heard, std::vector<std::string>{"bound"});
    EXPECT_EQ(messages(), std::vector<std::string>{"Account binding success|Marigold Server"});
    auto saved = h_.flushedSettings();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->textForKey("AutoLoginName"), "ann_b");
    const std::string stored = saved->textForKey("AutoLoginPassword");
    EXPECT_TRUE(SecretStore::isProtected(stored)) << "never in the clear";
    // The plain password must not appear even as a part of the stored text, while SecretStore must
    // still read it back whole.
    EXPECT_EQ(stored.find("pw_12"), std::string::npos);
    EXPECT_EQ(SecretStore::getProtectedString("AutoLoginPassword"), "pw_12");
    EXPECT_FALSE(form->isTouchEnabled());
}

}  // namespace
