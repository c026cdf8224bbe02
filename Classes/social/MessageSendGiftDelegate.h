#pragma once

// What the gift form reports to the hub.
class MessageSendGiftDelegate {
  public:
    virtual ~MessageSendGiftDelegate() = default;
    virtual void calledWhenMsgSendGiftClose() {}
};
