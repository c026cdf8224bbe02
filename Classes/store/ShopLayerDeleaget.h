#pragma once

// What the store reports to its opener.
class ShopLayerDeleaget {
  public:
    virtual ~ShopLayerDeleaget() = default;
    virtual void refreshShowWhenShopChanged() {}
    virtual void exitShopLayer() {}
};
