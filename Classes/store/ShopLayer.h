#pragma once

#include "engine/2d/Layer.h"
#include "store/ShowProductsDelegate.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine
class ShopLayerDeleaget;
class ShowProducts;

// The store panel: a dimmed screen, the store's frame with three tabs (coins,
// boosters, exclusive chips) and a close button, and the product view of the
// selected tab. The opener disables its own buttons while the panel is up and
// hears back through ShopLayerDeleaget: exitShopLayer() when the player closes
// it (or the server turns the session check down), refreshShowWhenShopChanged()
// after a purchase, to show the new balances.
//
// The panel claims, after its own tabs, rows and list, every touch that
// begins anywhere (priority 2, swallowing), so nothing beneath it reacts even
// where the opener left a button enabled. The store-open mark in PlayerData
// is set while the panel is up and cleared when it leaves the scene by any
// way (a scene switch too).
class ShopLayer : public engine::Layer, public ShowProductsDelegate {
  public:
    ENGINE_CREATE_FUNC(ShopLayer)
    bool init() override;
    const char* getClassName() const override { return "ShopLayer"; }

    // `tab` 1 coins, 2 boosters, 3 exclusive; anything else closes at once.
    void initWithDelegate(ShopLayerDeleaget* delegate, int tab);
    ShopLayerDeleaget* getDelegate() const { return delegate_; }
    // The product class shown: 1, 2 or 3 (0 before a tab opened).
    int getTab() const { return productClass_; }
    ShowProducts* getProductView() const { return products_; }
    engine::Sprite* getBackground() const { return background_; }

    void banckShopLayer() override;
    void refreshWhenShopChenged() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    // Tags of the tab menu's items; the menu itself is tag kMenuTag on the background.
    enum { kMenuTag = 1, TagCoins = 1, TagExclusive = 2, TagBoosters = 3, TagClose = 4 };
    static constexpr int kProductViewTag = 10;
    static constexpr int kTouchPriority = 2;

  private:
    void selectTab(int itemTag);
    void close();

    ShopLayerDeleaget* delegate_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Menu* menu_ = nullptr;
    ShowProducts* products_ = nullptr;
    int productClass_ = 0;
};
