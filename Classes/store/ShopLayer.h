#pragma once

#include "engine/2d/Layer.h"

class ShopLayerDeleaget;

// The store. This version keeps its opener so the spin controller can open and close
// it; the panel itself is built with its own screen.
class ShopLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(ShopLayer)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "ShopLayer"; }

    void initWithDelegate(ShopLayerDeleaget* delegate, int tab);
    ShopLayerDeleaget* getDelegate() const { return delegate_; }
    int getTab() const { return tab_; }

  private:
    ShopLayerDeleaget* delegate_ = nullptr;
    int tab_ = 0;
};
