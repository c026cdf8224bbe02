#pragma once

#include <string>

// The embedded web page (store's PayPal page, promotions) shown by the host
// over the game. Positions are in the host's view coordinates; fractions are
// truncated because the host takes whole pixels.
class WebViewBridge {
  public:
    static void showWebView(const std::string& url, float x, float y, float width, float height);
    static void updateURL(const std::string& url);
    static void removeWebView();
};
