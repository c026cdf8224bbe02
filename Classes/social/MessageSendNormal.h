#pragma once

#include <string>

#include "account/ServerRequest.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeyboardDelegate.h"
#include "engine/ui/TextField.h"
#include "widgets/CutomWaitingView.h"

class MessageSendNormalDelegate;

// The mail form: a subject and a text for one recipient, sent with
// "SendMessager" as typed (form-encoded, so "&", "=" and "%" arrive as written;
// empty fields are sent too and the server answers). Touching the text field
// raises the form by 40 so the keyboard leaves it in sight; it comes back down
// when the keyboard goes.
//
// Replies: "2" "Send mail Success" and the form closes; "1" "Send mail Failed"
// and it stays open; "8" is the expired session (login scene); anything else
// and a failed transfer change nothing.
class MessageSendNormal : public engine::Layer, public engine::KeyboardDelegate {
  public:
    ENGINE_CREATE_FUNC(MessageSendNormal)
    const char* getClassName() const override { return "MessageSendNormal"; }
    ~MessageSendNormal() override;

    void init(MessageSendNormalDelegate* delegate, const std::string& recipient, const std::string& text,
              const std::string& subject);
    using engine::Layer::init;

    const std::string& getRecipient() const { return recipient_; }
    engine::TextField* getSubjectField() const { return subject_; }
    engine::TextField* getTextField() const { return text_; }
    engine::Sprite* getBackground() const { return background_.get(); }

    // The "SendMessager" fields of a mail.
    static ServerRequest::Fields mailFields(const std::string& recipient, const std::string& subject,
                                            const std::string& text);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void keyboardWillHide(const engine::Rect& keyboardRect) override;
    void onEnter() override;
    void onExit() override;

    enum Tag { TagSubject = 2020, TagText = 2021, TagMenu = 3 };
    enum ButtonTag { TagClose = 1, TagSend = 2 };
    static constexpr float kRaise = 40;

  private:
    void send();

    MessageSendNormalDelegate* delegate_ = nullptr;
    std::string recipient_;
    engine::RefPtr<engine::Sprite> background_;
    engine::Point home_;
    engine::TextField* subject_ = nullptr;
    engine::TextField* text_ = nullptr;
    engine::RefPtr<CutomWaitingView> waitingView_;
};
