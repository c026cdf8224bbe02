#include "AccountFixture.h"
#include "app/DeviceInfo.h"
#include "app/SCDataManager.h"
#include "app/SaveData.h"

using testsupport::ScriptedServer;

namespace {

TEST(SaveDataTest, Rfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        std::string plain = c.plain;
        EXPECT_EQ(c.encoded, SaveData(reinterpret_cast<const unsigned char*>(plain.data()), plain.size()));
        EXPECT_EQ(plain, ParseData(c.encoded));
    }
    const unsigned char binary[] = {0x00, 0xff, 0xfe, 0x3e, 0x3f};
    EXPECT_EQ("AP/+Pj8=", SaveData(binary, sizeof binary));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(binary), sizeof binary), ParseData("AP/+Pj8="));
}

TEST(SaveDataTest, DecodingStopsAtTheFirstPadOrForeignCharacter) {
    EXPECT_EQ("foo", ParseData("Zm9v=Zm9v"));
    EXPECT_EQ("foo", ParseData("Zm9v\nYmFy"));
    EXPECT_EQ("foo", ParseData("Zm9v-_"));
    EXPECT_EQ("", ParseData("=Zm9v"));
    EXPECT_EQ("f", ParseData("Zg"));  // unpadded end
    EXPECT_EQ("", ParseData("Z"));    // six bits make no byte
}

TEST(DeviceInfoTest, ReadsTheHostsDeviceText) {
    engine::RefPtr<DeviceInfo> info = engine::RefPtr<DeviceInfo>::adopt(new DeviceInfo());
    info->readDeviceText(
        "appId=com.marigold.Game,model=Pixel 7,systemVersion=14,deviceId=a1b2c3,appVersion=1.0.3,Country=DE");
    EXPECT_EQ("com.marigold.Game", info->getAppId());
    EXPECT_EQ("Pixel 7", info->getModel());
    EXPECT_EQ("14", info->getSystemVersion());
    EXPECT_EQ("a1b2c3", info->getDeviceId());
    EXPECT_EQ("1.0.3", info->getAppVersion());
    EXPECT_EQ("DE", info->getCountry());  // the last pair, no "," after it

    info->readDeviceText("Country=FR,extra=1,appVersion=2.0,");
    EXPECT_EQ("FR", info->getCountry());
    EXPECT_EQ("2.0", info->getAppVersion());
    EXPECT_EQ("", info->getDeviceId());
    info->readDeviceText("");
    EXPECT_EQ("", info->getCountry());
    EXPECT_EQ("", info->getAppId());

    info->initWithOperatorType("request_rate_url");
    info->initWithOperatorType("");
    EXPECT_EQ("request_rate_url", info->getOperatorType());
}

class SCDataManagerTest : public AccountFixture {
  protected:
    const std::string path_ = "/kestrel/SlotMachine/operatorlog_android.php?args=request_rate_url";
};

TEST_F(SCDataManagerTest, AnswersFromTheCacheAndStoresTheReplyForNextTime) {
    scripted_.on(path_,
                 ScriptedServer::reply(200, "{\"ret_str\":\"1\",\"operatorType\":\"request_rate_url\"}"));
    engine::RefPtr<SCDataManager> manager = SCDataManager::create();
    engine::RefPtr<DeviceInfo> info = engine::RefPtr<DeviceInfo>::adopt(new DeviceInfo());
    info->initWithOperatorType("request_rate_url");
    EXPECT_EQ("0", manager->requestServerParameterWithConfigArgObject(info));
    ASSERT_TRUE(quiet());
    EXPECT_EQ("1", manager->requestServerParameterWithConfigArgObject(info));
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(path_, seen[0].path);
    EXPECT_EQ("", seen[0].body);
    EXPECT_NE(logLines_.end(), std::find(logLines_.begin(), logLines_.end(), "request_rate_url completed"));
    EXPECT_NE(logLines_.end(), std::find(logLines_.begin(), logLines_.end(), "defvalue: 1"));

    EXPECT_EQ("1", manager->defaultValueWithOperatorType("request_promotionswitch"));
    EXPECT_EQ("", manager->defaultValueWithOperatorType("something_else"));
}

TEST_F(SCDataManagerTest, BadRepliesChangeNothing) {
    const char* bodies[] = {"<html>error</html>",
                            "{\"ret_str\":1,\"operatorType\":\"request_rate_url\"}",
                            "{\"ret_str\":\"1\"}",
                            "[\"1\"]",
                            "{\"ret_str\":\"x\",\"operatorType\":\"AutoLoginName\"}",
                            ""};
    engine::RefPtr<SCDataManager> manager = SCDataManager::create();
    engine::RefPtr<DeviceInfo> info = engine::RefPtr<DeviceInfo>::adopt(new DeviceInfo());
    info->initWithOperatorType("request_rate_url");
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "Marina");
    for (const char* body : bodies) {
        scripted_.on(path_, ScriptedServer::reply(200, body));
        EXPECT_EQ("0", manager->requestServerParameterWithConfigArgObject(info)) << body;
        ASSERT_TRUE(quiet());
    }
    scripted_.on(path_,
                 ScriptedServer::reply(500, "{\"ret_str\":\"1\",\"operatorType\":\"request_rate_url\"}"));
    EXPECT_EQ("0", manager->requestServerParameterWithConfigArgObject(info));
    ASSERT_TRUE(quiet());
    EXPECT_EQ("0", manager->requestServerParameterWithConfigArgObject(info));
    EXPECT_EQ("Marina", engine::UserDefault::shared().getStringForKey("AutoLoginName"));
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(SCDataManagerTest, RefreshAsksForBothKeysInOrder) {
    const std::string promotion = "/kestrel/SlotMachine/operatorlog_android.php?args=request_promotionswitch";
    scripted_.on(path_,
                 ScriptedServer::reply(200, "{\"ret_str\":\"1\",\"operatorType\":\"request_rate_url\"}"));
    scripted_.on(promotion, ScriptedServer::reply(
                                200, "{\"ret_str\":\"0\",\"operatorType\":\"request_promotionswitch\"}"));
    SCDataManager::create()->refreshServerConfigForLocalData();
    ASSERT_TRUE(quiet());
    auto seen = scripted_.seen();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(path_, seen[0].path);
    EXPECT_EQ(promotion, seen[1].path);
    EXPECT_EQ("1", engine::UserDefault::shared().getStringForKey("request_rate_url"));
    EXPECT_EQ("0", engine::UserDefault::shared().getStringForKey("request_promotionswitch"));
    EXPECT_EQ("request_promotionswitch", DeviceInfo::shareDefault()->getOperatorType());
    DeviceInfo::releaseShare();
}

}  // namespace
