#pragma once

// What the version check and the sign-in forms report to the login scene.
// Every operation has an empty default: a form's owner takes only what it needs.
class UserLoginDelegate {
  public:
    virtual ~UserLoginDelegate() = default;
    virtual void backFromRegisterClose() {}
    virtual void backFromRegisterFailed() {}
    virtual void doneFromRegisterWhenSuccessAndLoginFailed() {}
    virtual void doneFromRegisterWhenSuccessAndLoginSuccess() {}
    virtual void backFromLoginLayer() {}
    virtual void doneFromLoginLayer() {}
    virtual void backFromLoginLayerFailed() {}
    virtual void forgetFromLoginLayer() {}
    virtual void goNewVersionGameForVerfyVersion() {}
    virtual void continueGameForVerfyVersion() {}
};
