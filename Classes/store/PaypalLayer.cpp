/*
 * Puts a web page from the host on top of engine nodes. initWithUrl() only stores the address and
 * lays out the frame; onEnter() opens the page, so the two appear on stage together. webViewShown_
 * pairs each showing with one removal, whichever of closePaypalLayer() and onExit() gets there
 * first.
 */
#include "store/PaypalLayer.h"

#include "app/WebViewBridge.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItemSprite.h"
#include "store/ShowProducts.h"
#include "widgets/BlockMenu.h"

namespace {
const engine::Color3B kPressedTint{166, 166, 166};
}

PaypalLayer* PaypalLayer::createWithUrl(const std::string& url) {
    auto* layer = new PaypalLayer();
    return engine::createAutoreleased(layer, layer->initWithUrl(url));
}

bool PaypalLayer::initWithUrl(const std::string& url) {
    if (!engine::Layer::init()) return false;
    url_ = url;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, win.width, win.height), 0);
    background_ = engine::Sprite::create("store_bg.png");
    background_->setPosition(win.width / 2, win.height / 2);
    addChild(background_, 1);

    engine::Sprite* normal = engine::Sprite::create("store_close.png");
    engine::Sprite* selected = engine::Sprite::create("store_close-on.png");
    engine::Sprite* disabled = engine::Sprite::create("store_close-on.png");
    selected->setColor(kPressedTint);
    disabled->setColor(kPressedTint);
    engine::MenuItemSprite* close =
        engine::MenuItemSprite::create(normal, selected, disabled, [this](engine::Ref*) { closePaypalLayer(); });
    close->setTag(kCloseItemTag);
    const engine::Size bg = background_->getContentSize();
    // The factors count from the frame's centre, so 0.5 would be its edge: a frame 400 wide puts
    // the button 176.8 to the right.
    close->setPosition(background_->getPositionX() + bg.width * 0.442f, background_->getPositionY() + bg.height * 0.42f);
    BlockMenu* menu = BlockMenu::create(close, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 2, kCloseMenuTag);

    setTouchPriority(-128);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void PaypalLayer::onEnter() {
    engine::Layer::onEnter();
    if (webViewShown_) return;
    engine::Director* director = engine::Director::getInstance();
    const float H = director->getWinSize().height;
    const float s = director->getScaleX();
    const engine::Size bg = background_->getContentSize();
    const float w = bg.width, h = bg.height, Y = background_->getPositionY();
    // Design units are scaled by s * 2. With w = 400 and s = 1, x is (120 - 77.6) * 2 = 84.8; y
    // starts from H because node positions grow upwards while the page is placed by its distance
    // from the top.
    const float x = (120 - w * 0.97f * 0.5f * 0.4f) * s * 2;
    const float y = (H - (Y + h * 0.35f)) * 0.525f * s * 2;
    WebViewBridge::showWebView(url_, x, y, w * 0.97f * 0.5f * s * 2, h * 0.81f * 0.5f * s * 2);
    webViewShown_ = true;
}

void PaypalLayer::onExit() {
    removeWebView();
    engine::Layer::onExit();
}

bool PaypalLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void PaypalLayer::removeWebView() {
    if (!webViewShown_) return;
    // Cleared before the call, so a second removal returns at the guard above.
    webViewShown_ = false;
    WebViewBridge::removeWebView();
}

void PaypalLayer::closePaypalLayer() {
    // Leaving the parent may drop the last reference, so this one holds the object until the
    // method ends.
    engine::RefPtr<PaypalLayer> keep(this);
    removeWebView();
    removeFromParentAndCleanup(true);
    if (ShowProducts* products = ShowProducts::share()) products->paypalLayerClosed();
}
