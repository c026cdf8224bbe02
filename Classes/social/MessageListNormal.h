/*
 * Gives the shared table page a receiver for touched mail cells; subjectFor is not overridden, so
 * a row shows the message's own subject.
 */
#pragma once

#include "social/MessageListPage.h"

class MessageListNormalDelegate;

// The mail page of the mailbox.
class MessageListNormal : public MessageListPage {
  public:
    static MessageListNormal* create();
    bool init(MessageListNormalDelegate* delegate, engine::Array* list);
    const char* getClassName() const override { return "MessageListNormal"; }

  protected:
    void cellTouched(MessageInfo* message) override;

  private:
    MessageListNormalDelegate* delegate_ = nullptr;
};
