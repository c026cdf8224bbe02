// The request convention and the profile against the project's own game
// server: real sessions, real records.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "AccountFixture.h"
#include "account/PlayerData.h"
#include "app/DeviceInfo.h"
#include "app/SCDataManager.h"
#include "support/ReferenceServer.h"

#ifdef SLOT_SERVER_EXE

namespace {

class Listener : public PlayerDataChangeDelegate {
  public:
    void changeSuccessForPlayerData() override { ++success; }
    void changeFaildForPlayerData() override { ++failed; }
    int success = 0, failed = 0;
};

class ReferenceServerTest : public AccountFixture {
  protected:
    void start(const std::string& extra = "") {
        server_ = std::make_unique<testsupport::ReferenceServer>(SLOT_SERVER_EXE, extra);
        ASSERT_TRUE(server_->running());
        useServer(server_->url());
    }
    // The login scene's steps around the request: the name and password are
    // saved right after sending, the password protected.
    int registerAndSave(const std::string& name, const std::string& password) {
        int result = -2;
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        options.body = ServerRequest::buildBody({{"username", name},
                                                 {"password", password},
                                                 {"userType", "RealUser"},
                                                 {"DeviceID", "a1b2c3d4e5f6"},
                                                 {"localcountry", "DE"},
                                                 {"userheadepic", "user_headpic-05.png"}});
        options.tag = "POST test";
        options.cookieMode = ServerRequest::CookieMode::Store;
        ServerRequest::Handlers handlers;
        handlers.onReply = [&](const ServerRequest::Reply& reply) {
            result = reply.resultInt();
            data_->setPlayerInfoPropertyWithJsonArray(reply.body);
        };
        ServerRequest::send(nullptr, options, handlers);
        engine::UserDefault::shared().setStringForKey("AutoLoginName", name);
        SecretStore::setProtectedString("AutoLoginPassword", password);
        engine::UserDefault::shared().flush();
        return quiet() ? result : -3;
    }
    void TearDown() override {
        data_ = nullptr;
        AccountFixture::TearDown();
        server_.reset();
    }
    std::unique_ptr<testsupport::ReferenceServer> server_;
    engine::RefPtr<PlayerData> data_ = PlayerData::create();
    Listener listener_;
};

TEST_F(ReferenceServerTest, RegistrationThenAnImmediateUpdateCarriesTheNewSession) {
    start();
    data_->addPlayerChangeDelegate(&listener_);
    // Sent back to back: the update must run after the registration's cookies are on disk.
    ASSERT_EQ(4, registerAndSave("Marina_77", "secret99"));
    data_->updataServerDataWithKey("user_signature", "fish & chips=good; 100%");
    data_->commitUpdateRequest();
    ASSERT_TRUE(quiet());
    EXPECT_EQ(1, listener_.success);
    EXPECT_EQ(0, loginSwitches_);
    PlayerInfo* info = data_->getPlayerInfo();
    EXPECT_EQ("Marina_77", info->getUserName(true));
    EXPECT_EQ("fish & chips=good; 100%", info->getSignature());
    EXPECT_FALSE(info->getTotalMoney().empty());
    EXPECT_TRUE(PlayerInfo::isValidHeadPicName(info->getHeadPicName()));

    struct stat st {};
    ASSERT_EQ(0, ::stat(ServerRequest::cookieFilePath().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    std::ifstream file(dir_ + "/UserDefault.plist");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Marina_77"));
    EXPECT_EQ(std::string::npos, text.str().find("secret99"));
    EXPECT_EQ("secret99", SecretStore::getProtectedString("AutoLoginPassword"));
    for (const auto& line : logLines_) EXPECT_EQ(std::string::npos, line.find("secret99")) << line;
}

TEST_F(ReferenceServerTest, AfterLogoutTheNextUpdateGoesToTheLoginScene) {
    start();
    ASSERT_EQ(4, registerAndSave("Marina_78", "secret99"));
    data_->addPlayerChangeDelegate(&listener_);
    data_->logoutForCurUser();
    ASSERT_TRUE(quiet());
    EXPECT_EQ(1, loginSwitches_);
    EXPECT_EQ("", engine::UserDefault::shared().getStringForKey("AutoLoginPassword"));
    std::string nameBefore = data_->getPlayerInfo()->getUserName(false);
    data_->addPlayerMoneyWithNum(100);
    data_->commitUpdateRequest();
    ASSERT_TRUE(quiet());
    EXPECT_EQ(2, loginSwitches_);
    EXPECT_EQ(0, listener_.success);
    EXPECT_EQ(nameBefore, data_->getPlayerInfo()->getUserName(false));
}

TEST_F(ReferenceServerTest, ServerConfigurationValueBeforeAndAfterItsReply) {
    start("--server-value request_rate_url=1");
    engine::RefPtr<SCDataManager> manager = SCDataManager::create();
    engine::RefPtr<DeviceInfo> info = engine::RefPtr<DeviceInfo>::adopt(new DeviceInfo());
    info->initWithOperatorType("request_rate_url");
    EXPECT_EQ("0", manager->requestServerParameterWithConfigArgObject(info));
    ASSERT_TRUE(quiet());
    EXPECT_EQ("1", manager->requestServerParameterWithConfigArgObject(info));
    ASSERT_TRUE(quiet());
    EXPECT_EQ("1", engine::UserDefault::shared().getStringForKey("request_rate_url"));
}

}  // namespace

#endif
