#pragma once

#include "engine/2d/Layer.h"

class WheelGameDelegate;

// The bonus wheel. This version keeps its opener so the spin controller can open and close
// it; the panel itself is built with its own screen.
class WheelGameLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(WheelGameLayer)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "WheelGameLayer"; }

    void WheelGameView(WheelGameDelegate* delegate);
    WheelGameDelegate* getDelegate() const { return delegate_; }

  private:
    WheelGameDelegate* delegate_ = nullptr;
};
