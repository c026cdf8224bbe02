#pragma once

#include "engine/2d/Layer.h"

class GuestRegisterInfoDelegate;

// The prompt a guest sees before the binding form: "Please register a formal
// account", with OK (close) and a register button. The opener gives it an int
// and a bool, which OK hands back, so the opener knows what it was doing
// when it asked. Either button removes the prompt before telling the opener.
//
// While it is up it claims every touch (the screen beneath is dimmed); its
// buttons sit in a menu asked before every ordinary one.
class GuestRegisterInfo : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(GuestRegisterInfo)
    const char* getClassName() const override { return "GuestRegisterInfo"; }

    void initInterface(GuestRegisterInfoDelegate* delegate, int kind, bool flag);

    bool onTouchBegan(engine::Touch* touch) override;

    static constexpr int kDimTag = 10007;
    static constexpr int kBackgroundTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kOkTag = 1;
    static constexpr int kRegisterTag = 2;
    static constexpr int kTouchPriority = -128;

  private:
    void okClicked();
    void registerClicked();

    GuestRegisterInfoDelegate* delegate_ = nullptr;
    int kind_ = 0;
    bool flag_ = false;
};
