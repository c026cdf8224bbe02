#pragma once

#include <string>

#include "account/AccountForm.h"
#include "account/ServerRequest.h"

class UserLoginDelegate;

// The registration form on the login scene's panel, and, with the guest flag
// and no form, the registration of this device's guest account (its name and
// password are both the device id).
//
// The account form checks the name and the password against the input rule
// and the repeated password before sending. Reply 4 stores the player's
// record and the credential for the next start and tells the listener
// doneFromRegisterWhenSuccessAndLoginSuccess; 6 (registered, not signed in)
// doneFromRegisterWhenSuccessAndLoginFailed; every other code
// backFromRegisterFailed with its message.
//
// Decision: the guest registration has nothing on screen to retry from, so a
// failed transfer or a reply that is not JSON gives the scene back its select
// buttons (backFromRegisterFailed) without a message; the account form just
// stays, as it is, for another try.
class Register : public AccountForm {
  public:
    ENGINE_CREATE_FUNC(Register)
    const char* getClassName() const override { return "Register"; }

    void initForm(engine::Node* panel, UserLoginDelegate* listener);
    // The account form (guest false) or the guest registration, sent at once.
    void showRegisterView(bool guest);
    bool isGuest() const { return guest_; }

    engine::TextField* getNameField() const { return getField(0); }
    engine::TextField* getPasswordField() const { return getField(1); }
    engine::TextField* getRepeatField() const { return getField(2); }

    static constexpr const char* kPath = "/kestrel/SlotMachine/register.php";
    static constexpr int kMenuTag = 2;
    static constexpr int kBackTag = 1;
    static constexpr int kDoneTag = 2;

  private:
    void buildElements();
    void doneClicked();
    void sendRegistration(const std::string& name, const std::string& password);
    void handleResult(int result, const ServerRequest::Reply& reply, const std::string& name,
                      const std::string& password);
    void guestGotNothing();

    UserLoginDelegate* listener_ = nullptr;
    bool guest_ = false;
};
