#pragma once

#include <string>

#include "account/AccountForm.h"
#include "account/ServerRequest.h"

class UserLoginDelegate;

// The login form on the login scene's panel, and the login request itself.
// The automatic login uses the same class without building the form.
//
// Sending stores the name, the password (protected) and a fresh avatar number
// for the next start, whatever the answer; a refused login leaves them, so
// the next start tries again. Reply 4 stores the player's record and tells the
// listener doneFromRegisterWhenSuccessAndLoginSuccess; 1 and 2 name the wrong
// field; any other reply shows "Server returned an error!".
//
// Decision: the automatic login has no form to fall back on, so every way it
// can end without success (a refusal, any other result, a reply that is not
// JSON, a failed transfer) hands the scene back its select buttons
// (backFromLoginLayerFailed).
class Login : public AccountForm {
  public:
    ENGINE_CREATE_FUNC(Login)
    const char* getClassName() const override { return "Login"; }

    // A form for `panel` that reports to `listener`. The manual form builds its
    // elements on the panel; the automatic one builds nothing.
    void initForm(engine::Node* panel, UserLoginDelegate* listener, bool automatic);
    bool isAutomatic() const { return automatic_; }

    void goLoginWithUserNameAndPwd(std::string name, std::string password);

    engine::TextField* getNameField() const { return getField(0); }
    engine::TextField* getPasswordField() const { return getField(1); }

    static constexpr const char* kPath = "/kestrel/SlotMachine/login.php";
    static constexpr int kMenuTag = 2;
    static constexpr int kBackTag = 1;
    static constexpr int kDoneTag = 2;
    static constexpr int kForgetTag = 3;

  private:
    void buildElements();
    void handleResult(int result, const ServerRequest::Reply& reply);
    void automaticLoginEnded();

    UserLoginDelegate* listener_ = nullptr;
    bool automatic_ = false;
};
