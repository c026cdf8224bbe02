#include "AccountFixture.h"
#include "account/PlayerInfo.h"
#include "engine/base/String.h"

namespace {

class PlayerInfoTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        info_ = PlayerInfo::create();
    }
    bool parse(const std::string& userinfo) {
        return info_->setPlayerInfoPropertyWithJsonArray("{\"result\":\"2\",\"userinfo\":" + userinfo + "}");
    }
    engine::RefPtr<PlayerInfo> info_;
};

const char* kFullRecord = R"({
  "user_id":"42","user_name":"Marina","user_age":"31","user_isOnline":"1","user_grade":7,
  "user_experence":"1234","user_multipleTimes":"3","user_threetimes":"4","user_fivetimes":"5",
  "user_tentimes":"6","user_cherry":"17","user_bounscount":"2","user_headPicName":"user_headpic-12.png",
  "user_sex":"1","user_type":"1","user_BoundSecond":3600.5,"user_isCanSendDouble":"0",
  "user_nextLevelNeedExp":5000,"user_rateExpOfNextLevelExp":0.25,"user_levelUpReward":0,
  "user_bonusCoinsForCurLevel":1500,"user_address":"12 Dock Road","user_totalMoney":"98765.43",
  "user_signature":"a&b=c","user_email":"m@example.org"})";

TEST_F(PlayerInfoTest, DefaultsAtConstruction) {
    EXPECT_EQ(1, info_->getUserGrade());
    EXPECT_EQ(0.0f, info_->getUserExperence());
    EXPECT_EQ(0, info_->getCherry());
    EXPECT_EQ("", info_->getTotalMoney());
    EXPECT_FALSE(info_->getLoggedOut());
    ASSERT_EQ(1u, info_->getFriendList()->count());
    auto* placeholder = dynamic_cast<engine::String*>(info_->getFriendList()->objectAtIndex(0));
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ("sssss", placeholder->getString());
    EXPECT_EQ(0u, info_->getPlayerList()->count());
    const std::string& device = info_->getDeviceText();
    ASSERT_EQ(32u, device.size());
    EXPECT_EQ(std::string::npos,
              device.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890"));
    EXPECT_NE(device, PlayerInfo::create()->getDeviceText());
}

TEST_F(PlayerInfoTest, ReadsEveryKeyOfAFullRecord) {
    ASSERT_TRUE(parse(kFullRecord));
    EXPECT_EQ(42, info_->getUserId());
    EXPECT_EQ("Marina", info_->getUserName(true));
    EXPECT_EQ(31, info_->getUserAge());
    EXPECT_TRUE(info_->getIsOnline());
    EXPECT_EQ(7, info_->getUserGrade());
    EXPECT_EQ(1234.0f, info_->getUserExperence());
    EXPECT_EQ(3, info_->getMultipleTimes());
    EXPECT_EQ(4, info_->getThreeTimes());
    EXPECT_EQ(5, info_->getFiveTimes());
    EXPECT_EQ(6, info_->getTenTimes());
    EXPECT_EQ(17, info_->getCherry());
    EXPECT_EQ(2, info_->getBounsCount());
    EXPECT_EQ("user_headpic-12.png", info_->getHeadPicName());
    EXPECT_TRUE(info_->getSex());
    EXPECT_EQ(1, info_->getUserType());
    EXPECT_EQ(3600.5f, info_->getBoundSecond());
    EXPECT_FALSE(info_->getIsCanSendDouble());
    EXPECT_EQ(5000.0f, info_->getNextLevelNeedExp());
    EXPECT_EQ(0.25f, info_->getRateExpOfNextLevelExp());
    EXPECT_EQ(0.0f, info_->getLevelUpReward());
    EXPECT_EQ(1500.0f, info_->getBonusCoinsForCurLevel());
    EXPECT_EQ("12 Dock Road", info_->getAddress());
    EXPECT_EQ("98765.43", info_->getTotalMoney());
    EXPECT_EQ("a&b=c", info_->getSignature());
    EXPECT_EQ("m@example.org", info_->getEmail());
}

TEST_F(PlayerInfoTest, TotalMoneyTypes) {
    struct Case {
        const char* json;
        const char* stored;
    } cases[] = {
        {"1500.5", "1500.50"},  // a number with a fraction: two decimals
        {"1500.0", "1500.00"},  // written with a fraction, even a zero one
        {"\"1500\"", "1500"},   // a string: unchanged
        {"1500", "previous"},   // an integer: the previous text stays
        {"null", "previous"},  {"true", "previous"}, {"[\"1\"]", "previous"}, {"\"\"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(parse("{\"user_totalMoney\":\"previous\"}"));
        ASSERT_TRUE(parse(std::string("{\"user_totalMoney\":") + c.json + "}")) << c.json;
        EXPECT_EQ(c.stored, info_->getTotalMoney()) << c.json;
    }
}

TEST_F(PlayerInfoTest, UserTypeTwoIsAGuestAnythingElseRegistered) {
    struct Case {
        const char* json;
        int type;
    } cases[] = {{"\"2\"", 2}, {"2", 2}, {"\"0\"", 1}, {"\"1\"", 1}, {"\"3\"", 1}, {"\"guest\"", 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(parse(std::string("{\"user_name\":\"Ann\",\"user_type\":") + c.json + "}"));
        EXPECT_EQ(c.type, info_->getUserType()) << c.json;
        EXPECT_EQ(c.type == 2 ? "Guest" : "Ann", info_->getUserName(true)) << c.json;
        EXPECT_EQ("Ann", info_->getUserName(false)) << c.json;
    }
}

TEST_F(PlayerInfoTest, AvatarRule) {
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey("AutoLoginName", "Marina");
    struct Case {
        const char* name;      // this record's player
        const char* pic;       // sent "user_headPicName"
        const char* stored;    // "" means: any valid picture
        const char* settingN;  // "myhedaPicName"
    } cases[] = {
        {"Marina", "user_headpic-07.png", "user_headpic-07.png", "3"},
        {"Marina", "user_headpic-30.png", "user_headpic-30.png", "3"},
        {"Marina", "user_headpic-7.png", "user_headpic-03.png", "3"},  // one digit is not valid
        {"Marina", "user_headpic-31.png", "user_headpic-12.png", "12"},
        {"Marina", "user_headpic-00.png", "user_headpic-09.png", "9"},
        {"Marina", "", "user_headpic-10.png", "10"},
        {"Marina", "../../etc/passwd", "user_headpic-01.png", "1"},
        {"Other", "", "", "3"},       // not this device's user: random
        {"Marina", "", "", "0"},      // stored number out of range: random
        {"Marina", "", "", "seven"},  // not a number: random
    };
    for (const auto& c : cases) {
        settings.setStringForKey("myhedaPicName", c.settingN);
        ASSERT_TRUE(
            parse(std::string("{\"user_name\":\"") + c.name + "\",\"user_headPicName\":\"" + c.pic + "\"}"));
        if (*c.stored) {
            EXPECT_EQ(c.stored, info_->getHeadPicName()) << c.pic << " " << c.settingN;
        } else {
            EXPECT_TRUE(PlayerInfo::isValidHeadPicName(info_->getHeadPicName())) << info_->getHeadPicName();
        }
    }
    EXPECT_EQ("user_headpic-09.png", PlayerInfo::headPicNameForNumber(9));
    EXPECT_EQ("user_headpic-10.png", PlayerInfo::headPicNameForNumber(10));
}

TEST_F(PlayerInfoTest, MissingNullOrWrongTypesKeepThePreviousValues) {
    ASSERT_TRUE(parse(kFullRecord));
    ASSERT_TRUE(parse(R"({"user_id":"abc","user_grade":null,"user_cherry":[1],"user_age":"99999999999",
        "user_experence":{},"user_BoundSecond":"1e300","user_signature":12,"user_isOnline":null,"user_threetimes":true})"));
    EXPECT_EQ(42, info_->getUserId());
    EXPECT_EQ(7, info_->getUserGrade());
    EXPECT_EQ(17, info_->getCherry());
    EXPECT_EQ(31, info_->getUserAge());
    EXPECT_EQ(1234.0f, info_->getUserExperence());
    EXPECT_EQ(3600.5f, info_->getBoundSecond());
    EXPECT_EQ("a&b=c", info_->getSignature());
    EXPECT_TRUE(info_->getIsOnline());
    EXPECT_EQ(4, info_->getThreeTimes());
    EXPECT_EQ("98765.43", info_->getTotalMoney());
    // Numbers sent as numbers instead of strings of digits are read too.
    ASSERT_TRUE(parse(R"({"user_id":43,"user_cherry":18.0})"));
    EXPECT_EQ(43, info_->getUserId());
    EXPECT_EQ(18, info_->getCherry());
}

TEST_F(PlayerInfoTest, RepliesWithoutAUserRecordChangeNothing) {
    ASSERT_TRUE(parse(kFullRecord));
    const char* bad[] = {"",
                         "not json",
                         "<html><body>500</body></html>",
                         "{\"result\":\"2\"}",
                         "{\"result\":\"2\",\"userinfo\":\"text\"}",
                         "{\"result\":\"2\",\"userinfo\":[1,2]}",
                         "[{\"userinfo\":{}}]",
                         "{\"result\":\"2\",\"userinfo\":{\"user_cherry\":\"1\"",
                         "\xff\xfe\x00garbage"};
    for (const char* text : bad) {
        EXPECT_FALSE(info_->setPlayerInfoPropertyWithJsonArray(text)) << text;
        EXPECT_EQ(17, info_->getCherry());
        EXPECT_EQ("98765.43", info_->getTotalMoney());
    }
    std::string deep(100000, '[');
    EXPECT_FALSE(info_->setPlayerInfoPropertyWithJsonArray(deep));
    std::string huge = "{\"userinfo\":{\"user_signature\":\"" + std::string(4 << 20, 'x') + "\"}}";
    EXPECT_TRUE(info_->setPlayerInfoPropertyWithJsonArray(huge));
    EXPECT_EQ(size_t(4 << 20), info_->getSignature().size());
    EXPECT_EQ(17, info_->getCherry());
}

}  // namespace
