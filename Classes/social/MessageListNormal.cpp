/*
 * Passes a touched mail cell on to the delegate, if one was given; table, cells and subject line
 * come from the base page unchanged.
 */
#include "social/MessageListNormal.h"

#include "engine/base/Log.h"
#include "social/MessageListNormalDelegate.h"

MessageListNormal* MessageListNormal::create() {
    auto* page = new MessageListNormal();
    page->autorelease();
    return page;
}

bool MessageListNormal::init(MessageListNormalDelegate* delegate, engine::Array* list) {
    delegate_ = delegate;
    return initPage(list);
}

void MessageListNormal::cellTouched(MessageInfo* message) {
    engine::log("第几个");
    if (delegate_) delegate_->calledWhenTouchCell(message);
}
