/*
 * Decides by the player's level whether to show a promotion page, and builds it if so.
 * initWithDelegate() compares the level with the server's minimum and goes on to
 * showPromotionView() or closePromotionView(). Both buttons take the same way out: the web view
 * goes first, then the delegate is told and is left to remove the panel. onExit() covers
 * departures the buttons did not start.
 */
#include "store/PromotionLayer.h"

#include <climits>
#include <cstdlib>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/DeviceInfo.h"
#include "app/SCDataManager.h"
#include "app/WebViewBridge.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "store/PromotionDeleaget.h"

bool PromotionLayer::init() {
    if (!engine::Layer::init()) return false;
    winSize_ = engine::Director::getInstance()->getWinSize();
    setTouchPriority(-128);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// "15" gives 15, while "", "-1" and "1.5" give kUnknownMinimum. Ten digits or more give INT_MAX,
// leading zeros included.
int PromotionLayer::levelSwitchFromText(const std::string& text) {
    // The whole text must be digits: "(^[0-9]{1,}$)".
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return kUnknownMinimum;
    // More digits than an int holds: no level reaches it.
    if (text.size() > 9) return INT_MAX;
    // At most nine digits are left, and 999999999 fits an int, so atoi cannot overflow.
    return std::atoi(text.c_str());
}

int PromotionLayer::levelSwitchForPromotion() {
    DeviceInfo* device = DeviceInfo::shareDefault();
    device->initWithOperatorType("request_promotionswitch");
    engine::RefPtr<SCDataManager> manager = SCDataManager::create();
    return levelSwitchFromText(manager->requestServerParameterWithConfigArgObject(device));
}

void PromotionLayer::initWithDelegate(PromotionDeleaget* delegate) {
    delegate_ = delegate;
    PlayerData* data = PlayerData::sharePlayerData();
    // Without player data the level counts as 0, which passes only a minimum of 0.
    const int level = data ? data->getPlayerInfo()->getUserGrade() : 0;
    if (level >= levelSwitchForPromotion()) {
        showPromotionView();
    } else {
        closePromotionView();
    }
}

void PromotionLayer::showPromotionView() {
    const float W = winSize_.width, H = winSize_.height;
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 180}, 480, 320), 0);
    engine::Sprite* banner = engine::Sprite::create("buyBanner.png");
    banner->setPosition(W / 2, H / 2 + 5);
    addChild(banner, 1, kBannerTag);
    engine::Sprite* frame = engine::Sprite::create("buy_bg.png");
    frame->setPosition(W / 2, H / 2);
    addChild(frame, 3, kFrameTag);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size device = director->getFrameSize();
    const float r = device.height > 0 ? device.width / device.height : 0;
    // Wide screens move the page less to the left: 1920 by 1080 gives 1.78 and so 0.41, 1024 by
    // 768 gives 1.33 and so 0.47. A frame height of 0 makes r 0 and takes 0.47 too.
    const float k = r >= 1.7f ? 0.41f : 0.47f;
    const float s = director->getScaleX();
    const float Ox = director->getVisibleOrigin().x;
    const float Bx = banner->getPositionX(), Bw = banner->getContentSize().width;
    const float Fy = frame->getPositionY(), Fw = frame->getContentSize().width, Fh = frame->getContentSize().height;
    WebViewBridge::showWebView(ServerRequest::serverBaseURL() + kPagePath, (Bx - Bw * 0.82f * k - Ox) * s,
                               (H - (Fy + Fh * 0.35f)) * 0.525f * 2 * s + 5, Fw * 0.96f * s, Fh * 0.63f * s);
    webViewShown_ = true;

    engine::MenuItemImage* close =
        engine::MenuItemImage::create("buy_close.png", "buy_close-on.png", [this](engine::Ref*) { closePromotionView(); });
    close->setTag(TagClose);
    close->setPosition(380, 274);
    engine::MenuItemImage* buy =
        engine::MenuItemImage::create("buy_bn.png", "buy_bn-on.png", [this](engine::Ref*) { goBuy(); });
    buy->setTag(TagBuy);
    buy->setPosition(240, 50);
    engine::Menu* menu = engine::Menu::createWithItems({close, buy});
    menu->setPosition(0, 0);
    addChild(menu, 4, kMenuTag);
    shown_ = true;
}

void PromotionLayer::removeWebView() {
    if (!webViewShown_) return;
    // onExit() calls this again after a button has; the cleared flag makes that call do nothing.
    webViewShown_ = false;
    WebViewBridge::removeWebView();
}

void PromotionLayer::closePromotionView() {
    // The delegate may release the panel inside its callback, so this reference keeps it alive
    // until the method returns; goBuy() does the same.
    engine::RefPtr<PromotionLayer> keep(this);
    removeWebView();
    if (delegate_) delegate_->closePromotionLayer();
}

void PromotionLayer::goBuy() {
    engine::RefPtr<PromotionLayer> keep(this);
    removeWebView();
    if (delegate_) delegate_->goBuyView();
}

// Leaves the web view and the delegate alone; onExit() deals with both.
void PromotionLayer::removeTouchDeleate() {
    engine::log("PromotionLayer->unscheduleAllSelectors();");
    unscheduleAllSelectors();
    setTouchEnabled(false);
}

bool PromotionLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void PromotionLayer::onExit() {
    removeWebView();
    // After this, closePromotionView() and goBuy() report to nobody.
    delegate_ = nullptr;
    engine::Layer::onExit();
}
