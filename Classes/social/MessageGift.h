#pragma once

#include "social/MessageOpenPanel.h"

class MessageGiftDelegate;

// One open gift: the sender and subject as a title, the subject again as the
// text, the sender and time, the type's picture, answer-with-a-gift and delete.
// A guest who answers is offered registration instead.
class MessageGift : public MessageOpenPanel {
  public:
    ENGINE_CREATE_FUNC(MessageGift)
    const char* getClassName() const override { return "MessageGift"; }

    void initface(MessageGiftDelegate* delegate) { delegate_ = delegate; }
    void init(MessageGiftDelegate* delegate, MessageInfo* message);
    using MessageOpenPanel::init;

    enum Tag { TagTitle = 2020, TagText = 2021, TagPicture = 2029 };

  protected:
    void closed() override;
    void deleted(MessageInfo* message) override;

  private:
    void reply();
    MessageGiftDelegate* delegate_ = nullptr;
};
