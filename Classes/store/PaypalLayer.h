#pragma once

#include <string>

#include "engine/2d/Layer.h"

namespace engine {
class Sprite;
}

// The PayPal page of a purchase: the host's web view over a dimmed screen
// and the store's frame, with a close button. It takes every touch while it
// is up; closing it removes the web view and the panel and tells the product
// view (ShowProducts::share()) that the page is gone, which then refreshes the
// record to see what was bought.
//
// The web view is shown when the panel enters the scene and removed whenever
// it leaves, so the page never stays on screen without its panel.
class PaypalLayer : public engine::Layer {
  public:
    static PaypalLayer* createWithUrl(const std::string& url);
    bool initWithUrl(const std::string& url);
    const char* getClassName() const override { return "PaypalLayer"; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void closePaypalLayer();

    const std::string& getUrl() const { return url_; }
    bool isWebViewShown() const { return webViewShown_; }

    static constexpr int kCloseMenuTag = 2;
    static constexpr int kCloseItemTag = 1;

  private:
    void removeWebView();

    std::string url_;
    engine::Sprite* background_ = nullptr;
    bool webViewShown_ = false;
};
