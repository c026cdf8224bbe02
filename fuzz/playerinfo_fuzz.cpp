// Arbitrary bytes as a user-record reply: the parser must store what it can
// read and leave the rest, never crash, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/PlayerInfo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    engine::FileUtils::setWritablePath("/tmp");
    engine::UserDefault::shared().setFilePath("/tmp/playerinfo_fuzz_settings.plist");
    engine::UserDefault::shared().setStringForKey("AutoLoginName", "fuzz");
    engine::UserDefault::shared().setStringForKey("myhedaPicName", "7");
    return 0;
}

namespace {

const char* const kKeys[] = {"user_id",
                             "user_name",
                             "user_age",
                             "user_isOnline",
                             "user_grade",
                             "user_experence",
                             "user_multipleTimes",
                             "user_threetimes",
                             "user_fivetimes",
                             "user_tentimes",
                             "user_cherry",
                             "user_bounscount",
                             "user_headPicName",
                             "user_sex",
                             "user_type",
                             "user_BoundSecond",
                             "user_isCanSendDouble",
                             "user_nextLevelNeedExp",
                             "user_rateExpOfNextLevelExp",
                             "user_levelUpReward",
                             "user_bonusCoinsForCurLevel",
                             "user_address",
                             "user_totalMoney",
                             "user_signature",
                             "user_email"};

// Random documents rarely parse, so the same bytes also build a record
// directly: per key one byte picks the JSON type, the next ones its value.
Json::Value structuredRecord(const uint8_t* data, size_t size) {
    Json::Value info(Json::objectValue);
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    for (const char* key : kKeys) {
        if (at >= size) break;
        uint8_t kind = next();
        uint8_t length = next() % 24;
        std::string text;
        for (uint8_t i = 0; i < length && at < size; ++i) text += static_cast<char>(next());
        int64_t number = 0;
        for (char c : text) number = number * 131 + static_cast<uint8_t>(c);
        switch (kind % 9) {
            case 0:
                info[key] = text;
                break;
            case 1:
                info[key] = std::to_string(number % 100000);
                break;
            case 2:
                info[key] = static_cast<Json::Int64>(number);
                break;
            case 3:
                info[key] = static_cast<double>(number) / 7.0;
                break;
            case 4:
                info[key] = (number & 1) != 0;
                break;
            case 5:
                info[key] = Json::Value(Json::nullValue);
                break;
            case 6:
                info[key] = Json::Value(Json::arrayValue);
                break;
            case 7:
                info[key] = "user_headpic-" + std::to_string(number % 40) + ".png";
                break;
            default:
                break;  // missing
        }
    }
    Json::Value root(Json::objectValue);
    root["result"] = "2";
    root["userinfo"] = info;
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlayerInfo* info = [] {
        PlayerInfo* created = PlayerInfo::create();
        created->retain();
        return created;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    bool stored = info->setPlayerInfoPropertyWithJsonArray(text);
    // Wrapped as the "userinfo" of a reply too, so the member readers get to
    // see arbitrary values, not only arbitrary documents.
    stored =
        info->setPlayerInfoPropertyWithJsonArray("{\"result\":\"2\",\"userinfo\":" + text + "}") || stored;
    stored = info->setPlayerInfoPropertyWithJsonValue(structuredRecord(data, size)) || stored;
    (void)info->getUserName(true);
    // Once a record was stored, the avatar is always one the game has.
    if (stored && !PlayerInfo::isValidHeadPicName(info->getHeadPicName())) __builtin_trap();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
