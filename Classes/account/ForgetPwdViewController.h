#pragma once

#include "account/AccountForm.h"
#include "account/ServerRequest.h"

class UserLoginDelegate;

// The password-recovery form on the login scene's panel: a name and an
// e-mail address; the server mails a new password to the address the account
// holds. The reply is one bare JSON number: 3 is success (the form then acts
// as its back button); anything else, including an object whose "result" is
// 3, is a failure. A failed transfer is sent once more; a second failure says
// "Request Time-out,please try again".
class ForgetPwdViewController : public AccountForm {
  public:
    ENGINE_CREATE_FUNC(ForgetPwdViewController)
    const char* getClassName() const override { return "ForgetPwdViewController"; }

    void initForm(engine::Node* panel, UserLoginDelegate* listener);

    engine::TextField* getNameField() const { return getField(0); }
    engine::TextField* getEmailField() const { return getField(1); }
    bool hasRetryLeft() const { return retry_; }
    // Whether a reply says the new password was mailed: the bare number 3.
    static bool isPasswordSent(const Json::Value& reply);

    static constexpr const char* kPath = "/kestrel/SlotMachine/email/pwdfindback.php";
    static constexpr int kMenuTag = 2;
    static constexpr int kBackTag = 1;
    static constexpr int kDoneTag = 2;

  private:
    void doneClicked();
    void backClicked();
    void handleReply(const ServerRequest::Reply& reply);

    UserLoginDelegate* listener_ = nullptr;
    bool retry_ = false;
};
