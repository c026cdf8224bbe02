/*
 * Shows another player's card and turns its buttons into delegate calls or server requests.
 * OtherInfoWithDelegate() reads the record at the index, fills the card and picks the friend
 * button from the local friend list. Write, gift, statistics and close take the card down and then
 * report to the delegate. Adding a friend is one request, while removing one is a request followed
 * by a friend-list download, with the waiting view up across both. Leaving the screen drops the
 * delegate and stops the download.
 */
#include "social/OtherInfo.h"

#include <cstdlib>

#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "account/ServerRequest.h"
#include "content/DownLoadPlayer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/MessageBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/CutomWaitingView.h"

namespace {

// Null while there is no player data, so callers test the result before using it.
PlayerInfo* me() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? data->getPlayerInfo() : nullptr;
}

// Accepts a text only when the whole of it is a decimal number: "42" and "042" both give 42, while
// "42a" stops at the "a" and fails. The empty text is refused first, because strtoll would leave
// end on the terminator and it would pass as 0.
bool idNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Entries that are not dictionaries are left out, the same test friendListHolds() applies, so both
// agree on what a friend record is.
size_t friendCount() {
    PlayerInfo* info = me();
    size_t n = 0;
    if (info)
        for (engine::Ref* r : *info->getFriendList())
            if (dynamic_cast<engine::Dictionary*>(r)) ++n;
    return n;
}

engine::MenuItemImage* button(const std::string& base, int tag, float x, float y, std::function<void()> action) {
    // One base name gives the three pictures: "user_BNmsg" becomes "user_BNmsg.png",
    // "user_BNmsg-on.png" and "user_BNmsg_LOCK.png".
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        base + ".png", base + "-on.png", base + "_LOCK.png", [action](engine::Ref*) { action(); });
    item->setTag(tag);
    item->setPosition(x, y);
    return item;
}

}  // namespace

OtherInfo::~OtherInfo() {
    // Covers a panel that is destroyed without having gone through onExit().
    if (friendDownload_) friendDownload_->deleteDownLoadObj();
}

bool OtherInfo::friendListHolds(const std::string& userId) {
    PlayerInfo* info = me();
    long long wanted = 0;
    // An empty or non-numeric id ends here, so a profile without a record counts as no friend.
    if (!info || !idNumber(userId, wanted)) return false;
    for (engine::Ref* r : *info->getFriendList()) {
        auto* record = dynamic_cast<engine::Dictionary*>(r);
        long long id = 0;
        if (record && idNumber(record->textForKey("user_id"), id) && id == wanted) return true;
    }
    return false;
}

void OtherInfo::OtherInfoWithDelegate(OtherInfoDelegate* delegate, engine::Sprite* hostSprite, int index) {
    delegate_ = delegate;
    // The base class goes first: everything below that hangs on card_ is skipped when there is no
    // card.
    infoInitface(false, hostSprite, index);

    engine::Dictionary* record = nullptr;
    if (PlayerInfo* info = me())
        record = index >= 0 ? dynamic_cast<engine::Dictionary*>(info->getPlayerList()->objectAtIndex(index)) : nullptr;
    const bool male = record && record->textForKey("user_sex") == "1";
    const int level = record ? static_cast<int>(std::strtol(record->textForKey("user_grade").c_str(), nullptr, 10)) : 0;
    addPlayerExtras(male, level, record ? record->textForKey("user_totalMoney") : std::string());
    userId_ = record ? record->textForKey("user_id") : std::string();

    if (card_) {
        engine::Menu* mail = engine::Menu::create(button("user_BNmsg", kWriteTag, 109, 20, [this] { writeClicked(); }),
                                                  button("user_BNgivegift01", kGiftTag, 182, 20,
                                                         [this] { giftClicked(); }),
                                                  nullptr);
        mail->setPosition(0, 0);
        card_->addChild(mail, 2, kMailMenuTag);

        // Decided once, while the card is built; the card carries either the remove or the add
        // button, never both.
        friend_ = friendListHolds(userId_);
        engine::MenuItemImage* friendButton =
            friend_ ? button("user_BNdelf", kRemoveFriendTag, 38, 20, [this] { removeFriendClicked(); })
                    : button("user_BNaddf", kAddFriendTag, 38, 20, [this] { addFriendClicked(); });
        engine::Menu* friendMenu = engine::Menu::create(friendButton, nullptr);
        friendMenu->setPosition(0, 0);
        card_->addChild(friendMenu, 2, kFriendMenuTag);
        addStatsAndClose();
    }

    friendDownload_ = DownLoadPlayer::create();
    // This only prepares the download. It starts in removeFriendClicked(), after the server has
    // accepted the removal.
    friendDownload_->initDownLoadPlayer(this, true);
}

// True means the click has been dealt with and the caller must stop. Without player info the
// answer is false and the click goes on.
bool OtherInfo::guestPrompted() {
    PlayerInfo* info = me();
    if (!info || !info->isGuest()) return false;
    if (delegate_) delegate_->calledWhenGuestRegister(index_, true);
    return true;
}

void OtherInfo::writeClicked() {
    if (guestPrompted()) return;
    // Copied before the card goes, so the delegate gets a string that does not depend on what
    // removeCard() does to this panel.
    const std::string name = name_;
    removeCard();
    if (delegate_) delegate_->calledWhenSendMessage(name, index_);
}

void OtherInfo::giftClicked() {
    if (guestPrompted()) return;
    const std::string name = name_;
    removeCard();
    if (delegate_) delegate_->calledWhenSendMessageGift(name, index_);
}

// Statistics have no guest check, unlike write and gift.
void OtherInfo::statsClicked() {
    const std::string name = name_;
    removeCard();
    if (delegate_) delegate_->calledWhenOthersInfoRecord(name, index_);
}

void OtherInfo::closeClicked() {
    removeCard();
    if (delegate_) delegate_->calledWhenOthersInfoClose();
}

void OtherInfo::addFriendClicked() {
    if (guestPrompted()) return;
    // With 49 friends the test is 49 > 49, so the request for the 50th goes out; with 50 it is 50
    // > 49 and is refused before anything is sent.
    if (friendCount() > kMaxFriends - 1) {
        engine::messageBox("Can only add 50 friends", "Marigold Server");
        return;
    }
    PlayerInfo* info = me();
    const std::string own = info ? info->getUserName(false) : std::string();
    ServerRequest::Options options;
    options.path = kMailPath;
    options.body = ServerRequest::buildBody({{"MessageSubject", "addfriend"},
                                             {"MessageContent", own + " wants to be your friend"},
                                             {"MessageType", "5"},
                                             {"MessageGiftNum", "0"},
                                             {"ReceiverUserName", name_},
                                             {"MessageOperator", "SendMessager"},
                                             {"MessageExpenses", "0"}});
    options.tag = "POST test";
    // The shared handlers cover failure, an unreadable answer and an expired session; just the
    // reply is particular to this request.
    ServerRequest::Handlers handlers = waitingHandlers();
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        stopWaiting();
        if (reply.result == "2") {
            engine::messageBox("Request send success", "Marigold Server");
        } else {
            engine::messageBox("Request send failed", "Marigold Server");
        }
    };
    // Started before the send, so a request that ends at once still finds the view to take down.
    startWaiting();
    ServerRequest::send(this, options, std::move(handlers));
}

void OtherInfo::removeFriendClicked() {
    ServerRequest::Options options;
    options.path = kFriendPath;
    options.body = ServerRequest::buildBody({{"operateType", "delfriend"}, {"ReceiverUserName", name_}});
    options.tag = "POST test";
    ServerRequest::Handlers handlers = waitingHandlers();
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        // On a refusal the waiting view comes down and the card stays. On "2" it is left up, and
        // one of the two download callbacks takes it down later.
        if (reply.result != "2" || !friendDownload_) {
            stopWaiting();
            return;
        }
        friendDownload_->initDownLoadPlayer(this, true);
        friendDownload_->startDownLoadPlayer(0, 10, "FriendsUser", "UserListType");
    };
    startWaiting();
    ServerRequest::send(this, options, std::move(handlers));
}

void OtherInfo::calledWhenDownloadPlayerInfoFinished(engine::Array* /*players*/, bool /*friendMode*/) {
    // Holds a reference to the end of the method: removing the card or calling the delegate may
    // release the panel while its members are still in use.
    engine::RefPtr<OtherInfo> keep(this);
    removeCard();
    stopWaiting();
    if (delegate_) delegate_->calledWhenDeleteFriends();
}

// The removal has already been accepted at this point and just the list download failed, so the
// card stays and the delegate is not called.
void OtherInfo::calledWhenDownloadPlayerInfoFiled() {
    stopWaiting();
}

// Every ending but a reply the caller reads only takes the waiting view down.
ServerRequest::Handlers OtherInfo::waitingHandlers() {
    // onReply is left unset; each caller fills it in before sending.
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) { stopWaiting(); };
    handlers.onUnreadable = [this] { stopWaiting(); };
    handlers.onExpired = [this] { stopWaiting(); };
    return handlers;
}

// Off the screen the panel reports to nobody: a request still in flight
// keeps it alive, and the hub may be gone by the time it ends.
void OtherInfo::onExit() {
    delegate_ = nullptr;
    if (friendDownload_) friendDownload_->deleteDownLoadObj();
    info::onExit();
}

void OtherInfo::startWaiting() {
    // Created on first use and kept, so later requests reuse the same view. Order 20 puts it above
    // the card's own parts.
    if (!waitingView_) {
        waitingView_ = CutomWaitingView::create();
        addChild(waitingView_.get(), 20);
    }
    waitingView_->addWaitingAction();
}

void OtherInfo::stopWaiting() {
    if (waitingView_) waitingView_->removeWaitingAction();
}
