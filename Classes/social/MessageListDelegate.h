#pragma once

class MessageInfo;

// What the mailbox reports to the hub.
class MessageListDelegate {
  public:
    virtual ~MessageListDelegate() = default;
    virtual void calledWhenMsgListClose() {}
    // A message to open, already marked read.
    virtual void calledWhenTouchNromalCell(MessageInfo* message) { (void)message; }
    virtual void calledWhenTouchGiftCell(MessageInfo* message) { (void)message; }
};
