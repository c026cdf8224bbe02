/*
 * Keeps the player's record and fills it from the "userinfo" object of a reply. A reply text is
 * parsed once and then read member by member through small readers that write a field only when
 * the value fits its type. The avatar, account type and money have rules of their own inside the
 * same pass. The avatar rule also looks at the saved settings and at the user name, so the name
 * has to be read before it.
 */
#include "PlayerInfo.h"

#include <sodium.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ServerRequest.h"
#include "engine/base/String.h"
#include "engine/base/UserDefault.h"

namespace {

// randombytes_uniform yields 0 to n-1 without bias, so adding one gives 1 to n: for 30, 1 to 30.
// The result is 1 when sodium cannot start.
int randomFromOneTo(int n) {
    if (sodium_init() < 0) return 1;
    return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(n))) + 1;
}

bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise look like a failed parse.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12" passes, "12a" stops at the "a" and is refused.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which must not reach a balance or a progress value.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Each reader leaves `out` alone when the member cannot be read as its type.
void readInt(const Json::Value& info, const char* key, int& out) {
    const Json::Value& v = info[key];
    long long n = 0;
    if (v.isString()) {
        if (!parseLong(v.asString(), n)) return;
    } else if (v.isInt64()) {
        // JsonCpp counts a real without a fraction as an Int64 too, so 1500.0 is taken here and
        // 1500.9 goes to the next branch, where it is cut to 1500.
        n = v.asInt64();
    } else if (v.isDouble() && std::isfinite(v.asDouble()) && std::fabs(v.asDouble()) < 1e12) {
        n = static_cast<long long>(v.asDouble());
    } else {
        return;
    }
    // "3000000000" parses as a long long but is above INT_MAX (2147483647), so the field keeps its
    // old value instead of wrapping.
    if (n < INT_MIN || n > INT_MAX) return;
    out = static_cast<int>(n);
}

void readFloat(const Json::Value& info, const char* key, float& out) {
    const Json::Value& v = info[key];
    double d = 0;
    if (v.isString()) {
        if (!parseDouble(v.asString(), d)) return;
    } else if (v.isNumeric() && !v.isBool()) {
        d = v.asDouble();
        if (!std::isfinite(d)) return;
    } else {
        return;
    }
    if (std::fabs(d) > FLT_MAX) return;  // not representable as the float it is kept in
    out = static_cast<float>(d);
}

void readText(const Json::Value& info, const char* key, std::string& out) {
    const Json::Value& v = info[key];
    if (v.isString()) out = v.asString();
}

// Any string other than "1" clears the flag, as does any integer other than 1. A JSON true or
// false is neither, so it leaves the flag unchanged.
void readFlag(const Json::Value& info, const char* key, bool& out) {
    const Json::Value& v = info[key];
    if (v.isString()) {
        out = v.asString() == "1";
    } else if (v.isInt64()) {
        out = v.asInt64() == 1;
    }
}

}  // namespace

bool PlayerInfo::init() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
    deviceText_.clear();
    // sizeof counts the closing NUL, so minus one leaves 62 characters. The draw of 1 to 62
    // becomes an index of 0 to 61 and cannot hit the NUL.
    for (int i = 0; i < 32; ++i) deviceText_ += kChars[randomFromOneTo(sizeof kChars - 1) - 1];
    playerList_ = engine::Array::create();
    friendList_ = engine::Array::create();
    friendList_->addObject(engine::String::create("sssss"));
    return true;
}

void PlayerInfo::setPlayerList(engine::Array* list) {
    // Null stands for an empty list, so readers of the list need no null check after a reset.
    playerList_ = list ? list : engine::Array::create();
}

void PlayerInfo::setFriendList(engine::Array* list) {
    friendList_ = list ? list : engine::Array::create();
}

std::string PlayerInfo::getUserName(bool guestAsGuest) const {
    if (guestAsGuest && userType_ == 2) return "Guest";
    return userName_;
}

bool PlayerInfo::isValidHeadPicName(const std::string& name) {
    static const std::string prefix = "user_headpic-";
    static const std::string suffix = ".png";
    // The exact length, 13 + 2 + 4 = 19, is checked first, which makes the fixed positions used
    // below valid.
    if (name.size() != prefix.size() + 2 + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(prefix.size() + 2, suffix.size(), suffix) != 0) return false;
    char a = name[prefix.size()], b = name[prefix.size() + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    // For "user_headpic-07.png" the digits 0 and 7 give 7, which is accepted; "00" and "31" fall
    // outside the range.
    int n = (a - '0') * 10 + (b - '0');
    return n >= 1 && n <= 30;
}

std::string PlayerInfo::headPicNameForNumber(int n) {
    char name[32];
    // The name needs two digits to pass isValidHeadPicName: 7 gives "user_headpic-07.png", 12
    // gives "user_headpic-12.png". The range is not checked here.
    if (n < 10) {
        std::snprintf(name, sizeof name, "user_headpic-0%d.png", n);
    } else {
        std::snprintf(name, sizeof name, "user_headpic-%d.png", n);
    }
    return name;
}

std::string PlayerInfo::randomHeadPicName() {
    return headPicNameForNumber(randomFromOneTo(30));
}

void PlayerInfo::applyHeadPicRule(const std::string& candidate) {
    if (isValidHeadPicName(candidate)) {
        headPicName_ = candidate;
        return;
    }
    int n = 0;
    auto& settings = engine::UserDefault::shared();
    // The saved number belongs to the account that signs in automatically, so it is used only when
    // that name matches this record's player.
    if (settings.getStringForKey("AutoLoginName", "") == userName_) {
        long long stored = 0;
        if (parseLong(settings.getStringForKey("myhedaPicName", ""), stored) && stored >= 1 && stored <= 30)
            n = static_cast<int>(stored);
    }
    if (n == 0) n = randomFromOneTo(30);
    headPicName_ = headPicNameForNumber(n);
}

bool PlayerInfo::setPlayerInfoPropertyWithJsonArray(const std::string& replyText) {
    Json::Value root;
    if (!ServerRequest::parseJson(replyText, root)) return false;
    return setPlayerInfoPropertyWithJsonValue(root);
}

bool PlayerInfo::setPlayerInfoPropertyWithJsonValue(const Json::Value& root) {
    // JsonCpp's member lookup by name is meant for objects and fails on other types such as
    // arrays, so the type is tested before the lookup, for the root and for "userinfo".
    if (!root.isObject()) return false;
    const Json::Value& info = root["userinfo"];
    if (!info.isObject()) return false;

    readInt(info, "user_id", userId_);
    readText(info, "user_name", userName_);
    readInt(info, "user_age", userAge_);
    readFlag(info, "user_isOnline", isOnline_);
    readInt(info, "user_grade", userGrade_);
    readFloat(info, "user_experence", userExperence_);
    readInt(info, "user_multipleTimes", multipleTimes_);
    readInt(info, "user_threetimes", threeTimes_);
    readInt(info, "user_fivetimes", fiveTimes_);
    readInt(info, "user_tentimes", tenTimes_);
    readInt(info, "user_cherry", cherry_);
    readInt(info, "user_bounscount", bounsCount_);
    {
        // Starting from the current name means a reply without this key offers that name to the
        // rule, and an avatar that is already valid stays.
        std::string pic = headPicName_;
        readText(info, "user_headPicName", pic);
        applyHeadPicRule(pic);
    }
    readFlag(info, "user_sex", sex_);
    {
        const Json::Value& v = info["user_type"];
        int type = 0;
        if (v.isString() || (v.isNumeric() && !v.isBool())) {
            readInt(info, "user_type", type);
            // Any string or number other than 2 gives 1, even a string that is no number, because
            // type then stays 0. A missing key leaves userType_ as it was.
            userType_ = type == 2 ? 2 : 1;
        }
    }
    readFloat(info, "user_BoundSecond", boundSecond_);
    readFlag(info, "user_isCanSendDouble", isCanSendDouble_);
    readFloat(info, "user_nextLevelNeedExp", nextLevelNeedExp_);
    readFloat(info, "user_rateExpOfNextLevelExp", rateExpOfNextLevelExp_);
    readFloat(info, "user_levelUpReward", levelUpReward_);
    readFloat(info, "user_bonusCoinsForCurLevel", bonusCoinsForCurLevel_);
    readText(info, "user_address", address_);
    {
        const Json::Value& money = info["user_totalMoney"];
        if (money.isString()) {
            // The type is compared directly because isDouble is also true for integers. A real
            // such as 1500.5 becomes "1500.50", and 512 characters hold even the largest double.
            totalMoney_ = money.asString();
        } else if (money.type() == Json::realValue && std::isfinite(money.asDouble())) {
            // Judged by how the number was written: 1500.0 is a number with a
            // fraction (a real), 1500 is an integer and keeps the previous text.
            char text[512];
            std::snprintf(text, sizeof text, "%.2lf", money.asDouble());
            totalMoney_ = text;
        }
    }
    readText(info, "user_signature", signature_);
    readText(info, "user_email", email_);
    return true;
}
