/*
 * Lays one gift message out on the panel's background and passes the player's choices on to the
 * delegate. init builds the frame and then adds texts, reply button and picture to it. Closing,
 * deleting and replying each end in one delegate call, and without a delegate they do nothing.
 */
#include "social/MessageGift.h"

#include "social/GiftCatalog.h"
#include "social/MailWidgets.h"
#include "social/MessageGiftDelegate.h"

void MessageGift::init(MessageGiftDelegate* delegate, MessageInfo* message) {
    // A null argument keeps the delegate given earlier through initface.
    if (delegate) delegate_ = delegate;
    // Has to run before the rest, which draws on background_, adds to menu_ and reads message_.
    buildFrame(message);
    engine::Sprite* bg = background_.get();
    MailWidgets::label(bg, message_->getSender() + message_->getSubject(), 9, {202, 13},
                       engine::TextAlignment::Center, MailWidgets::kWhite, {125, 200}, TagTitle);
    std::string text = message_->getSubject();
    if (message_->getType() == GiftCatalog::kPlayerGiftType) text += " ";
    MailWidgets::label(bg, text, 13, {202, 150}, engine::TextAlignment::Left, MailWidgets::kWhite, {130, 50},
                       TagText);
    MailWidgets::label(bg, message_->getSender(), 12, {}, engine::TextAlignment::Left, MailWidgets::kWhite,
                       {35, 35});
    MailWidgets::label(bg, message_->getSendTime(), 10, {}, engine::TextAlignment::Left, MailWidgets::kWhite,
                       {57, 20});
    MailWidgets::button(
        menu_, "rpgiftbn.png", "rpgiftbn-on.png", {150, 25}, [this] { reply(); }, TagReply);
    const std::string picture = GiftCatalog::pictureForType(message_->getType());
    // Both a type without a picture and an image that cannot be created leave the panel without
    // one; the rest of it is unaffected.
    if (!picture.empty()) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        if (sprite) {
            sprite->setPosition(30, 190);
            bg->addChild(sprite, 2, TagPicture);
        }
    }
}

void MessageGift::closed() {
    if (delegate_) delegate_->calledWhenMsgGiftClose();
}

void MessageGift::deleted(MessageInfo* message) {
    if (delegate_) delegate_->calledWhenMsgGiftDelete(message);
}

void MessageGift::reply() {
    if (!delegate_) return;
    // Checked at the press, not when the panel is built, so a player who registered in between
    // gets the normal reply.
    if (MailWidgets::signedInAsGuest()) {
        delegate_->calledWhenGuestRegister();
        return;
    }
    delegate_->calledWhenMsgGiftReply(message_.get());
}
