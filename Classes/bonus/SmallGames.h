#pragma once

#include "engine/2d/Layer.h"

class GameInfoDelegate;

// The pick bonus game. This version keeps its opener so the spin controller can open and close
// it; the panel itself is built with its own screen.
class SmallGames : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(SmallGames)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "SmallGames"; }

    void init(GameInfoDelegate* delegate);
    GameInfoDelegate* getDelegate() const { return delegate_; }

  private:
    GameInfoDelegate* delegate_ = nullptr;
};
