#pragma once

#include "social/MessageListPage.h"

class MessageListGiftDelegate;

// The gift page of the mailbox. A gift from a player (type "3") reads, instead
// of its subject, the sender followed directly by "Gift you a gift".
class MessageListGift : public MessageListPage {
  public:
    static MessageListGift* create();
    bool init(MessageListGiftDelegate* delegate, engine::Array* list);
    const char* getClassName() const override { return "MessageListGift"; }

  protected:
    std::string subjectFor(const MessageInfo& message) const override;
    void cellTouched(MessageInfo* message) override;

  private:
    MessageListGiftDelegate* delegate_ = nullptr;
};
