#include <fstream>
#include <sstream>

#include "AccountFixture.h"
#include "account/PlayerData.h"

using testsupport::ScriptedServer;

namespace {

const char* kUpdatePath = "/kestrel/SlotMachine/updateuserinfo_.php";
const char* kLogoutPath = "/kestrel/SlotMachine/logout.php";

class Listener : public PlayerDataChangeDelegate {
  public:
    void changeSuccessForPlayerData() override { ++success; }
    void changeFaildForPlayerData() override { ++failed; }
    int success = 0;
    int failed = 0;
};

std::string record(const std::string& result, int cherry) {
    return "{\"result\":\"" + result + "\",\"userinfo\":{\"user_name\":\"Marina\",\"user_cherry\":\"" +
           std::to_string(cherry) + "\",\"user_totalMoney\":\"500\"}}";
}

class PlayerDataTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        data_ = PlayerData::create();
    }
    void TearDown() override {
        data_ = nullptr;
        AccountFixture::TearDown();
    }
    engine::RefPtr<PlayerData> data_;
    Listener listener_;
};

TEST_F(PlayerDataTest, ChangeTextExamples) {
    struct Case {
        std::function<void(PlayerData&)> queue;
        const char* pending;
    } cases[] = {
        {[](PlayerData& d) { d.addPlayerMoneyWithNum(0); }, ""},
        {[](PlayerData& d) { d.addPlayerMoneyWithNum(-250); }, "user_totalMoney=-250.000000"},
        {[](PlayerData& d) {
             d.addPlayerUserMultipleNumCheery(-5);
             d.addPlayerExpWithNum(10);
         },
         "user_cherry=-5&user_experence=10"},
        {[](PlayerData& d) {
             d.addPlayerExpWithNum(0);
             d.addPlayerUserMultipleNum3(0);
             d.addPlayerUserMultipleNum5(0);
             d.addPlayerUserMultipleNumCheery(0);
         },
         ""},
        {[](PlayerData& d) {
             d.addPlayerUserMultipleNum3(2);
             d.addPlayerUserMultipleNum5(-1);
         },
         "user_threetimes=2&user_fivetimes=-1"},
        {[](PlayerData& d) {
             d.addPlayerUserBounsTime(0);
             d.updateUserBonusTime();
         },
         "user_bounscount=0&user_BoundSecond=0"},
        {[](PlayerData& d) {
             d.addPlayerUserMultipleNumCheery(1);
             d.addPlayerUserMultipleNumCheery(1);
         },
         "user_cherry=1&user_cherry=1"},
        {[](PlayerData& d) {
             d.updataServerDataWithKey("user_signature", "");
             d.updataServerDataWithKey(nullptr, "x");
         },
         ""},
        {[](PlayerData& d) { d.updataServerDataWithKey("user_signature", "fish & chips=good"); },
         "user_signature=fish%20%26%20chips%3Dgood"},
    };
    for (const auto& c : cases) {
        engine::RefPtr<PlayerData> data = PlayerData::create();
        c.queue(*data);
        EXPECT_EQ(c.pending, data->getPendingChanges());
    }
}

TEST_F(PlayerDataTest, CommitSendsThePendingTextOrAnEmptyBodyAndClearsIt) {
    scripted_.on(kUpdatePath, ScriptedServer::reply(200, record("2", 9)));
    data_->addPlayerMoneyWithNum(-250);
    data_->commitUpdateRequest();
    EXPECT_EQ("", data_->getPendingChanges());
    data_->commitUpdateRequest();
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("user_totalMoney=-250.000000", seen[0].body);
    EXPECT_EQ("", seen[1].body);
    EXPECT_EQ(kUpdatePath, seen[1].path);
    EXPECT_EQ(9, data_->getPlayerInfo()->getCherry());
}

TEST_F(PlayerDataTest, AChangeThatWouldNotFitCommitsFirstAndNothingIsLost) {
    scripted_.on(kUpdatePath, ScriptedServer::reply(200, record("7", 1)));
    std::vector<std::string> queued;
    for (int i = 0; i < 60; ++i) {
        std::string value = std::to_string(1000 + i);
        data_->updataServerDataWithKey("user_signature", value);
        queued.push_back("user_signature=" + value);
        EXPECT_LE(data_->getPendingChanges().size(), PlayerData::kMaxPendingChars);
    }
    data_->commitUpdateRequest();
    ASSERT_TRUE(quiet());
    std::vector<std::string> arrived;
    for (const auto& request : scripted_.seen()) {
        EXPECT_LE(request.body.size(), PlayerData::kMaxPendingChars);
        std::stringstream parts(request.body);
        for (std::string part; std::getline(parts, part, '&');) arrived.push_back(part);
    }
    EXPECT_GT(scripted_.seenCount(), 1u);
    EXPECT_EQ(queued, arrived);

    // One change longer than the bound on its own still goes, alone.
    std::string longText(600, 's');
    data_->updataServerDataWithKey("user_signature", longText);
    EXPECT_EQ("user_signature=" + longText, data_->getPendingChanges());
}

TEST_F(PlayerDataTest, UpdateCompletionTable) {
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
        bool withListener;
        int success, failed, loginSwitches, cherry;
        size_t requests;
    } cases[] = {
        {"success", ScriptedServer::reply(200, record("2", 5)), true, 1, 0, 0, 5, 1},
        {"success, nobody listening", ScriptedServer::reply(200, record("2", 6)), false, 0, 0, 0, 6, 1},
        {"other value", ScriptedServer::reply(200, record("4", 7)), true, 0, 0, 0, 7, 1},
        {"no result", ScriptedServer::reply(200, "{\"userinfo\":{\"user_cherry\":\"8\"}}"), true, 0, 0, 0, 8,
         1},
        {"session gone", ScriptedServer::reply(200, record("1", 9)), true, 0, 0, 1, 100, 1},
        {"not json", ScriptedServer::reply(200, "<html>oops</html>", "text/html"), true, 0, 1, 0, 100, 1},
        {"status 500", ScriptedServer::reply(500, record("2", 11)), true, 0, 1, 0, 100, 1},
        {"no record", ScriptedServer::reply(200, "{\"result\":\"2\",\"userinfo\":3}"), true, 1, 0, 0, 100, 1},
    };
    for (const auto& c : cases) {
        engine::RefPtr<PlayerData> data = PlayerData::create();
        ASSERT_TRUE(data->getPlayerInfo()->setPlayerInfoPropertyWithJsonArray(record("2", 100)));
        Listener listener;
        if (c.withListener) data->addPlayerChangeDelegate(&listener);
        scripted_.on(kUpdatePath, c.reply);
        size_t before = scripted_.seenCount();
        loginSwitches_ = 0;
        data->commitUpdateRequest();
        ASSERT_TRUE(quiet()) << c.name;
        EXPECT_EQ(c.success, listener.success) << c.name;
        EXPECT_EQ(c.failed, listener.failed) << c.name;
        EXPECT_EQ(c.loginSwitches, loginSwitches_) << c.name;
        EXPECT_EQ(c.cherry, data->getPlayerInfo()->getCherry()) << c.name;
        EXPECT_EQ(c.requests, scripted_.seenCount() - before) << c.name;
    }
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(PlayerDataTest, ResultThreeCommitsAgainWithWhatWasQueuedSince) {
    int calls = 0;
    scripted_.on(kUpdatePath, [&calls](const ScriptedServer::Seen&) {
        ++calls;
        return ScriptedServer::reply(200, record(calls == 1 ? "3" : "2", calls));
    });
    data_->addPlayerChangeDelegate(&listener_);
    data_->addPlayerExpWithNum(5);
    data_->commitUpdateRequest();
    data_->addPlayerUserMultipleNumCheery(1);  // queued after the first commit
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener_.success == 1; }));
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("user_experence=5", seen[0].body);
    EXPECT_EQ("user_cherry=1", seen[1].body);
    EXPECT_EQ(2, data_->getPlayerInfo()->getCherry());
}

TEST_F(PlayerDataTest, LogoutSendsAnEmptyBodyAndForgetsTheSavedLogin) {
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey("AutoLoginName", "Marina");
    SecretStore::setProtectedString("AutoLoginPassword", "secret99");
    settings.setStringForKey("myhedaPicName", "7");
    scripted_.on(kLogoutPath, ScriptedServer::reply(200, "{\"result\":\"1\"}"));
    data_->addPlayerChangeDelegate(&listener_);
    data_->logoutForCurUser();
    EXPECT_EQ("", settings.getStringForKey("AutoLoginName"));
    EXPECT_EQ("", settings.getStringForKey("AutoLoginPassword"));
    EXPECT_EQ("", settings.getStringForKey("myhedaPicName"));
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(kLogoutPath, seen[0].path);
    EXPECT_EQ("", seen[0].body);
    EXPECT_EQ(1, loginSwitches_);  // the logout leaves for the login scene through result "1"
    // The settings file on disk was saved.
    std::ifstream file(dir_ + "/UserDefault.plist");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(std::string::npos, text.str().find("Marina"));
}

TEST_F(PlayerDataTest, UpdateCarriesTheCookieOfTheLoginSentJustBefore) {
    auto login = ScriptedServer::reply(200, "{\"result\":\"4\"}");
    login.setCookies = {"PHPSESSID=s3ss10n; Path=/; HttpOnly"};
    scripted_.on("/kestrel/SlotMachine/login.php", login);
    scripted_.on(kUpdatePath, ScriptedServer::reply(200, record("2", 3)));
    ServerRequest::Options options;
    options.path = "/kestrel/SlotMachine/login.php";
    options.body = ServerRequest::buildBody({{"username", "Marina"}, {"password", "pw"}});
    options.tag = "POST test";
    options.cookieMode = ServerRequest::CookieMode::Store;
    ServerRequest::send(nullptr, options, {});
    data_->commitUpdateRequest();  // at once, before the login's reply
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("", seen[0].cookie);
    EXPECT_EQ("PHPSESSID=s3ss10n", seen[1].cookie);
    EXPECT_EQ(3, data_->getPlayerInfo()->getCherry());
}

TEST(PlayerDataShared, AskingBeforeTheApplicationMadeOneShowsTheAssertBox) {
    std::vector<std::string> titles;
    engine::MessageBox::setSink(
        [&](const std::string&, const std::string& title) { titles.push_back(title); });
    EXPECT_EQ(nullptr, PlayerData::sharePlayerData());
    ASSERT_EQ(1u, titles.size());
    EXPECT_EQ("Assert error", titles[0]);
    {
        engine::RefPtr<PlayerData> first = PlayerData::create();
        engine::RefPtr<PlayerData> second = PlayerData::create();
        EXPECT_EQ(first.get(), PlayerData::sharePlayerData());
        // Made with new, as the application does, it is complete too.
        engine::RefPtr<PlayerData> third = engine::RefPtr<PlayerData>::adopt(new PlayerData());
        ASSERT_NE(nullptr, third->getPlayerInfo());
        EXPECT_EQ(1, third->getPlayerInfo()->getUserGrade());
    }
    engine::AutoreleasePool::shared().drain();
    engine::MessageBox::resetSink();
}

}  // namespace
