// The login scene on the headless director against the scripted loopback
// server: version check, automatic login, the select buttons and the forms,
// driven by taps and typed text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoginSceneFixture.h"
#include "account/AutoLogin.h"
#include "account/ForgetPwdViewController.h"
#include "account/Login.h"
#include "account/LoginScene.h"
#include "account/MainScene.h"
#include "account/PlayerData.h"
#include "account/Register.h"
#include "account/SecretStore.h"
#include "app/AppDelegate.h"
#include "app/DeviceInfo.h"
#include "app/SceneControl.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Scene.h"
#include "engine/base/Dictionary.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TextField.h"
#include "support/Harness.h"
#include "host/DesktopHost.h"
#include "support/ScriptedServer.h"
#include "widgets/CutomWaitingView.h"

using testsupport::ScriptedServer;

namespace {

const char* kVersionPath = "/kestrel/SlotMachine/verfyversion.php";
const char* kLoginPath = "/kestrel/SlotMachine/login.php";
const char* kRegisterPath = "/kestrel/SlotMachine/register.php";
const char* kRecoveryPath = "/kestrel/SlotMachine/email/pwdfindback.php";
const char* kSuccess =
    "{\"result\":\"4\",\"isPayPal\":\"1\",\"userinfo\":{\"user_name\":\"ann\",\"user_grade\":3,"
    "\"user_totalMoney\":\"1500\",\"user_type\":\"1\"}}";

// A gate the scripted wheel download waits at, so a test can hold the worker.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    void set(bool value) {
        std::lock_guard<std::mutex> lock(mutex);
        open = value;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
};

class LoginSceneTest : public LoginSceneFixture {
  protected:
    void SetUp() override {
        LoginSceneFixture::SetUp();
        const std::string base = server_.url();
        server_.on("/kestrel/SlotMachine/UrlWithResourceForAndroid.plist",
                   ScriptedServer::reply(200,
                                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                         "<key>download_resource_url</key><string>" +
                                             base +
                                             "/icons/</string>"
                                             "<key>url_maplist</key><string>" +
                                             base +
                                             "/MapList.plist</string>"
                                             "<key>url_wheel_probability_list</key><string>" +
                                             base + "/wheel.plist</string></dict></plist>",
                                         "application/xml"));
        server_.on("/MapList.plist",
                   ScriptedServer::reply(200,
                                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                         "<key>FolderNames</key><array/></dict></plist>",
                                         "application/xml"));
        server_.on("/wheel.plist", [this](const ScriptedServer::Seen&) {
            gate_.wait();
            return ScriptedServer::reply(200, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>",
                                         "application/xml");
        });
        launch(server_.url());
        version("1");
    }
    void TearDown() override {
        gate_.set(true);
        LoginSceneFixture::TearDown();
    }
    void version(const std::string& body) {
        server_.on(kVersionPath, ScriptedServer::reply(200, body, "text/plain"));
    }
    std::vector<ScriptedServer::Seen> requestsTo(const std::string& path) const {
        std::vector<ScriptedServer::Seen> out;
        for (const auto& seen : server_.seen())
            if (seen.path == path) out.push_back(seen);
        return out;
    }

    Gate gate_;
    ScriptedServer server_;
};

TEST_F(LoginSceneTest, VersionReplies) {
    struct Case {
        std::string body;
        bool current;
        const char* address;  // what the update button hands the host, "" for nothing
    };
    const Case cases[] = {
        {"1", true, ""},
        {"1 and anything after", true, ""},
        {"0", false, ""},
        {"<html><body>Not Found</body></html>", false, ""},
        {"https://example.org/new.apk\n", false, "https://example.org/new.apk"},
        {"\x89PNG\r\n\x1a\n\x01\x02", false, ""},
        {"https://example.org/" + std::string(100000, 'a'), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        version(c.body);
        host_.opened.clear();
        start();
        auto* check = dynamic_cast<AutoLogin*>(scene()->getChildByTag(LoginScene::kVersionTag));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(selectEnabled(), c.current);
        EXPECT_EQ(check->isShowingUpdate(), !c.current);
        if (c.current) continue;
        EXPECT_EQ(check->getUpdateAddress().empty(), false);
        // The dialog's one button; the select buttons stay disabled for good.
        engine::Node* menu = check->getChildByTag(AutoLogin::kUpdateMenuTag);
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren()[0]);
        std::vector<std::string> expected;
        if (*c.address) expected.push_back(c.address);
        EXPECT_EQ(host_.opened, expected);
        EXPECT_FALSE(selectEnabled());
    }
}

TEST_F(LoginSceneTest, NoNetworkEmptyReplyAndFailedTransferOfferARetry) {
    struct Case {
        bool network;
        int status;
        const char* body;
    };
    for (const Case& c :
         {Case{false, 200, "1"}, Case{true, 200, ""}, Case{true, 200, " \r\n"}, Case{true, 500, "1"}}) {
        SCOPED_TRACE(std::to_string(c.network) + " " + std::to_string(c.status) + " '" + c.body + "'");
        host_.network = c.network;
        server_.on(kVersionPath, ScriptedServer::reply(c.status, c.body, "text/plain"));
        start();
        auto* check = dynamic_cast<AutoLogin*>(scene()->getChildByTag(LoginScene::kVersionTag));
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(check->isOfferingRetry());
        EXPECT_FALSE(selectEnabled());
        EXPECT_FALSE(check->isShowingUpdate());

        host_.network = true;
        version("1");
        tapNode(check->getChildByTag(AutoLogin::kRetryMenuTag)->getChildren()[0]);
        ASSERT_TRUE(until([&] { return selectEnabled(); }));
        EXPECT_FALSE(check->isOfferingRetry());
    }
}

TEST_F(LoginSceneTest, AutomaticLoginNeedsAStoredName) {
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "");
    SecretStore::setProtectedString("AutoLoginPassword", "pw1");
    start();
    EXPECT_TRUE(selectEnabled());
    EXPECT_TRUE(requestsTo(kLoginPath).empty());

    // With a name, the login goes out by itself; a refusal keeps the credential and frees the buttons.
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "ann");
    server_.on(kLoginPath, ScriptedServer::reply(200, "{\"result\":\"2\"}"));
    start();
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    ASSERT_EQ(requestsTo(kLoginPath).size(), 1u);
    EXPECT_EQ(requestsTo(kLoginPath)[0].body, "username=ann&password=pw1");
    EXPECT_EQ(messages().back(), "The password is invalid!|Failed");
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("AutoLoginName", ""), "ann");
    EXPECT_EQ(SecretStore::getProtectedString("AutoLoginPassword"), "pw1");
}

TEST_F(LoginSceneTest, AutomaticLoginThatGetsNoAnswerItCanUseGivesTheButtonsBack) {
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "ann");
    SecretStore::setProtectedString("AutoLoginPassword", "pw1");
    struct Case {
        int status;
        std::string body;
        const char* message;  // "" for none
    };
    for (const Case& c : {Case{200, "{\"result\":\"3\"}", "Server returned an error!|Failed"},
                          Case{200, "{\"answer\":4}", "Server returned an error!|Failed"},
                          Case{200, "{\"result\":\"4\"}", "Server returned an error!|Failed"},
                          Case{200, "{\"result\":\"3\",\"pad\":\"" + std::string(300000, 'x') + "\"}",
                               "Server returned an error!|Failed"},
                          Case{200, "<html>busy</html>", ""}, Case{503, "{\"result\":\"4\"}", ""}}) {
        SCOPED_TRACE(c.body.substr(0, 40));
        h_.clearMessages();
        server_.on(kLoginPath, ScriptedServer::reply(c.status, c.body));
        start();
        ASSERT_TRUE(until([&] { return selectEnabled(); }));
        std::vector<std::string> expected;
        if (*c.message) expected.push_back(c.message);
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(lobby(), nullptr);
    }
}

TEST_F(LoginSceneTest, SuccessWaitsForTheWorkerThenOpensTheLobbyWithinATenth) {
    gate_.set(false);
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "ann");
    SecretStore::setProtectedString("AutoLoginPassword", "pw1");
    server_.on(kLoginPath, ScriptedServer::reply(200, kSuccess));
    start();
    ASSERT_TRUE(until([&] { return scene()->getChildByTag(LoginScene::kPanelTag) == nullptr; }));
    // Signed in, but the wheel's table is still on its way.
    h_.step(1.0f);
    ASSERT_NE(scene(), nullptr);
    EXPECT_FALSE(scene()->isReady());
    CutomWaitingView* waiting =
        dynamic_cast<CutomWaitingView*>(scene()->getChildByTag(CutomWaitingView::kViewTag));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getZOrder(), LoginScene::kWaitingViewZOrder);
    EXPECT_TRUE(host_.players.empty());
    EXPECT_EQ(PlayerData::sharePlayerData()->getPayPalOpne(), 1);
    EXPECT_TRUE(engine::UserDefault::shared().getBoolForKey("EnableShowShopDiscount", false));

    gate_.set(true);
    ASSERT_TRUE(meanwhile([&] { return scene()->isReady(); }));
    h_.step(0.1f);
    EXPECT_NE(lobby(), nullptr);
    EXPECT_EQ(host_.players, std::vector<std::string>{"ann/3/1500"});
}

TEST_F(LoginSceneTest, AfterALogoutTheSceneFetchesNothingAndGoesStraightOn) {
    PlayerData::sharePlayerData()->getPlayerInfo()->setLoggedOut(true);
    gate_.set(false);  // a worker would hang here
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "ann");
    SecretStore::setProtectedString("AutoLoginPassword", "pw1");
    server_.on(kLoginPath, ScriptedServer::reply(200, kSuccess));
    start();
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_TRUE(requestsTo("/wheel.plist").empty());
}

TEST_F(LoginSceneTest, LoginFormTypedTextAndItsReplies) {
    start();
    tapNode(selectButton(LoginScene::kLoginButtonTag));
    auto* form = dynamic_cast<Login*>(scene()->getChildByTag(LoginScene::kLoginTag));
    ASSERT_NE(form, nullptr);
    // The twelfth character goes in, the thirteenth does not; a paste is cut to the room left.
    typeInto(form->getNameField(), "abcdefghijk");
    tapNode(form->getNameField());
    engine::TextInput::getInstance()->insertText("l");
    engine::TextInput::getInstance()->insertText("m");
    EXPECT_EQ(form->getNameField()->getString(), "abcdefghijkl");
    engine::TextInput::getInstance()->insertText("\n");
    // Masked: one star per byte, the typed text kept apart; control characters never arrive.
    typeInto(form->getPasswordField(),
             "p\x01w\xC3\xA9"
             "1234567890123");
    EXPECT_EQ(form->getPasswordField()->getString(),
              "pw\xC3\xA9"
              "12345678");
    EXPECT_EQ(form->getPasswordField()->Label::getString(), "************");
    EXPECT_FALSE(engine::TextInput::getInstance()->isKeyboardShown());

    struct Case {
        const char* reply;
        const char* message;
    };
    for (const Case& c : {Case{"{\"result\":\"1\"}", "The username is invalid!|Failed"},
                          Case{"{\"result\":2}", "The password is invalid!|Failed"},
                          Case{"{\"result\":\"3\"}", "Server returned an error!|Failed"},
                          Case{"[1,2,3]", "Server returned an error!|Failed"}}) {
        SCOPED_TRACE(c.reply);
        h_.clearMessages();
        server_.on(kLoginPath, ScriptedServer::reply(200, c.reply));
        tapNode(formButton(Login::kMenuTag, Login::kDoneTag));
        ASSERT_TRUE(quiet());
        h_.frames(1);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(scene()->getChildByTag(LoginScene::kLoginTag), form) << "the form stays for another try";
    }
    EXPECT_EQ(requestsTo(kLoginPath).back().body, "username=abcdefghijkl&password=pw%C3%A912345678");

    // Back: the select buttons again, working.
    tapNode(formButton(Login::kMenuTag, Login::kBackTag));
    EXPECT_EQ(scene()->getChildByTag(LoginScene::kLoginTag), nullptr);
    EXPECT_TRUE(selectEnabled());
}

TEST_F(LoginSceneTest, GuestPlaySendsTheDeviceAndAFailedTransferFreesTheButtons) {
    start();
    Gate reply;
    reply.set(false);
    server_.on(kRegisterPath, [&reply](const ScriptedServer::Seen&) {
        reply.wait();
        return ScriptedServer::reply(500, "down");
    });
    tapNode(selectButton(LoginScene::kGuestButtonTag));
    h_.step(0.5f);
    EXPECT_FALSE(selectEnabled()) << "disabled while the registration is on its way";
    reply.set(true);
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    EXPECT_TRUE(h_.messages().empty());

    server_.on(kRegisterPath, ScriptedServer::reply(200, kSuccess));
    tapNode(selectButton(LoginScene::kGuestButtonTag));
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    auto sent = requestsTo(kRegisterPath);
    ASSERT_EQ(sent.size(), 2u);
    const std::string id = DeviceInfo::shareDefault()->getDeviceId();
    ASSERT_FALSE(id.empty());
    const std::string& body = sent[1].body;
    const std::string head = "&DeviceID=" + id + "&userheadepic=user_headpic-";
    ASSERT_EQ(body.rfind(head, 0), 0u) << body;
    const std::string tail =
        ".png&username=" + id + "&password=" + id +
        "&userType=Guest&AppID=AndroidMarigold&localcountry=" + DeviceInfo::shareDefault()->getCountry();
    ASSERT_EQ(body.size(), head.size() + 2 + tail.size()) << body;
    int n = std::stoi(body.substr(head.size(), 2));
    EXPECT_TRUE(n >= 1 && n <= 30) << body;
    EXPECT_EQ(body.substr(head.size() + 2), tail);
    // The guest's credential is the device, kept protected.
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("AutoLoginName", ""), id);
    EXPECT_EQ(SecretStore::getProtectedString("AutoLoginPassword"), id);
    EXPECT_TRUE(h_.messages().empty()) << "a guest is not told it registered";
}

TEST_F(LoginSceneTest, RegistrationFormChecksThenSendsAndEveryReplyHasItsMessage) {
    start();
    tapNode(selectButton(LoginScene::kRegisterButtonTag));
    auto* form = dynamic_cast<Register*>(scene()->getChildByTag(LoginScene::kRegisterTag));
    ASSERT_NE(form, nullptr);
    auto fill = [&](const std::string& name, const std::string& password, const std::string& repeat) {
        for (engine::TextField* f : {form->getNameField(), form->getPasswordField(), form->getRepeatField()})
            f->setString("");
        typeInto(form->getNameField(), name);
        typeInto(form->getPasswordField(), password);
        typeInto(form->getRepeatField(), repeat);
        h_.clearMessages();
        tapNode(formButton(Register::kMenuTag, Register::kDoneTag));
    };
    struct Check {
        const char *name, *password, *repeat, *message;
    };
    for (const Check& c :
         {Check{"ab", "pw1", "pw1", "ID error,ID can consist of 3-12 letters, numbers and underscores|Error"},
          Check{"ann", "p-w", "p-w",
                "Password error,Password can consist of 3-12 letters, numbers and underscores|Error"},
          Check{"ann", "pw1", "pw2", "Two passwords entered are inconsistent|Error"}}) {
        fill(c.name, c.password, c.repeat);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
    }
    EXPECT_TRUE(requestsTo(kRegisterPath).empty()) << "a failed check sends nothing";

    struct Reply {
        const char* result;
        const char* message;
    };
    for (const Reply& r : {Reply{"1", "Username error!"}, Reply{"2", "Password error"},
                           Reply{"3", "ID already exist,please change another one"},
                           Reply{"7", "You can't use admin or GM as a user name"},
                           Reply{"9", "You can't register more than 5 account on the same device"},
                           Reply{"42", "Registered failed"}}) {
        server_.on(kRegisterPath,
                   ScriptedServer::reply(200, std::string("{\"result\":\"") + r.result + "\"}"));
        fill("a_b", "pw_", "pw_");
        ASSERT_TRUE(quiet());
        h_.frames(1);
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(r.message) + "|Marigold Server"})
            << r.result;
    }
    const std::string body = requestsTo(kRegisterPath).back().body;
    EXPECT_NE(body.find("&username=a_b&password=pw_&userType=RealUser&AppID=AndroidMarigold&"),
              std::string::npos)
        << body;

    server_.on(kRegisterPath, ScriptedServer::reply(200, kSuccess));
    fill("ann_lee", "pw_12", "pw_12");
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    EXPECT_EQ(messages(), std::vector<std::string>{"Registered success|Marigold Server"});
    EXPECT_EQ(engine::UserDefault::shared().getStringForKey("AutoLoginName", ""), "ann_lee");
    EXPECT_EQ(SecretStore::getProtectedString("AutoLoginPassword"), "pw_12");
}

TEST_F(LoginSceneTest, RecoveryTakesOnlyTheBareNumberThree) {
    start();
    tapNode(selectButton(LoginScene::kLoginButtonTag));
    tapNode(formButton(Login::kMenuTag, Login::kForgetTag));
    auto* form = dynamic_cast<ForgetPwdViewController*>(scene()->getChildByTag(LoginScene::kForgetTag));
    ASSERT_NE(form, nullptr);
    typeInto(form->getNameField(), "ann");
    typeInto(form->getEmailField(), "mail me at ann@example.org please");

    server_.on(kRecoveryPath, ScriptedServer::reply(200, "{\"result\":3}"));
    tapNode(formButton(ForgetPwdViewController::kMenuTag, ForgetPwdViewController::kDoneTag));
    ASSERT_TRUE(quiet());
    h_.frames(1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "Retrieve password failed\xEF\xBC\x8Cplease enter the correct account and e-mail "
                  "information|"});
    EXPECT_EQ(requestsTo(kRecoveryPath).back().body,
              "user_name=ann&user_email=mail%20me%20at%20ann%40example.org%20please");

    h_.clearMessages();
    server_.on(kRecoveryPath, ScriptedServer::reply(200, "3"));
    tapNode(formButton(ForgetPwdViewController::kMenuTag, ForgetPwdViewController::kDoneTag));
    ASSERT_TRUE(until([&] { return scene()->getChildByTag(LoginScene::kForgetTag) == nullptr; }));
    EXPECT_EQ(messages(), std::vector<std::string>{"A new password has been sent to your e-mail|"});
    EXPECT_TRUE(selectEnabled());

    // A form that fails its checks sends nothing.
    tapNode(selectButton(LoginScene::kLoginButtonTag));
    tapNode(formButton(Login::kMenuTag, Login::kForgetTag));
    form = dynamic_cast<ForgetPwdViewController*>(scene()->getChildByTag(LoginScene::kForgetTag));
    typeInto(form->getNameField(), "ann");
    typeInto(form->getEmailField(), "ann.example.org");
    h_.clearMessages();
    tapNode(formButton(ForgetPwdViewController::kMenuTag, ForgetPwdViewController::kDoneTag));
    EXPECT_EQ(messages(), std::vector<std::string>{"E-mail address format error|"});
    EXPECT_EQ(requestsTo(kRecoveryPath).size(), 2u);
}

}  // namespace

TEST_F(LoginSceneTest, TwoStartsSendTheseBodiesInThisOrder) {
    server_.on(kRegisterPath, ScriptedServer::reply(200, kSuccess));
    server_.on(kLoginPath, ScriptedServer::reply(200, kSuccess));
    start();
    ASSERT_TRUE(until([&] { return selectEnabled(); }));
    tapNode(selectButton(LoginScene::kGuestButtonTag));
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));
    start();
    ASSERT_TRUE(until([&] { return lobby() != nullptr; }));

    DeviceInfo* device = DeviceInfo::shareDefault();
    const std::string id = device->getDeviceId();
    const std::string version = "AppID=AndroidMarigold&curversion=" + device->getAppVersion();
    std::vector<std::string> sent;
    for (const auto& seen : server_.seen()) {
        if (seen.path != kVersionPath && seen.path != kRegisterPath && seen.path != kLoginPath) continue;
        std::string body = seen.body;
        // The avatar is drawn at random: two digits from 01 to 30.
        size_t at = body.find("user_headpic-");
        if (at != std::string::npos) {
            int n = std::stoi(body.substr(at + 13, 2));
            EXPECT_TRUE(n >= 1 && n <= 30) << body;
            body.replace(at + 13, 2, "NN");
        }
        sent.push_back(seen.path + " " + body);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{
                        std::string(kVersionPath) + " " + version,
                        std::string(kRegisterPath) + " &DeviceID=" + id +
                            "&userheadepic=user_headpic-NN.png&username=" + id + "&password=" + id +
                            "&userType=Guest&AppID=AndroidMarigold&localcountry=" + device->getCountry(),
                        std::string(kVersionPath) + " " + version,
                        std::string(kLoginPath) + " username=" + id + "&password=" + id,
                    }));
}

TEST_F(LoginSceneTest, RegisteredButNotSignedInGoesBackToTheSelectButtons) {
    start();
    tapNode(selectButton(LoginScene::kRegisterButtonTag));
    auto* form = dynamic_cast<Register*>(scene()->getChildByTag(LoginScene::kRegisterTag));
    ASSERT_NE(form, nullptr);
    typeInto(form->getNameField(), "ann_lee");
    typeInto(form->getPasswordField(), "pw_12");
    typeInto(form->getRepeatField(), "pw_12");
    server_.on(kRegisterPath, ScriptedServer::reply(200, "{\"result\":\"6\"}"));
    tapNode(formButton(Register::kMenuTag, Register::kDoneTag));
    ASSERT_TRUE(until([&] { return scene()->getChildByTag(LoginScene::kRegisterTag) == nullptr; }));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Login failed|Marigold Server", "Login failed!|Marigold Server"}));
    EXPECT_TRUE(selectEnabled());
    EXPECT_EQ(lobby(), nullptr);
}

TEST_F(LoginSceneTest, GuestRepliesItCannotUseGiveTheButtonsBack) {
    struct Case {
        int status;
        std::string body;
        const char* message;  // "" for none
    };
    for (const Case& c : {Case{200, "<html>busy</html>", ""}, Case{200, "", ""},
                          Case{200, "{\"result\":\"zz\"}", "Registered failed|Marigold Server"},
                          Case{200, "{\"result\":\"9\"}",
                               "You can't register more than 5 account on the same device|Marigold Server"},
                          Case{200, "{\"result\":\"4\",\"pad\":\"" + std::string(300000, 'x') + "\"}",
                               "Registered failed|Marigold Server"}}) {
        SCOPED_TRACE(c.body.substr(0, 40));
        start();
        h_.clearMessages();
        server_.on(kRegisterPath, ScriptedServer::reply(c.status, c.body));
        tapNode(selectButton(LoginScene::kGuestButtonTag));
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(until([&] { return selectEnabled(); }));
        std::vector<std::string> expected;
        if (*c.message) expected.push_back(c.message);
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(lobby(), nullptr);
        EXPECT_EQ(engine::UserDefault::shared().getStringForKey("AutoLoginName", ""), "") << "nothing stored";
    }
}

TEST_F(LoginSceneTest, TheProgramsEndCancelsWhatTheWorkerHasStillToFetch) {
    // Two machines whose icons the server cannot give: each would be tried again after a pause.
    server_.on("/MapList.plist",
               ScriptedServer::reply(
                   200,
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>FolderNames</key><array><string>2</string><string>3</string></array>"
                   "<key>2</key><dict><key>FolderName</key><string>MapResource_2</string>"
                   "<key>IconName</key><string>MapIcon_2.png</string>"
                   "<key>ResourceNames</key><array/><key>UnlockNeedLevel</key><string>4</string></dict>"
                   "<key>3</key><dict><key>FolderName</key><string>MapResource_3</string>"
                   "<key>IconName</key><string>MapIcon_3.png</string>"
                   "<key>ResourceNames</key><array/><key>UnlockNeedLevel</key><string>8</string></dict>"
                   "</dict></plist>",
                   "application/xml"));
    server_.on("/icons/MapIcon_2.png", ScriptedServer::reply(500, "busy", "text/plain"));
    server_.on("/icons/MapIcon_3.png", ScriptedServer::reply(500, "busy", "text/plain"));
    ASSERT_TRUE(DownLoadResourceUrl::shareDefault()->start());
    SceneControl::shareScene()->goLoginScene();
    h_.frames(1);
    ASSERT_TRUE(meanwhile([&] { return !requestsTo("/icons/MapIcon_2.png").empty(); }));
    auto begin = std::chrono::steady_clock::now();
    LoginScene::joinWorker();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 0.9) << "the repeats' pauses alone take seconds";
    EXPECT_TRUE(requestsTo("/icons/MapIcon_3.png").empty()) << "nothing more is fetched";
    EXPECT_TRUE(requestsTo("/wheel.plist").empty());
}
