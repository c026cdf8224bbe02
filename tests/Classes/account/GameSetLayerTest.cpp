// The settings panel over the lobby, through taps, against a scripted server.
#include "support/LobbyFixture.h"
#include "account/GameSetLayer.h"
#include "account/GuestRegisterView.h"
#include "social/UserNetWork.h"
#include "account/SecretStore.h"
#include "account/gameSetting.h"
#include "app/MusicManager.h"
#include "engine/2d/Sprite.h"
#include "engine/audio/RecordingSoundPlayer.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/base/Dictionary.h"
#include "engine/input/TextInput.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TextField.h"

namespace {

class GameSetLayerTest : public LobbyFixture {
  protected:
    // The base comes first, since the key file goes into the data directory of h_.
    void SetUp() override {
        LobbyFixture::SetUp();
        SecretStore::setKeyFilePath(h_.dataDir() + "secret.key");
        engine::SoundPlayer::setInstance(&sound_);
    }
    // SoundPlayer was given the address of sound_, so it is cleared before that member goes; the
    // base is torn down while the recorder is still in place.
    void TearDown() override {
        LobbyFixture::TearDown();
        engine::SoundPlayer::setInstance(nullptr);
        SecretStore::setKeyFilePath("");
    }
    // The lobby of an account (type 1) or a guest (type 2) with the settings open.
    GameSetLayer* openSettings(bool guest) {
        // For a guest the added fields read "user_type":"2","user_BoundSecond":5000.
        serveScripted(record(std::string("\"user_type\":\"") + (guest ? "2" : "1") + "\",\"user_BoundSecond\":5000"));
        lobby_ = openLobby();
        // The tests assert on the returned panel, so a lobby that did not open ends them there.
        if (!lobby_) return nullptr;
        h_.tap(465, 306);
        return lobby_->getGameSet();
    }
    // Null when the menu is missing or the child with this tag is no menu item, so a test can also
    // check that an item is absent.
    static engine::MenuItem* item(GameSetLayer* panel, int tag) {
        engine::Node* menu = panel->getChildByTag(GameSetLayer::TagMenu);
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    static std::string image(engine::MenuItem* item) {
        auto* i = dynamic_cast<engine::MenuItemImage*>(item);
        auto* sprite = i ? dynamic_cast<engine::Sprite*>(i->getNormalImage()) : nullptr;
        return sprite ? sprite->getImageName() : "<none>";
    }
    // Taps a password field (by its place on the page) and types into it.
    void type(int field, const std::string& text) {
        // Heights above the page's lower edge for the old, new and repeated password: field 0 is
        // tapped at (163, 202), field 2 at (163, 133). They hold only while the page rests at
        // (256, 175); field 2 lifts it, so the tests type that one last.
        const float y[3] = {127, 92, 58};
        // The page's origin: (256, 175) less half of its 300 x 200.
        h_.tap(106 + 57, 75 + y[field]);
        // Leaves type() alone, not the test, and keeps the next line from using a null field.
        ASSERT_NE(engine::TextInput::getInstance()->getAttachedField(), nullptr);
        engine::TextInput::getInstance()->insertText(text);
    }
    void pressDone(GameSetLayer* panel) {
        engine::Node* menu = panel->getPasswordPage()->getChildByTag(GameSetLayer::TagPasswordMenu);
        tapNode(menu->getChildByTag(GameSetLayer::TagPasswordDone));
    }
    // Joins text and title with "|", so one comparison covers the number, order, text and title of
    // the dialogs.
    std::vector<std::string> dialogs() const {
        std::vector<std::string> texts;
        for (const auto& m : h_.messages()) texts.push_back(m.message + "|" + m.title);
        return texts;
    }

    engine::RecordingSoundPlayer sound_;
    MainScene* lobby_ = nullptr;
};

TEST_F(GameSetLayerTest, AccountButtonsAndTheRatingItem) {
    struct Case {
        bool guest;
        const char* rateUrl;
        const char* accountImage;
        float logoutX;
    };
    // The first two cases expect no rating item and the logout button at x 256; the address in the
    // third brings the item and moves the button to 281.
    for (const Case& c : {Case{true, "0", "set_babn.png", 256}, Case{false, "", "set_cpbn.png", 256},
                          Case{false, "http://rate.example/slots", "set_cpbn.png", 281}}) {
        // Destroys the old app before the new one is built; the assignment alone would construct
        // the new one while the old still lived.
        app_.reset();
        app_ = std::make_unique<AppDelegate>();
        // Stored before the lobby opens, so that it is in place when the panel is built.
        engine::UserDefault::shared().setStringForKey("request_rate_url", c.rateUrl);
        GameSetLayer* panel = openSettings(c.guest);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(image(item(panel, GameSetLayer::TagBindOrChange)), c.accountImage);
        EXPECT_EQ(item(panel, GameSetLayer::TagLogout)->getPosition(), engine::Point(c.logoutX, 115));
        // logoutX doubles as the expectation for the rating item: 281 only in the case that has
        // one.
        EXPECT_EQ(item(panel, GameSetLayer::TagRate) != nullptr, c.logoutX == 281);
        // An empty scene takes the lobby's place and pending work settles before the next case
        // replaces the app.
        h_.run(engine::Scene::create());
        quiet();
    }
}

TEST_F(GameSetLayerTest, SwitchesWriteTheStoredSoundSwitches) {
    GameSetLayer* panel = openSettings(false);
    ASSERT_NE(panel, nullptr);
    auto* music = dynamic_cast<engine::MenuItemToggle*>(item(panel, GameSetLayer::TagMusicSwitch));
    auto* effects = dynamic_cast<engine::MenuItemToggle*>(item(panel, GameSetLayer::TagEffectSwitch));
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->getSelectedIndex(), 0u);  // on
    tapNode(music);
    // Reads the settings as flushed, so a switch that only changed its own picture would fail
    // here.
    EXPECT_EQ(h_.flushedSettings()->intForKey(gameSetting::kMusicFlagKey), 0);
    EXPECT_FALSE(gameSetting::musicFlagForGame());
    tapNode(effects);
    EXPECT_EQ(h_.flushedSettings()->intForKey(gameSetting::kEffectFlagKey), 0);
    // Drops what was recorded up to here, so the check below covers just the two plays that follow
    // it.
    sound_.clear();
    MusicManager::playEffectMusic("coin.ogg");
    MusicManager::playBgMusic("theme.ogg");
    EXPECT_TRUE(sound_.calls().empty());

    // A panel opened again shows the stored state; switching back turns sound on.
    h_.tap(20, 20);
    h_.tap(465, 306);
    // Fetched again, and the switches with it: the earlier pointers belong to the panel that was
    // closed.
    panel = lobby_->getGameSet();
    music = dynamic_cast<engine::MenuItemToggle*>(item(panel, GameSetLayer::TagMusicSwitch));
    EXPECT_EQ(music->getSelectedIndex(), 1u);
    tapNode(music);
    tapNode(item(panel, GameSetLayer::TagEffectSwitch));
    EXPECT_TRUE(gameSetting::musicFlagForGame());
    MusicManager::playEffectMusic("coin.ogg");
    // sound_ was not cleared since the muted plays, so a list with coin.ogg alone also shows that
    // those left no played file.
    EXPECT_EQ(sound_.playedFiles(), std::vector<std::string>{"coin.ogg"});
}

TEST_F(GameSetLayerTest, PasswordChecksComeInOrderAndSendNothing) {
    struct Case {
        const char *old, *fresh, *repeat, *message;
    };
    // The rows fix the order of the checks. The first lacks all three passwords but expects only
    // the message for the old one; in the second and third the new and repeated ones also differ,
    // yet the missing one is reported; the fourth differs in its last character alone.
    const Case cases[] = {
        {"", "", "", "The old password can not be empty!"},
        {"abc123", "", "xyz789", "The new password can not be empty!"},
        {"abc123", "xyz789", "", "The re-type new password can not be empty!"},
        {"abc123", "xyz789", "xyz788", "The two passwords are not the same."},
    };
    GameSetLayer* panel = openSettings(false);
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        tapNode(item(panel, GameSetLayer::TagBindOrChange));
        ASSERT_TRUE(panel->isPasswordPage());
        // A blank field is not touched, so it must come up empty when the page opens again: the
        // third row expects an empty repeat field after the second typed into it.
        if (*c.old) type(0, c.old);
        if (*c.fresh) type(1, c.fresh);
        if (*c.repeat) type(2, c.repeat);
        // Cleared right before the press, so dialogs() holds only what this press brought up.
        h_.clearMessages();
        pressDone(panel);
        EXPECT_EQ(dialogs(), std::vector<std::string>{std::string(c.message) + "|"}) << c.message;
        // Back to the panel for the next case.
        engine::Node* menu = panel->getPasswordPage()->getChildByTag(GameSetLayer::TagPasswordMenu);
        tapNode(menu->getChildByTag(GameSetLayer::TagPasswordBack));
        EXPECT_FALSE(panel->isPasswordPage());
    }
    // Counted after all the rows, so a request from any of them would show.
    EXPECT_EQ(seen(GameSetLayer::kPasswordPath), 0u);
}

TEST_F(GameSetLayerTest, PasswordChangeIsResentOnceThenFailsAndLaterSucceeds) {
    GameSetLayer* panel = openSettings(false);
    ASSERT_NE(panel, nullptr);
    scripted_->on(GameSetLayer::kPasswordPath, testsupport::ScriptedServer::reply(500, "down"));
    tapNode(item(panel, GameSetLayer::TagBindOrChange));
    type(0, "abc123");
    type(1, "xyz789");
    // The third field lifts the page above the keyboard; the keyboard's end puts it back.
    type(2, "xyz789");
    // Lifted by 25 from its resting height of 175; the newline typed below ends the input and
    // brings it back, before Done is pressed.
    EXPECT_EQ(panel->getPasswordPage()->getPosition(), engine::Point(256, 200));
    EXPECT_EQ(panel->getPasswordPage()->getChildByTag(GameSetLayer::TagRepeatPassword)->getClassName(),
              std::string("TextField"));
    engine::TextInput::getInstance()->insertText("\n");
    EXPECT_EQ(panel->getPasswordPage()->getPosition(), engine::Point(256, 175));
    h_.clearMessages();
    pressDone(panel);
    ASSERT_TRUE(settle([&] { return !h_.messages().empty(); }));
    // The first request and one resend, both answered with 500; the player still sees a single
    // dialog.
    EXPECT_EQ(seen(GameSetLayer::kPasswordPath), 2u);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Change password filed!|"});
    EXPECT_EQ(lastBody(GameSetLayer::kPasswordPath), "OldPassword=abc123&NewPassword=xyz789");
    EXPECT_EQ(SecretStore::getProtectedString("AutoLoginPassword"), "xyz789");

    // Replaces the failing answer for the same path. Nothing is typed again: the page stayed open
    // after the failure, and this press uses the fields as they were left.
    scripted_->on(GameSetLayer::kPasswordPath, testsupport::ScriptedServer::reply(200, "{\"result\":\"2\"}"));
    h_.clearMessages();
    pressDone(panel);
    ASSERT_TRUE(settle([&] { return !h_.messages().empty(); }));
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Change password success!|"});
    // Success closes the password page, and the panel's own items can be reached again.
    EXPECT_FALSE(panel->isPasswordPage());
    EXPECT_NE(item(panel, GameSetLayer::TagLogout), nullptr);
}

TEST_F(GameSetLayerTest, GuestBindOpensTheHubsBindingFormAndItsBackUnblocks) {
    GameSetLayer* panel = openSettings(true);
    ASSERT_NE(panel, nullptr);
    tapNode(item(panel, GameSetLayer::TagBindOrChange));
    // The settings panel is gone by now; the form belongs to the hub, which blocks while it is
    // open.
    EXPECT_EQ(lobby_->getGameSet(), nullptr);
    UserNetWork* hub = lobby_->getUserNetWork();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->isBlocked());
    auto* form = dynamic_cast<GuestRegisterView*>(hub->getChildByTag(UserNetWork::kGuestRegisterViewTag));
    ASSERT_NE(form, nullptr);
    // The hub is the form's delegate, which is why the test can later stand in for the form's back
    // button by calling the hub directly.
    EXPECT_EQ(form->getDelegate(), static_cast<GuestRegisterViewDelegate*>(hub));
    auto* store = dynamic_cast<engine::MenuItem*>(
        lobby_->getBackground()->getChildByTag(MainScene::TagMainMenu)->getChildByTag(MainScene::BtnStore));
    ASSERT_NE(store, nullptr);
    // The store button stands for the lobby's main menu: disabled while the form is open, enabled
    // once it is left.
    EXPECT_FALSE(store->isEnabled());
    hub->calledWhenGuestRegisterGoBackClick();
    EXPECT_FALSE(hub->isBlocked());
    EXPECT_FALSE(lobby_->isBlocked());
    EXPECT_TRUE(store->isEnabled());
    // The form is detached from the hub, not merely hidden.
    EXPECT_EQ(form->getParent(), nullptr);
    // The lobby blocks again for its next panel.
    h_.tap(465, 306);
    // The same tap opens a new panel, which shows that leaving the form left no block behind that
    // would swallow it.
    ASSERT_NE(lobby_->getGameSet(), nullptr);
    EXPECT_TRUE(lobby_->isBlocked());
    EXPECT_FALSE(store->isEnabled());
}

}  // namespace
