/*
 * Runs the mailbox window: two pages over the mail and gift arrays, their unread counters, and the
 * requests that mark messages read or delete them. A request shows the waiting view, registers
 * this object with manager_ and sends; the matching calledWhen method removes the view, changes
 * the messages on success and then redraws or tells the delegate. The waiting view doubles as the
 * lock: while waitingView_ is set, no further request starts. The arrays belong to the caller as
 * well, so changes made here show there too.
 */
#include "social/MessageList.h"

#include <strings.h>

#include "engine/base/Log.h"
#include "social/GiftCatalog.h"
#include "social/MailWidgets.h"
#include "social/Message.h"
#include "social/MessageInfo.h"
#include "social/MessageListDelegate.h"
#include "social/MessageListGift.h"
#include "social/MessageListNormal.h"

namespace {
// The message types, "2" and "16", whose opening on the gift page makes the lobby show its
// balances again.
bool collectsBalance(const MessageInfo& message) {
    return strcasecmp(message.getType().c_str(), GiftCatalog::kCoinType) == 0 || message.getType() == "16";
}
}  // namespace

bool MessageList::init() {
    if (!engine::Layer::init()) return false;
    manager_ = DownMailManager::create();
    normal_ = engine::Array::create();
    gift_ = engine::Array::create();
    // Every request goes through manager_, so the layer is unusable without one.
    return manager_ != nullptr;
}

void MessageList::initfaec(MessageListDelegate* delegate) {
    delegate_ = delegate;
}

void MessageList::init(engine::Array* normal, engine::Array* gift, bool showMail) {
    // A rebuild starts clean: a reply still on its way reaches a mailbox that no longer waits for it.
    manager_->removeDelegateFromArray(this);
    MailWidgets::stopWaiting(waitingView_);
    opening_ = nullptr;
    removeAllChildren();
    // The given array is held, not copied: deleting read mail here removes it from the caller's
    // list as well. Null becomes an empty array, so the loops below need no check.
    normal_ = normal ? normal : engine::Array::create();
    gift_ = gift ? gift : engine::Array::create();

    background_ = engine::Sprite::create("msgC_bg.png");
    background_->setPosition(240, 160);
    addChild(background_.get());

    engine::Menu* menu = MailWidgets::menuOn(background_.get(), 3);
    MailWidgets::button(
        menu, "msgMailbn.png", "msgMailbn-b.png", {43, 237}, [this] { showMailPage(); }, TagMailButton);
    MailWidgets::button(
        menu, "msgGiftbn.png", "msgGiftbn-b.png", {130, 237}, [this] { showGiftPage(); }, TagGiftButton);
    MailWidgets::button(
        menu, "store_close-on.png", "store_close.png", {190, 237},
        [this] {
            if (delegate_) delegate_->calledWhenMsgListClose();
        },
        TagClose);
    MailWidgets::button(
        menu, "mail_rd.png", "mail_rd-on.png", {145, 22}, [this] { readAll(); }, TagReadAll);
    MailWidgets::button(
        menu, "msgdeletebn.png", "msgdeletebn-on.png", {185, 22}, [this] { deleteRead(); }, TagDeleteRead);
    MailWidgets::label(background_.get(), "0", 10, {}, engine::TextAlignment::Center, MailWidgets::kBlack,
                       {55, 237}, TagMailCount, 4);
    MailWidgets::label(background_.get(), "0", 10, {}, engine::TextAlignment::Center, MailWidgets::kBlack,
                       {145, 237}, TagGiftCount, 4);
    // Comes after the two labels are added, because writeCounts finds them by tag.
    writeCounts();
    showPage(showMail);
}

void MessageList::showMailPage() {
    showPage(true);
}

void MessageList::showGiftPage() {
    showPage(false);
}

// Builds the page anew from its array each time, which is also how changed messages reach the
// screen after a read-all or delete.
void MessageList::showPage(bool mail) {
    // Set even when there is no background yet, as pageKind and the reply methods depend on it.
    mailPage_ = mail;
    if (!background_) return;
    // The old page must leave first, or both would lie on top of each other under the same tag.
    background_->removeChildByTag(TagPage);
    engine::Layer* page = nullptr;
    if (mail) {
        MessageListNormal* normal = MessageListNormal::create();
        normal->init(this, normal_.get());
        page = normal;
    } else {
        MessageListGift* gift = MessageListGift::create();
        gift->init(this, gift_.get());
        page = gift;
    }
    page->setPosition(6, 42);
    background_->addChild(page, kPageZOrder, TagPage);
}

// Counts unread messages of type "1" or "5" only. A list with unread "1", "5" and "2" and a read
// "1" gives 2.
int MessageList::normalPageCount(engine::Array* list) {
    int n = 0;
    for (engine::Ref* object : *list) {
        auto* m = static_cast<MessageInfo*>(object);
        n += m->isNotRead() && (m->getType() == "1" || m->getType() == GiftCatalog::kFriendRequestType);
    }
    return n;
}

// Counts every unread type except "1", so the same list gives 2 here as well, for "5" and "2".
// Type "5" counts for whichever page's list holds it.
int MessageList::giftPageCount(engine::Array* list) {
    int n = 0;
    for (engine::Ref* object : *list) {
        auto* m = static_cast<MessageInfo*>(object);
        n += m->isNotRead() && m->getType() != "1";
    }
    return n;
}

void MessageList::writeCounts() {
    if (!background_) return;
    if (auto* l = dynamic_cast<engine::Label*>(background_->getChildByTag(TagMailCount)))
        l->setString(std::to_string(normalPageCount(normal_.get())));
    if (auto* l = dynamic_cast<engine::Label*>(background_->getChildByTag(TagGiftCount)))
        l->setString(std::to_string(giftPageCount(gift_.get())));
}

// The same names the download uses, so the server is asked to change the list this page shows.
const char* MessageList::pageKind() const {
    return mailPage_ ? Message::kNormalKind : Message::kGiftKind;
}

void MessageList::calledWhenTouchCell(MessageInfo* message) {
    openMessage(message);
}

void MessageList::calledWhenTouchCellGift(MessageInfo* message) {
    openMessage(message);
}

// A read message opens at once. An unread one is first reported to the server and opens only when
// calledWhenAlreadyReadMsgFinished brings success, so a failed request leaves it unread and
// closed.
void MessageList::openMessage(MessageInfo* message) {
    if (!message || waitingView_) return;
    if (!message->isNotRead()) {
        if (!delegate_) return;
        if (mailPage_)
            delegate_->calledWhenTouchNromalCell(message);
        else
            delegate_->calledWhenTouchGiftCell(message);
        return;
    }
    if (mailPage_) engine::log("%d=====", message->isNotRead() ? 1 : 0);
    // The reply carries just a success flag, so this is the only record of which message it
    // concerns.
    opening_ = message;
    MailWidgets::startWaiting(this, waitingView_, kWaitingZOrder);
    manager_->addDelegateToArray(this);
    manager_->startAlreadReadMail(message->getId());
}

void MessageList::calledWhenAlreadyReadMsgFinished(bool success) {
    // Comes before the success test, since a view left standing after a failure would block all
    // later requests.
    MailWidgets::stopWaiting(waitingView_);
    // The local reference keeps the message alive through the delegate call, even if the delegate
    // removes it from the list or closes the mailbox. Clearing opening_ means a second reply finds
    // nothing to open.
    engine::RefPtr<MessageInfo> message = opening_;
    opening_ = nullptr;
    if (!success || !message) return;
    if (!mailPage_ && collectsBalance(*message)) Message::refreshLobbyPlayerDisplay();
    // The argument is the unread flag, so false marks the message read.
    message->setHaveRead(false);
    if (!delegate_) return;
    if (mailPage_)
        delegate_->calledWhenTouchNromalCell(message.get());
    else
        delegate_->calledWhenTouchGiftCell(message.get());
}

void MessageList::readAll() {
    if (waitingView_) return;
    MailWidgets::startWaiting(this, waitingView_, kWaitingZOrder);
    manager_->addDelegateToArray(this);
    manager_->startAllAlreadReadMail(pageKind());
}

void MessageList::calledWhenAllAlreadyReadMsgFinished(bool success) {
    MailWidgets::stopWaiting(waitingView_);
    if (!success) return;
    // The reply names no messages, so the whole list is marked read here to match the server.
    for (engine::Ref* object : *pageList()) static_cast<MessageInfo*>(object)->setHaveRead(false);
    showPage(mailPage_);
    writeCounts();
    // Only the gift page refreshes the lobby, whatever types its list holds, unlike opening a
    // single message.
    if (!mailPage_) Message::refreshLobbyPlayerDisplay();
}

void MessageList::deleteRead() {
    if (waitingView_) return;
    MailWidgets::startWaiting(this, waitingView_, kWaitingZOrder);
    manager_->addDelegateToArray(this);
    manager_->startAllAlreadDeleteMail(pageKind());
}

void MessageList::calledWhenAllAlreadyDeleteMsgFinished(bool success) {
    MailWidgets::stopWaiting(waitingView_);
    if (!success) return;
    engine::Array* list = pageList();
    // Goes from the back so that a removal shifts only entries already visited. With three
    // messages i takes 2, 1, 0; the test comes before the decrement is used, so an empty list
    // never enters the loop despite the unsigned index.
    for (size_t i = list->count(); i-- > 0;)
        if (!static_cast<MessageInfo*>(list->objectAtIndex(i))->isNotRead()) list->removeObjectAtIndex(i);
    engine::log("%d=====addMsg->count()", static_cast<int>(list->count()));
    showPage(mailPage_);
    writeCounts();
}

void MessageList::onExit() {
    // A reply that comes after the mailbox closed must reach nothing.
    manager_->removeDelegateFromArray(this);
    // A reference left set would make openMessage, readAll and deleteRead return at once if this
    // layer were shown again.
    MailWidgets::stopWaiting(waitingView_);
    opening_ = nullptr;
    engine::Layer::onExit();
}
