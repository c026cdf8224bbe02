#pragma once

// What the guest prompt reports to its opener.
class GuestRegisterInfoDelegate {
  public:
    virtual ~GuestRegisterInfoDelegate() = default;
    // OK: the prompt is gone; the opener gets back what it gave.
    virtual void calledWhenRegisterInfoClose(int kind, bool flag) { (void)kind, (void)flag; }
    // Register: the prompt is gone; the opener shows the binding form.
    virtual void calledWhenGuersGoRegister() {}
};
