/*
 * Passes web page calls on to the current host bridge; showing a page first opens the view at its
 * rectangle and then gives it the address.
 */
#include "app/WebViewBridge.h"

#include "host/HostBridge.h"

void WebViewBridge::showWebView(const std::string& url, float x, float y, float width, float height) {
    host::HostBridge& bridge = host::HostBridge::current();
    bridge.displayWebView(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                          static_cast<int>(height));
    bridge.updateURL(url);
}

void WebViewBridge::updateURL(const std::string& url) {
    host::HostBridge::current().updateURL(url);
}

void WebViewBridge::removeWebView() {
    host::HostBridge::current().removeWebView();
}
