#pragma once

#include "engine/2d/Layer.h"

class GuestRegisterViewDelegate;

// The guest binding form. This version keeps its opener so the spin controller can open and close
// it; the panel itself is built with its own screen.
class GuestRegisterView : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(GuestRegisterView)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "GuestRegisterView"; }

    void ViewinitInterface(GuestRegisterViewDelegate* delegate);
    GuestRegisterViewDelegate* getDelegate() const { return delegate_; }

  private:
    GuestRegisterViewDelegate* delegate_ = nullptr;
};
