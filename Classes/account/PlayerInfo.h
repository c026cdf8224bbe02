#pragma once

#include <json/json.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The signed-in player's record as the server last sent it (the "userinfo"
// object of the update, login, registration, spin and mail replies), plus the
// two player lists, the logged-out flag and a random device text.
//
// Parsing reads every key on every parse, in the server's order. A key that
// is missing, null or of a type it cannot be read as keeps the previous value:
// a reply that lost one member must not zero a balance on screen. Numbers are
// accepted both as JSON numbers and as strings of digits; a string that is
// not a number, or an integer outside 32 bits, keeps the previous value.
// "user_totalMoney" has its own rule: a string is stored unchanged, a number
// written with a fraction (1500.5, and 1500.0 too) is written "%.2lf",
// anything else (an integer such as 1500 among them) keeps the previous text.
//
// Avatar rule: a "user_headPicName" other than "user_headpic-01.png" …
// "user_headpic-30.png" (empty or missing included) is replaced by
// "user_headpic-0n.png"/"user_headpic-nn.png" where n is the settings value
// "myhedaPicName" when "AutoLoginName" names this record's player, else a
// random 1..30 (also when the stored number is not 1..30).
class PlayerInfo : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(PlayerInfo)
    bool init();

    // Parses a whole reply text; false (and nothing changed) unless it is a
    // JSON object with a "userinfo" object.
    bool setPlayerInfoPropertyWithJsonArray(const std::string& replyText);
    // The same for an already parsed reply root.
    bool setPlayerInfoPropertyWithJsonValue(const Json::Value& root);

    // "Guest" for a guest account when `guestAsGuest` is true, else the login name.
    std::string getUserName(bool guestAsGuest) const;

    int getUserId() const { return userId_; }
    int getUserAge() const { return userAge_; }
    bool getIsOnline() const { return isOnline_; }
    int getUserGrade() const { return userGrade_; }
    float getUserExperence() const { return userExperence_; }
    int getMultipleTimes() const { return multipleTimes_; }
    int getThreeTimes() const { return threeTimes_; }
    int getFiveTimes() const { return fiveTimes_; }
    int getTenTimes() const { return tenTimes_; }
    int getCherry() const { return cherry_; }
    int getBounsCount() const { return bounsCount_; }
    const std::string& getHeadPicName() const { return headPicName_; }
    bool getSex() const { return sex_; }
    int getUserType() const { return userType_; }
    bool isGuest() const { return userType_ == 2; }
    float getBoundSecond() const { return boundSecond_; }
    bool getIsCanSendDouble() const { return isCanSendDouble_; }
    float getNextLevelNeedExp() const { return nextLevelNeedExp_; }
    float getRateExpOfNextLevelExp() const { return rateExpOfNextLevelExp_; }
    float getLevelUpReward() const { return levelUpReward_; }
    float getBonusCoinsForCurLevel() const { return bonusCoinsForCurLevel_; }
    const std::string& getAddress() const { return address_; }
    const std::string& getTotalMoney() const { return totalMoney_; }
    const std::string& getSignature() const { return signature_; }
    const std::string& getEmail() const { return email_; }
    const std::string& getDeviceText() const { return deviceText_; }

    // The lobby counts its bonus locally before the server confirms it.
    void setBounsCount(int count) { bounsCount_ = count; }
    void setHeadPicName(const std::string& name) { headPicName_ = name; }

    bool getLoggedOut() const { return loggedOut_; }
    void setLoggedOut(bool loggedOut) { loggedOut_ = loggedOut; }

    // The shown player list and the friend list (arrays of player records).
    // The friend list starts with one placeholder text "sssss".
    engine::Array* getPlayerList() const { return playerList_.get(); }
    engine::Array* getFriendList() const { return friendList_.get(); }
    void setPlayerList(engine::Array* list);
    void setFriendList(engine::Array* list);

    static bool isValidHeadPicName(const std::string& name);
    static std::string headPicNameForNumber(int n);
    // One of the thirty avatar names, drawn uniformly.
    static std::string randomHeadPicName();

  private:
    void applyHeadPicRule(const std::string& candidate);

    int userId_ = 0;
    std::string userName_;
    int userAge_ = 0;
    bool isOnline_ = false;
    int userGrade_ = 1;
    float userExperence_ = 0;
    int multipleTimes_ = 0;
    int threeTimes_ = 0;
    int fiveTimes_ = 0;
    int tenTimes_ = 0;
    int cherry_ = 0;
    int bounsCount_ = 0;
    std::string headPicName_;
    bool sex_ = false;
    int userType_ = 0;
    float boundSecond_ = 0;
    bool isCanSendDouble_ = false;
    float nextLevelNeedExp_ = 0;
    float rateExpOfNextLevelExp_ = 0;
    float levelUpReward_ = 0;
    float bonusCoinsForCurLevel_ = 0;
    std::string address_;
    std::string totalMoney_;
    std::string signature_;
    std::string email_;

    std::string deviceText_;
    bool loggedOut_ = false;
    engine::RefPtr<engine::Array> playerList_;
    engine::RefPtr<engine::Array> friendList_;
};
