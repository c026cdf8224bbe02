#pragma once

// What the mail form reports to the hub.
class MessageSendNormalDelegate {
  public:
    virtual ~MessageSendNormalDelegate() = default;
    virtual void calcalledWhenMsgSendClose() {}
};
