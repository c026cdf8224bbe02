#pragma once

#include <string>

class MessageInfo;

// What the open mail reports to the hub.
class MessageNormalDelegate {
  public:
    virtual ~MessageNormalDelegate() = default;
    virtual void calledWhenMsgNormalclose() {}
    // Write back to `name` with the quoted text and the "Re:" subject.
    virtual void calledWhenMsgNormalReply(const std::string& name, const std::string& text,
                                          const std::string& subject) {
        (void)name, (void)text, (void)subject;
    }
    virtual void calledWhenMsgNormalDelete(MessageInfo* message) { (void)message; }
    virtual void calledWhenGuestRegister() {}
};
