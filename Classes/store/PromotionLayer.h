#pragma once

#include "engine/2d/Layer.h"

namespace engine {
class Sprite;
}
class PromotionDeleaget;

// The promotion panel over the lobby: the server's promotion page
// (gameactivity.php) in the host's web view between a banner and a frame,
// with a buy button that leads to the store and a close button. It decides at
// once whether it stays: only players whose level is at least the server's
// minimum ("request_promotionswitch") see it; for the others it reports
// closePromotionLayer() straight away.
//
// From creation it takes every touch (priority -128, swallowing); its own
// buttons, added later, are asked first. The web view is removed before the
// panel reports back and whenever the panel leaves the scene, so it never
// outlives the panel.
class PromotionLayer : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(PromotionLayer)
    bool init() override;
    const char* getClassName() const override { return "PromotionLayer"; }

    void initWithDelegate(PromotionDeleaget* delegate);
    // The server's minimum level: "request_promotionswitch" when it is all
    // digits, otherwise 2000.
    static int levelSwitchForPromotion();
    static int levelSwitchFromText(const std::string& text);

    void showPromotionView();
    void closePromotionView();
    void goBuy();
    // Before the lobby removes the panel: its timers and touch registration go.
    void removeTouchDeleate();

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    bool isShown() const { return shown_; }
    bool isWebViewShown() const { return webViewShown_; }

    enum { kBannerTag = 1, kFrameTag = 2, kMenuTag = 3, TagClose = 1, TagBuy = 2 };
    static constexpr int kUnknownMinimum = 2000;
    static constexpr const char* kPagePath = "/kestrel/SlotMachine/gameactivity.php";

  private:
    void removeWebView();

    PromotionDeleaget* delegate_ = nullptr;
    engine::Size winSize_;
    bool webViewShown_ = false;
    bool shown_ = false;
};
