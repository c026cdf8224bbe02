#pragma once

class MessageInfo;

// What the open gift reports to the hub.
class MessageGiftDelegate {
  public:
    virtual ~MessageGiftDelegate() = default;
    virtual void calledWhenMsgGiftClose() {}
    virtual void calledWhenMsgGiftDelete(MessageInfo* message) { (void)message; }
    // Answer with a gift to the message's sender.
    virtual void calledWhenMsgGiftReply(MessageInfo* message) { (void)message; }
    virtual void calledWhenGuestRegister() {}
};
