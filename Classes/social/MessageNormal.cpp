/*
 * Shows one mail and carries out its answer. init builds the frame through the base, then adds the
 * texts, the scrolling content and either a reply or an accept button. A reply is composed here
 * and handed to the delegate. Accepting chains two requests and then the base's delete, with
 * waitingView_ marking the panel as busy, and the base calls deleted() once the server has
 * confirmed.
 */
#include "social/MessageNormal.h"

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "content/DownLoadPlayer.h"
#include "engine/base/Format.h"
#include "engine/base/MessageBox.h"
#include "engine/ui/ScrollView.h"
#include "social/GiftCatalog.h"
#include "social/MailWidgets.h"
#include "social/MessageNormalDelegate.h"

std::string MessageNormal::replySubject(const MessageInfo& message) {
    return "Re:" + message.getSubject();
}

// The quote starts after three line breaks and a rule of 36 equals signs, which leaves room above
// it for the new text.
std::string MessageNormal::replyText(const MessageInfo& message) {
    return "\n\n\n" + std::string(36, '=') + "\nFrom:     " + message.getSender() +
           "\nSubject:     " + message.getSubject() + "\n" + message.getContent();
}

void MessageNormal::init(MessageInfo* message) {
    // Must come first: it creates background_ and menu_ and replaces a null message by an empty
    // one. From here on the code reads message_, not the parameter.
    buildFrame(message);
    engine::Sprite* bg = background_.get();
    const bool friendRequest = message_->getType() == GiftCatalog::kFriendRequestType;

    MailWidgets::label(bg, message_->getSubject(), 13, {198, 20}, engine::TextAlignment::Center,
                       MailWidgets::kWhite, {95, 200}, TagSubject);

    // The content scrolls inside a 200 × 140 window, its first line at the top.
    engine::Label* content = engine::Label::create(message_->getContent(), "Arial", 10, engine::Size(198, 0),
                                                   engine::TextAlignment::Left);
    content->setColor(MailWidgets::kWhite);
    content->setAnchorPoint(engine::Point(0, 0));
    const engine::Size window(200, 140);
    // The container is at least as tall as the window, so short text can sit at the top. Text 60
    // high gives height 140, y 80 and offset 0; text 300 high gives height 300, y 0 and offset 140
    // - 300 = -160, which brings the container's top edge to the window's.
    const float height = std::max(window.height, content->getContentSize().height);
    engine::Node* container = engine::Node::create();
    container->setContentSize(engine::Size(window.width, height));
    content->setPosition(0, height - content->getContentSize().height);
    container->addChild(content, 0, TagContent);
    engine::ScrollView* scroll = engine::ScrollView::create(window, container);
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setAnchorPoint(engine::Point(0, 0.5f));
    scroll->setPosition(10, 40);
    scroll->setContentOffset(engine::Point(0, window.height - height));
    bg->addChild(scroll, 1);

    MailWidgets::label(bg, message_->getSender(), 10, {}, engine::TextAlignment::Left, MailWidgets::kWhite,
                       {35, 35});
    MailWidgets::label(bg, message_->getSendTime(), 8, {}, engine::TextAlignment::Left, MailWidgets::kWhite,
                       {57, 20});
    if (friendRequest)
        MailWidgets::button(
            menu_, "friend-accept-on.png", "friend-accept.png", {132, 25}, [this] { accept(); }, TagAccept);
    else
        MailWidgets::button(
            menu_, "rpmailbn.png", "rpmailbn-on.png", {150, 25}, [this] { reply(); }, TagReply);
}

void MessageNormal::closed() {
    if (delegate_) delegate_->calledWhenMsgNormalclose();
}

void MessageNormal::deleted(MessageInfo* message) {
    if (delegate_) delegate_->calledWhenMsgNormalDelete(message);
}

void MessageNormal::reply() {
    if (!delegate_) return;
    // A guest is turned away before any reply text is built.
    if (MailWidgets::signedInAsGuest()) {
        delegate_->calledWhenGuestRegister();
        return;
    }
    delegate_->calledWhenMsgNormalReply(message_->getSender(), replyText(*message_), replySubject(*message_));
}

void MessageNormal::accept() {
    // A request or a delete is still running, so a second tap is dropped.
    if (waitingView_) return;
    acceptStep(
        kFriendPath,
        {{"operateType", "addfriend"}, {"ReceiverUserName", message_->getSender()}, {"FriendShipFcp", "5"}},
        [this](const Json::Value&) {
            // The list is requested from inside the first reply, so that it is fetched after the
            // friend request has been answered.
            acceptStep(kFriendListPath,
                       {{"FromNumber", "0"}, {"Count", "50"}, {"UserListType", "FriendsUser"}},
                       [this](const Json::Value& root) {
                           storeFriendList(root);
                           engine::messageBox("Add friend success!", "Marigold Server");
                           // startDelete does nothing while waitingView_ is set, so the request's
                           // waiting view must be gone by now.
                           startDelete();
                       });
        });
}

void MessageNormal::storeFriendList(const Json::Value& root) {
    PlayerData* data = PlayerData::sharePlayerData();
    // A root that is not an object is replaced by JSON null, because looking up a key in it would
    // be an error. Null is no array, so the next line returns and the old friend list stays as it
    // was.
    const Json::Value& list = root.isObject() ? root["userInfoArray"] : Json::Value::nullSingleton();
    if (!data || !list.isArray()) return;
    // Only the friend list: the shown list stays the one the hub's strip shows.
    engine::Array* friends = data->getPlayerInfo()->getFriendList();
    // Clearing happens after the checks: an empty array from the server does empty the list, while
    // a malformed reply does not. The cap counts stored records, so entries that are not objects
    // use up none of it.
    friends->removeAllObjects();
    for (Json::ArrayIndex i = 0; i < list.size() && friends->count() < DownLoadPlayer::kMaxRecords; ++i)
        if (list[i].isObject()) friends->addObject(DownLoadPlayer::playerRecordWithJson(list[i]));
}

void MessageNormal::acceptStep(const char* path, const ServerRequest::Fields& fields,
                               std::function<void(const Json::Value&)> next) {
    ServerRequest::Options options;
    options.path = path;
    options.body = ServerRequest::buildBody(fields);
    options.tag = "POST test";
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    // The panel may show another mail by the time the reply comes; that one is not the request.
    engine::RefPtr<MessageInfo> asked = message_;
    handlers.onReply = [this, asked, next](const ServerRequest::Reply& reply) {
        if (message_.get() == asked.get()) next(reply.root);
    };
    ServerRequest::send(this, options, std::move(handlers));
}
