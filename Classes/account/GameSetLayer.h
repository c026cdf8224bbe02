#pragma once

#include "engine/2d/Layer.h"

class GameSetDelegate;

// The settings panel. This version keeps its opener so the spin controller can open and close
// it; the panel itself is built with its own screen.
class GameSetLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(GameSetLayer)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "GameSetLayer"; }

    void initWithDelegate(GameSetDelegate* delegate);
    GameSetDelegate* getDelegate() const { return delegate_; }

  private:
    GameSetDelegate* delegate_ = nullptr;
};
