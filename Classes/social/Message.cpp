/*
 * Downloads the mailbox in one or two requests and turns the replies into MessageInfo objects.
 * startDownLoadMessage empties the state and numbers the download, requestList sends one request,
 * and handleReply either asks for the next list or ends through finish, which reports to the
 * delegate. The mail elements wait in pendingNormal_ until the gift reply is there, so the owner
 * is never told of a half-filled mailbox. Each handler carries its download's number, which is how
 * late replies are told apart.
 */
#include "social/Message.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "account/MainScene.h"
#include "account/ServerRequest.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "social/DownMailManager.h"
#include "social/MessageDelegate.h"
#include "social/MessageInfo.h"
#include "widgets/CutomWaitingView.h"

namespace {

// Reads "count" strictly, as the whole text or not at all: "12" gives 12, while "", "12x", "-1"
// and a number beyond INT_MAX give 0.
int countOf(const Json::Value& root) {
    const std::string text = MessageInfo::memberText(root, "count");
    // strtol sets errno on overflow but never clears it, so an older error would otherwise make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || n < 0 || n > INT_MAX) return 0;
    return static_cast<int>(n);
}

// The reply's elements, the first kMaxMessages of them.
void appendElements(const Json::Value& root, Json::Value& into) {
    // jsoncpp lets a key be looked up only in an object or null, so a reply that is an array or a
    // plain value has to be turned away first. A missing key reads as null and fails the array
    // test below.
    if (!root.isObject()) return;
    const Json::Value& list = root["MessageInfoDictArray"];
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size() && i < Message::kMaxMessages; ++i) into.append(list[i]);
}

// The limit counts messages kept, not elements seen: an element that gives no message takes no
// place in the list.
void fill(engine::Array* list, const Json::Value& elements) {
    for (const Json::Value& element : elements) {
        if (list->count() >= Message::kMaxMessages) break;
        MessageInfo* info = MessageInfo::create();
        if (info && info->initWithMessageInfoDict(element)) list->addObject(info);
    }
}

// Stops at the first match, so one call removes at most one message and the loop never runs on
// with shifted indexes.
void removeFirstEqual(engine::Array* list, MessageInfo* message) {
    for (size_t i = 0; i < list->count(); ++i) {
        auto* info = static_cast<MessageInfo*>(list->objectAtIndex(i));
        if (info->isEqualToMsgInfo(message)) {
            list->removeObjectAtIndex(i);
            return;
        }
    }
}

}  // namespace

bool Message::init() {
    return init(nullptr);
}

// Arrays and manager that already exist are kept when this runs again, so pointers handed out by
// the getters stay the current ones; only the delegate is replaced.
bool Message::init(MessageDelegate* delegate) {
    if (!engine::Layer::init()) return false;
    delegate_ = delegate;
    if (!normal_) normal_ = engine::Array::create();
    if (!gift_) gift_ = engine::Array::create();
    if (!manager_) {
        manager_ = DownMailManager::create();
        if (manager_) manager_->init(nullptr);
    }
    return true;
}

Message::~Message() = default;

void Message::startDownLoadMessage(int trigger) {
    // The arrays are emptied in place, not replaced, because the panels hold the same objects.
    normal_->removeAllObjects();
    gift_->removeAllObjects();
    pendingNormal_ = Json::Value(Json::arrayValue);
    notRead_ = 0;
    // Must come before requestList, which copies the number into its handlers. If download 2
    // starts while 1 is running, the handlers of 1 compare 1 with 2 and do nothing.
    ++download_;
    requestList(trigger == 1 ? kCountKind : trigger == 3 ? kGiftKind : kNormalKind);
}

void Message::requestList(const char* kind) {
    // Stored before sending, since handleReply chooses its branch by this value and not by
    // anything in the reply.
    engine::UserDefault::shared().setStringForKey(kPostTypeKey, kind);
    ServerRequest::Options options;
    options.path = kListPath;
    // The "500" asked for matches kMaxMessages; raising only one of them leaves the smaller as the
    // limit.
    options.body =
        ServerRequest::buildBody({{"MessageListType", kind}, {"FromNumber", "0"}, {"Count", "500"}});
    options.tag = kListTag;
    options.expiredMessage = "Login timeout";
    options.expiredTitle = "Marigold Server";
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    // A download started again before this one ended replaces it: its replies change nothing.
    const unsigned mine = download_;
    handlers.onFailure = [this, mine](const engine::HttpResponse&) {
        if (mine == download_) finish(0);
    };
    // A reply that is not JSON shows nothing, but the hub still hears the download ended.
    handlers.onUnreadable = [this, mine] {
        if (mine == download_) finish(0);
    };
    handlers.onReply = [this, mine](const ServerRequest::Reply& reply) {
        if (mine == download_) handleReply(reply.root, reply.result);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

// Sorts a reply by result first and by the stored list kind second. The follow-up request for
// gifts keeps the same download number, so both halves of a download are replaced together.
void Message::handleReply(const Json::Value& root, const std::string& result) {
    const std::string kind = engine::UserDefault::shared().getStringForKey(kPostTypeKey, "");
    if (result == "2" && kind == kNormalKind) {
        appendElements(root, pendingNormal_);
        engine::log("获得邮件:%d封", static_cast<int>(pendingNormal_.size()));
        requestList(kGiftKind);
        return;
    }
    if (result == "2" && kind == kGiftKind) {
        Json::Value gifts(Json::arrayValue);
        appendElements(root, gifts);
        engine::log("获得礼物:%d封", static_cast<int>(gifts.size()));
        // Both lists are filled in one go. After a gift-only download pendingNormal_ is empty, and
        // the mail list simply stays empty.
        fill(normal_.get(), pendingNormal_);
        fill(gift_.get(), gifts);
        pendingNormal_ = Json::Value(Json::arrayValue);
        // countNotRead also stores its sum, so getNotReadCount already agrees with the reported
        // number when the delegate is called.
        finish(countNotRead());
        return;
    }
    if (result == "2") {
        int count = countOf(root);
        engine::log("%d------msgNum", count);
        notRead_ = count;
        finish(count);
        return;
    }
    if (result != "3") engine::messageBox("Get mail failed", "Marigold Server");
    finish(0);
}

// The common end of a download, good or bad. If 40 mails arrived and the gift request then fails,
// the 40 waiting elements are dropped here, both lists stay empty and the report is 0.
void Message::finish(int count) {
    pendingNormal_ = Json::Value(Json::arrayValue);
    if (delegate_) delegate_->calledWhenMessageDownLoadFinished(count);
}

int Message::countNotRead() {
    int n = 0;
    // isNotRead is a bool, so each unread message adds 1 and each read one 0.
    for (engine::Array* list : {normal_.get(), gift_.get()})
        for (engine::Ref* object : *list) n += static_cast<MessageInfo*>(object)->isNotRead();
    notRead_ = n;
    return n;
}

void Message::deleteFromNormalArray(MessageInfo* message) {
    removeFirstEqual(normal_.get(), message);
}

void Message::deleteFromGiftArray(MessageInfo* message) {
    removeFirstEqual(gift_.get(), message);
}

void Message::refreshLobbyPlayerDisplay() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // front() on an empty list is undefined, hence the check; the cast below then gives null for
    // any scene whose first child is not the lobby.
    if (!scene || scene->getChildren().empty()) return;
    if (auto* lobby = dynamic_cast<MainScene*>(scene->getChildren().front()))
        lobby->changeSuccessForPlayerData();
}
