/*
 * Runs the store panel as a frame around one product view at a time. initWithDelegate() builds the
 * tab menu and opens the requested tab; selectTab() discards the old ShowProducts and starts a new
 * one, which loads its own list. The product view reports back through banckShopLayer() and
 * refreshWhenShopChenged(), and these pass the news on to the opener. The store mark in PlayerData
 * is set at the start and cleared on each way out.
 */
#include "store/ShopLayer.h"

#include "account/PlayerData.h"
#include "app/MusicManager.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "store/ShopLayerDeleaget.h"
#include "store/ShowProducts.h"

namespace {

// One tab button: its menu tag, its images, its place and the class of products it opens.
struct Tab {
    int tag;
    const char* normal;
    const char* selected;
    float x;
    int productClass;
};

const Tab kTabs[] = {
    {ShopLayer::TagCoins, "store_coins-off.png", "store_coins-on.png", 194, 1},
    {ShopLayer::TagBoosters, "store_beishu-off.png", "store_beishu-on.png", 280, 2},
    {ShopLayer::TagExclusive, "store_zhuanshu-off.png", "store_zhuanshu-on.png", 366, 3},
};
constexpr float kTabY = 231;

void markStore(bool open) {
    if (PlayerData* data = PlayerData::sharePlayerData()) data->setIsShopLayer(open);
}

}  // namespace

bool ShopLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ShopLayer::initWithDelegate(ShopLayerDeleaget* delegate, int tab) {
    delegate_ = delegate;
    markStore(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 180}, 480, 320), 0);
    background_ = engine::Sprite::create("store_bg.png");
    background_->setPosition(win.width / 2, win.height / 2);
    addChild(background_, 1);

    std::vector<engine::MenuItem*> items;
    for (const Tab& t : kTabs) {
        // The selected image also serves as the disabled one, so the open tab, which selectTab()
        // disables, keeps looking selected.
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            t.normal, t.selected, t.selected, [this, tag = t.tag](engine::Ref*) { selectTab(tag); });
        item->setTag(t.tag);
        item->setPosition(t.x, kTabY);
        items.push_back(item);
    }
    engine::MenuItemImage* closeItem = engine::MenuItemImage::create(
        "store_close.png", "store_close-on.png", "store_close-on.png", [this](engine::Ref*) { close(); });
    closeItem->setTag(TagClose);
    closeItem->setPosition(438, kTabY);
    items.push_back(closeItem);
    menu_ = engine::Menu::createWithItems(items);
    menu_->setPosition(0, 0);
    background_->addChild(menu_, 2, kMenuTag);

    // Tab numbers and tags differ in order: tab 2 is TagBoosters, whose value is 3. Index 0 is a
    // filler that the range check keeps out of reach.
    const int tags[] = {0, TagCoins, TagBoosters, TagExclusive};
    if (tab < 1 || tab > 3) {
        close();
        return;
    }
    selectTab(tags[tab]);
}

void ShopLayer::selectTab(int itemTag) {
    const Tab* chosen = nullptr;
    for (const Tab& t : kTabs)
        if (t.tag == itemTag) chosen = &t;
    if (!chosen) return;
    MusicManager::playEffectMusic("shop.ogg");
    for (const Tab& t : kTabs) {
        auto* item = static_cast<engine::MenuItem*>(menu_->getChildByTag(t.tag));
        const bool selected = &t == chosen;
        item->setEnabled(!selected);
        item->setPositionY(selected ? kTabY - 1 : kTabY);
    }
    // Removal runs the old view's onExit(), which detaches it, so replies still under way for the
    // old tab change nothing.
    if (products_) {
        products_->removeFromParentAndCleanup(true);
        products_ = nullptr;
    }
    productClass_ = chosen->productClass;
    products_ = ShowProducts::create();
    background_->addChild(products_, 1, kProductViewTag);
    // Started after it is added, since it places its waiting view by converting from window
    // coordinates.
    products_->initInterfaceWithDelegate(this, productClass_);
}

void ShopLayer::close() {
    // The opener may release the panel inside its callback.
    engine::RefPtr<ShopLayer> keep(this);
    markStore(false);
    if (delegate_) delegate_->exitShopLayer();
}

void ShopLayer::banckShopLayer() {
    close();
}

void ShopLayer::refreshWhenShopChenged() {
    engine::RefPtr<ShopLayer> keep(this);
    markStore(false);
    if (delegate_) delegate_->refreshShowWhenShopChanged();
}

bool ShopLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void ShopLayer::onExit() {
    markStore(false);
    delegate_ = nullptr;
    engine::Layer::onExit();
}
