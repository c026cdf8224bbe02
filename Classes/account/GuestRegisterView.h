#pragma once

#include <string>

#include "account/AccountForm.h"
#include "account/ServerRequest.h"

class GuestRegisterViewDelegate;

// The guest binding form: turns the signed-in guest account into an account
// with a name and a password. Its opener (the slot screen, the social hub)
// adds it over its screen, with its own buttons disabled, and calls
// ViewinitInterface; the form dims the screen, shows its own panel and
// reports through GuestRegisterViewDelegate. Back takes its panel away and
// tells the opener, which removes the form.
//
// The name and password pass the input rule and the repeat must match before
// anything is sent. A failed transfer is sent once more; a second failure
// says "Request Time-out,please try again". Reply 8 is the expired session:
// "Login Timeout", then the login scene. On success the new name and password
// become the credential of the next start.
class GuestRegisterView : public AccountForm {
  public:
    ENGINE_CREATE_FUNC(GuestRegisterView)
    const char* getClassName() const override { return "GuestRegisterView"; }

    // Builds and shows the form for `delegate`.
    void ViewinitInterface(GuestRegisterViewDelegate* delegate);
    GuestRegisterViewDelegate* getDelegate() const { return delegate_; }

    engine::TextField* getNameField() const { return getField(0); }
    engine::TextField* getPasswordField() const { return getField(1); }
    engine::TextField* getRepeatField() const { return getField(2); }
    bool hasRetryLeft() const { return retry_; }

    static constexpr const char* kPath = "/kestrel/SlotMachine/guestPinless.php";
    static constexpr int kDimTag = 10007;
    static constexpr int kPanelTag = 2;
    static constexpr int kMenuTag = 2;
    static constexpr int kBackTag = 1;
    static constexpr int kDoneTag = 2;

  protected:
    // The panel rises 20, 40 or 60 units above the keyboard for the field being edited.
    void fieldTouched(size_t index) override;

  private:
    void doneClicked();
    void backClicked();
    void sendBinding(const std::string& name, const std::string& password);
    void handleResult(int result, const std::string& name, const std::string& password);

    GuestRegisterViewDelegate* delegate_ = nullptr;
    bool retry_ = false;
};
