#pragma once

class MessageInfo;

// Hears a touched cell of the gift page.
class MessageListGiftDelegate {
  public:
    virtual ~MessageListGiftDelegate() = default;
    virtual void calledWhenTouchCellGift(MessageInfo* message) { (void)message; }
};
