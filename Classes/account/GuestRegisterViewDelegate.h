#pragma once

// What the guest binding form reports to its opener.
class GuestRegisterViewDelegate {
  public:
    virtual ~GuestRegisterViewDelegate() = default;
    virtual void calledWhenGuestRegisterGoBackClick() {}
    virtual void calledWhenGuestRegisterSuccessAndLoginSuccess() {}
    virtual void calledWhenGuestRegisterSuccessAndLoginFailed() {}
};
