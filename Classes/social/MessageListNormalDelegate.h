#pragma once

class MessageInfo;

// Hears a touched cell of the mail page.
class MessageListNormalDelegate {
  public:
    virtual ~MessageListNormalDelegate() = default;
    virtual void calledWhenTouchCell(MessageInfo* message) { (void)message; }
};
