// The sign-in against the project's own game server, by taps and typed text:
// guest play, the automatic login that follows, an account registered and
// logged in through the forms, a guest bound to an account, and an old build
// sent to its update.
#include <string>

#include "LoginSceneFixture.h"
#include "account/ForgetPwdViewController.h"
#include "account/GuestRegisterView.h"
#include "account/GuestRegisterViewDelegate.h"
#include "account/Login.h"
#include "account/PlayerData.h"
#include "account/Register.h"
#include "app/DeviceInfo.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "support/ReferenceServer.h"

#ifdef SLOT_SERVER_EXE

namespace {

// Each test starts a game server process with serve() and then the app with start(). The order
// matters, since launch() needs the address of the running server.
class SignInReferenceTest : public LoginSceneFixture {
  protected:
    // `extra` goes to the server as further command line arguments, such as an outbox file or a
    // newer current version. launch() is reached only when the server is running.
    void serve(const std::string& extra = "") {
        server_ = std::make_unique<testsupport::ReferenceServer>(SLOT_SERVER_EXE, extra);
        ASSERT_TRUE(server_->running());
        launch(server_->url());
    }
    // The scene side is taken down first, while the server can still answer; the reset does
    // nothing if serve() was never called.
    void TearDown() override {
        LoginSceneFixture::TearDown();
        server_.reset();
    }
    PlayerInfo* player() const { return PlayerData::sharePlayerData()->getPlayerInfo(); }
    // What the settings file on disk holds for `key`.
    std::string flushed(const char* key) const {
        // With no saved settings the result is an empty string, so a check on the content fails
        // instead of following a null.
        auto saved = h_.flushedSettings();
        return saved ? saved->textForKey(key) : std::string();
    }
    // Fills a form's fields in order and presses its done button.
    void submit(int menuTag, int doneTag, std::initializer_list<std::string> texts, AccountForm* form) {
        // Texts go to the fields by position, so their order has to be that of the form: for
        // registration the name, then the password twice.
        size_t i = 0;
        for (const std::string& text : texts) typeInto(form->getField(i++), text);
        tapNode(formButton(menuTag, doneTag));
    }

    std::unique_ptr<testsupport::ReferenceServer> server_;
};

// Counts the delegate's callback, which is the sign the binding test waits for.
class BindingListener : public GuestRegisterViewDelegate {
  public:
    void calledWhenGuestRegisterSuccessAndLoginSuccess() override { ++bound; }
    int bound = 0;
};

TEST_F(SignInReferenceTest, GuestThenAutomaticLoginThenAnAccountThroughTheForms) {
    serve();
    start();
    // The select buttons are not enabled at once after a start, so each tap on them waits for this
    // first.
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    tapNode(selectButton(LoginScene::kGuestButtonTag));
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_TRUE(player()->isGuest());
    // The guest signs in under the device id. The loop at the end also looks for it in the log,
    // because it serves as the guest's password too.
    const std::string device = DeviceInfo::shareDefault()->getDeviceId();
    EXPECT_EQ(flushed("AutoLoginName"), device);
    EXPECT_TRUE(SecretStore::isProtected(flushed("AutoLoginPassword")));
    // One entry is added for each arrival in the lobby by sign-in: 1 after the guest's tap, 2
    // after the automatic login.
    EXPECT_EQ(host_.players.size(), 1u);

    // The next start signs in by itself, no tap.
    start();
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_TRUE(player()->isGuest());
    EXPECT_EQ(host_.players.size(), 2u);

    // After a logout (its reply brings the login scene): register an account by typing into the form.
    player()->setLoggedOut(true);
    PlayerData::sharePlayerData()->logoutForCurUser();
    // scene() is tested first, so selectEnabled() is asked only when a login scene is there.
    ASSERT_TRUE(until([&] { return scene() && selectEnabled(); }));
    tapNode(selectButton(LoginScene::kRegisterButtonTag));
    // The cast gives null both for a missing child and for one of another type, so the assertion
    // below covers both.
    auto* reg = dynamic_cast<Register*>(scene()->getChildByTag(LoginScene::kRegisterTag));
    ASSERT_NE(reg, nullptr);
    submit(Register::kMenuTag, Register::kDoneTag, {"ann_lee", "pw_secret1", "pw_secret1"}, reg);
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_EQ(player()->getUserName(true), "ann_lee");
    EXPECT_FALSE(player()->isGuest());
    // A message is recorded as its text and its title, joined by '|'.
    EXPECT_EQ(messages().back(), "Registered success|Marigold Server");
    EXPECT_EQ(flushed("AutoLoginName"), "ann_lee");
    EXPECT_EQ(flushed("AutoLoginPassword").find("pw_secret1"), std::string::npos) << "never in the clear";
    std::string settings;
    // Searches the whole settings file and not just the one key, so the password may not turn up
    // under another name either. The limit 1 << 20 is 1,048,576 bytes.
    ASSERT_TRUE(engine::FileUtils::readFile(h_.settingsPath(), settings, 1 << 20));
    EXPECT_EQ(settings.find("pw_secret1"), std::string::npos);

    // And log in with it through the login form; a wrong password first.
    PlayerData::sharePlayerData()->logoutForCurUser();
    ASSERT_TRUE(until([&] { return scene() && selectEnabled(); }));
    tapNode(selectButton(LoginScene::kLoginButtonTag));
    auto* login = dynamic_cast<Login*>(scene()->getChildByTag(LoginScene::kLoginTag));
    ASSERT_NE(login, nullptr);
    // Drops the messages from registering; otherwise the wait below would end at once on an old
    // one.
    h_.clearMessages();
    submit(Login::kMenuTag, Login::kDoneTag, {"ann_lee", "pw_wrong"}, login);
    ASSERT_TRUE(until([&] { return !messages().empty(); }));
    // Compares the whole list, so the wrong password has to give this one message and no other.
    EXPECT_EQ(messages(), std::vector<std::string>{"The password is invalid!|Failed"});
    // Both fields are emptied so that the second try does not start from the text of the first.
    login->getPasswordField()->setString("");
    login->getNameField()->setString("");
    // The name is typed in capitals on purpose: it still signs in, and the player's name comes
    // back as it was registered.
    submit(Login::kMenuTag, Login::kDoneTag, {"ANN_LEE", "pw_secret1"}, login);
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_EQ(player()->getUserName(true), "ann_lee");
    for (const std::string& line : h_.logLines()) {
        EXPECT_EQ(line.find("pw_secret1"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw_wrong"), std::string::npos) << line;
        EXPECT_EQ(line.find(device), std::string::npos) << "the guest's password: " << line;
    }
}

TEST_F(SignInReferenceTest, AGuestBoundToAnAccountSignsInAsItNext) {
    serve();
    start();
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    tapNode(selectButton(LoginScene::kGuestButtonTag));
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));

    // The lobby's own refresh first (its waiting view holds every touch).
    ASSERT_TRUE(until(
        [&] { return lobby()->getWaitingView() == nullptr && engine::BackgroundWork::inFlight() == 0; }));
    // The once-per-login promotion opens when the social hub has loaded; it goes first.
    if (lobby()->getPromotion()) lobby()->closePromotionLayer();
    // On the stack and handed to the form by address, so the form is taken off the lobby below
    // while the listener still exists.
    BindingListener listener;
    auto* form = GuestRegisterView::create();
    lobby()->addChild(form, 5);
    form->ViewinitInterface(&listener);
    // Field 0 takes the name; fields 1 and 2 take the same password.
    for (size_t i = 0; i < 3; ++i) typeInto(form->getField(i), i == 0 ? "bound_ann" : "pw_bound1");
    // This form is a child of the lobby and not of the login scene, so its button is looked up
    // through its own panel instead of with submit().
    engine::Node* menu = form->getPanel()->getChildByTag(GuestRegisterView::kMenuTag);
    tapNode(menu->getChildByTag(GuestRegisterView::kDoneTag));
    ASSERT_TRUE(until([&] { return listener.bound == 1; }));
    EXPECT_EQ(messages().back(), "Account binding success|Marigold Server");
    form->removeFromParent();

    // No button is tapped after this start: arriving as bound_ann shows that the binding also
    // replaced the guest's stored login.
    start();
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_EQ(player()->getUserName(true), "bound_ann");
    EXPECT_FALSE(player()->isGuest());
}

TEST_F(SignInReferenceTest, ALostPasswordComesBackByMailAndSignsIn) {
    // The server writes its mail to this file, where the test can read the new password.
    const std::string outbox = h_.dataDir() + "outbox.txt";
    serve("--outbox " + outbox);
    start();
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    tapNode(selectButton(LoginScene::kRegisterButtonTag));
    auto* reg = dynamic_cast<Register*>(scene()->getChildByTag(LoginScene::kRegisterTag));
    ASSERT_NE(reg, nullptr);
    submit(Register::kMenuTag, Register::kDoneTag, {"ann_mail", "pw_first1", "pw_first1"}, reg);
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    // The account needs an address before recovery can match one. Waiting for the player's e-mail
    // to change makes sure that the update went through before the logout.
    PlayerData::sharePlayerData()->updataServerDataWithKey("user_email", "ann@example.org");
    PlayerData::sharePlayerData()->commitUpdateRequest();
    ASSERT_TRUE(until([&] { return player()->getEmail() == "ann@example.org"; }));
    PlayerData::sharePlayerData()->logoutForCurUser();
    ASSERT_TRUE(until([&] { return scene() && selectEnabled(); }));

    tapNode(selectButton(LoginScene::kLoginButtonTag));
    tapNode(formButton(Login::kMenuTag, Login::kForgetTag));
    auto* recovery = dynamic_cast<ForgetPwdViewController*>(scene()->getChildByTag(LoginScene::kForgetTag));
    ASSERT_NE(recovery, nullptr);
    // Leaves only the messages from the recovery, so the full list can be compared below.
    h_.clearMessages();
    submit(ForgetPwdViewController::kMenuTag, ForgetPwdViewController::kDoneTag,
           {"ann_mail", "ann@example.org"}, recovery);
    ASSERT_TRUE(until([&] { return selectEnabled(); })) << "back to the select buttons";
    // The dialog has no title, so nothing follows the '|'.
    EXPECT_EQ(messages(), std::vector<std::string>{"A new password has been sent to your e-mail|"});

    std::string mail;
    ASSERT_TRUE(engine::FileUtils::readFile(outbox, mail, 1 << 16));
    const std::string marker = "your new password is: ";
    size_t at = mail.find(marker);
    ASSERT_NE(at, std::string::npos) << mail;
    // Takes what stands between the marker and the end of its line. With the marker, 22 characters
    // long, at 100 and the line break at 130, the password starts at 122 and is 130 - 100 - 22 = 8
    // characters long. Without a line break the length is huge, and substr stops at the end of the
    // mail.
    const std::string fresh = mail.substr(at + marker.size(), mail.find('\n', at) - at - marker.size());
    tapNode(selectButton(LoginScene::kLoginButtonTag));
    auto* login = dynamic_cast<Login*>(scene()->getChildByTag(LoginScene::kLoginTag));
    ASSERT_NE(login, nullptr);
    // Signs in with the mailed password, not with the "pw_first1" used to register.
    submit(Login::kMenuTag, Login::kDoneTag, {"ann_mail", fresh}, login);
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_EQ(player()->getUserName(true), "ann_mail");
}

TEST_F(SignInReferenceTest, AnOldBuildGetsTheUpdateAddressAndNothingElse) {
    // A current version of 99.0 makes this build count as old, and the update address is what the
    // server sends back for it.
    serve("--current-version 99.0 --update-url https://updates.example.org/slot.apk");
    start();
    auto* check = dynamic_cast<AutoLogin*>(scene()->getChildByTag(LoginScene::kVersionTag));
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isShowingUpdate());
    EXPECT_EQ(check->getUpdateAddress(), "https://updates.example.org/slot.apk");
    // The first child of the update menu is the button that hands the address to the host.
    tapNode(check->getChildByTag(AutoLogin::kUpdateMenuTag)->getChildren()[0]);
    EXPECT_EQ(host_.opened, std::vector<std::string>{"https://updates.example.org/slot.apk"});
    // The select buttons stay disabled, so an old build has no way on to a sign-in.
    EXPECT_FALSE(selectEnabled());
}

}  // namespace

#endif
