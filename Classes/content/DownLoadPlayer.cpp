/*
 * Requests a list of players and turns the reply into dictionaries of texts. initDownLoadPlayer()
 * sets who is told and how a reply is read, startDownLoadPlayer() sends, and handlePlayerReply()
 * builds the records, updates the signed-in player's lists and then calls the delegate. The
 * handlers look at delegate_ only when the request ends, so clearing it earlier silences the call,
 * but a good reply still updates the lists.
 */
#include "content/DownLoadPlayer.h"

#include <cstdlib>

#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "account/ServerRequest.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {

// Cuts at a UTF-8 lead byte so a shortened text stays valid.
std::string bounded(std::string text) {
    if (text.size() <= DownLoadPlayer::kMaxTextBytes) return text;
    // text[end] is the first byte dropped. If a three-byte character fills bytes 254 to 256, end
    // steps back from 256 to 254 and the whole character goes.
    size_t end = DownLoadPlayer::kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The entry must be a JSON object. A real with a whole value passes as a number, so 5.0 gives "5",
// while 2.5 gives "".
std::string textOf(const Json::Value& entry, const char* key) {
    const Json::Value& v = entry[key];
    if (v.isString()) return bounded(v.asString());
    if (v.isInt64()) return std::to_string(v.asInt64());
    if (v.isUInt64()) return std::to_string(v.asUInt64());
    return "";
}

std::string gradeOf(const Json::Value& entry) {
    const Json::Value& v = entry["user_grade"];
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isString()) {
        const std::string s = v.asString();
        char* end = nullptr;
        // For an empty text end stays null and the result is "0". Otherwise parsing must reach the
        // terminator: "007" gives "7", "12a" gives "0".
        long n = s.empty() ? 0 : std::strtol(s.c_str(), &end, 10);
        if (end && *end == '\0' && n >= -2147483647L && n <= 2147483647L) return std::to_string(n);
    }
    return "0";
}

}  // namespace

bool DownLoadPlayer::init() {
    if (!engine::Layer::init()) return false;
    result_ = engine::Array::create();
    return true;
}

void DownLoadPlayer::initDownLoadPlayer(DownLoadPlayerDelegate* delegate, bool friendMode) {
    // A new array rather than an emptied one, so whoever still holds an earlier result keeps its
    // records.
    result_ = engine::Array::create();
    delegate_ = delegate;
    friendMode_ = friendMode;
}

void DownLoadPlayer::startDownLoadPlayer(int fromNumber, int count, const std::string& listType,
                                         const std::string& key) {
    ServerRequest::Options options;
    options.path = kPath;
    options.body = ServerRequest::buildBody(
        {{"FromNumber", std::to_string(fromNumber)}, {"Count", std::to_string(count)}, {key, listType}});
    options.tag = "POST test";
    options.cookieMode = ServerRequest::CookieMode::Send;
    engine::log("%s", options.body.c_str());
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (delegate_) delegate_->calledWhenDownloadPlayerInfoFiled();
    };
    // A reply that is not JSON ends like a failed transfer: the lists' users
    // wait behind a view that claims every touch, so they must hear the end.
    handlers.onUnreadable = [this] {
        if (delegate_) delegate_->calledWhenDownloadPlayerInfoFiled();
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        if (reply.root.isObject()) {
            handlePlayerReply(reply.root);
        } else if (delegate_) {
            delegate_->calledWhenDownloadPlayerInfoFiled();
        }
    };
    ServerRequest::send(this, options, std::move(handlers));
}

engine::Dictionary* DownLoadPlayer::playerRecordWithJson(const Json::Value& entry) {
    engine::Dictionary* record = engine::Dictionary::create();
    for (const char* key : {"user_id", "user_signature", "user_name", "user_sex", "user_totalMoney", "user_age",
                            "user_address"})
        record->setObject(engine::String::create(textOf(entry, key)), key);
    record->setObject(engine::String::create(gradeOf(entry)), "user_grade");
    std::string head = textOf(entry, "user_headPicName");
    if (!PlayerInfo::isValidHeadPicName(head)) head = PlayerInfo::randomHeadPicName();
    record->setObject(engine::String::create(head), "user_headPicName");
    return record;
}

void DownLoadPlayer::handlePlayerReply(const Json::Value& root) {
    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* info = data ? data->getPlayerInfo() : nullptr;
    if (info) info->getPlayerList()->removeAllObjects();

    // Kept apart from result_, because the lists take only this reply while result_ accumulates:
    // after two replies of 50 it holds 100 and the player list 50.
    engine::Array* records = engine::Array::create();
    const Json::Value& list = root.isObject() ? root["userInfoArray"] : Json::Value::nullSingleton();
    if (list.isArray()) {
        // The cap counts records built, so a skipped entry does not use up a place.
        for (Json::ArrayIndex i = 0; i < list.size() && records->count() < kMaxRecords; ++i) {
            if (!list[i].isObject()) continue;
            records->addObject(playerRecordWithJson(list[i]));
        }
    }
    result_->addObjectsFromArray(records);

    if (info) {
        if (friendMode_) {
            info->getFriendList()->removeAllObjects();
            info->getFriendList()->addObjectsFromArray(records);
        }
        info->getPlayerList()->addObjectsFromArray(records);
    }
    // Comes last so that the delegate finds the lists already updated; it is called even when
    // there is no signed-in player's record.
    if (delegate_) delegate_->calledWhenDownloadPlayerInfoFinished(result_.get(), friendMode_);
}
