/*
 * Queues profile changes as form text, sends them to the server and stores the record each reply
 * carries. The adders turn an amount into text and hand it to updataServerDataWithKey, which
 * appends to pending_; commitUpdateRequest takes that text and posts it through sendToServer. The
 * reply first updates info_, then either starts another commit or reaches the one listener. The
 * local record is not touched when a change is queued, so getters show the old values until a
 * reply arrives.
 */
#include "PlayerData.h"

#include <cstdio>

#include "SecretStore.h"
#include "ServerRequest.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"

PlayerData* PlayerData::shared_ = nullptr;

// The record exists from construction on, so an instance made with `new`
// (the application keeps one that way) is as complete as one from create().
PlayerData::PlayerData() : info_(PlayerInfo::create()) {
    // A later instance leaves the shared pointer alone, and the destructor clears it only when the
    // shared instance itself goes.
    if (!shared_) shared_ = this;
}

PlayerData::~PlayerData() {
    if (shared_ == this) shared_ = nullptr;
}

bool PlayerData::init() {
    return info_ != nullptr;
}

PlayerData* PlayerData::sharePlayerData() {
    // The box does not stop the call: null is still returned, so early callers must test for it.
    if (!shared_) ENGINE_ASSERT_BOX();
    return shared_;
}

void PlayerData::updataServerDataWithKey(const char* key, const std::string& value) {
    if (!key || value.empty()) return;
    std::string change = std::string(key) + "=" + ServerRequest::formEncode(value);
    // The 1 is the joining "&". With 480 characters pending, a change of 18 gives 499 and is
    // appended; one of 19 gives 500, so the 480 are sent first.
    if (!pending_.empty() && pending_.size() + 1 + change.size() > kMaxPendingChars) commitUpdateRequest();
    if (!pending_.empty()) pending_ += '&';
    pending_ += change;
}

void PlayerData::addPlayerMoneyWithNum(float amount) {
    if (amount == 0) return;
    char text[64];
    // "%f" writes six decimals, so 1500 is queued as "1500.000000". Even the largest float needs
    // under 50 characters, so 64 cannot cut it.
    std::snprintf(text, sizeof text, "%f", amount);
    updataServerDataWithKey("user_totalMoney", text);
}

namespace {
std::string decimal(int value) {
    return std::to_string(value);
}
}  // namespace

void PlayerData::addPlayerExpWithNum(int amount) {
    if (amount != 0) updataServerDataWithKey("user_experence", decimal(amount));
}

void PlayerData::addPlayerUserMultipleNum3(int amount) {
    if (amount != 0) updataServerDataWithKey("user_threetimes", decimal(amount));
}

void PlayerData::addPlayerUserMultipleNum5(int amount) {
    if (amount != 0) updataServerDataWithKey("user_fivetimes", decimal(amount));
}

void PlayerData::addPlayerUserMultipleNumCheery(int amount) {
    if (amount != 0) updataServerDataWithKey("user_cherry", decimal(amount));
}

// Zero is queued here, unlike in the adders above, where it would mean no change.
void PlayerData::addPlayerUserBounsTime(int count) {
    updataServerDataWithKey("user_bounscount", decimal(count));
}

void PlayerData::updateUserBonusTime() {
    updataServerDataWithKey("user_BoundSecond", "0");
}

void PlayerData::sendToServer(const char* path, const std::string& body, const char* tag) {
    ServerRequest::Options options;
    options.path = path;
    options.body = body;
    options.tag = tag;
    options.cookieMode = ServerRequest::CookieMode::Send;
    ServerRequest::Handlers handlers;
    // listener_ is looked up when the reply arrives, not when the request is sent, so a listener
    // removed meanwhile is not called.
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (listener_) listener_->changeFaildForPlayerData();
    };
    // A listener waits behind its waiting view until it hears the end, so an
    // unreadable reply counts as a failed transfer.
    handlers.onUnreadable = [this] {
        if (listener_) listener_->changeFaildForPlayerData();
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        // The record is stored before the listener is told, so the listener already reads the new
        // values.
        info_->setPlayerInfoPropertyWithJsonValue(reply.root);
        if (reply.result == "3") {
            // This sends whatever has been queued by now, possibly an empty body. The listener
            // hears nothing until that follow-up request ends.
            commitUpdateRequest();
        } else if (reply.result == "2") {
            if (listener_) listener_->changeSuccessForPlayerData();
        } else if (listener_) {
            listener_->changeRefusedForPlayerData();
        }
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void PlayerData::commitUpdateRequest() {
    std::string body;
    // Swapping empties the queue before sending, so changes made while the request is under way
    // start a new text.
    body.swap(pending_);
    sendToServer(kUpdatePath, body, "UpdateUserInfo");
}

void PlayerData::logoutForCurUser() {
    sendToServer(kLogoutPath, "", "Logout");
    // The saved login is cleared at once, without waiting for the server's answer, so the next
    // start finds no name or password even if the transfer fails.
    auto& settings = engine::UserDefault::shared();
    settings.setStringForKey("AutoLoginName", "");
    SecretStore::setProtectedString("AutoLoginPassword", "");
    settings.setStringForKey("myhedaPicName", "");
    settings.flush();
}

bool PlayerData::setPlayerInfoPropertyWithJsonArray(const std::string& replyText) {
    return info_->setPlayerInfoPropertyWithJsonArray(replyText);
}
