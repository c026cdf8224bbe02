/*
 * Supplies the gift page's own parts: the subject line of a player's gift and the route of a
 * touched cell to the delegate.
 */
#include "social/MessageListGift.h"

#include "social/GiftCatalog.h"
#include "social/MessageInfo.h"
#include "social/MessageListGiftDelegate.h"

MessageListGift* MessageListGift::create() {
    auto* page = new MessageListGift();
    page->autorelease();
    return page;
}

// The delegate is kept as a plain pointer, so it has to outlive the page.
bool MessageListGift::init(MessageListGiftDelegate* delegate, engine::Array* list) {
    delegate_ = delegate;
    return initPage(list);
}

std::string MessageListGift::subjectFor(const MessageInfo& message) const {
    if (message.getType() == GiftCatalog::kPlayerGiftType) return message.getSender() + "Gift you a gift";
    return message.getSubject();
}

void MessageListGift::cellTouched(MessageInfo* message) {
    if (delegate_) delegate_->calledWhenTouchCellGift(message);
}
