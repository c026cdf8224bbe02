#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "host/DesktopStore.h"
#include "host/HostBridge.h"

namespace host {

// The host of the desktop build: each call done for real where a desktop can.
//
// - Files and folders: stat and mkdir.
// - Network: the game server named by the settings key "ServerBaseURL"
//   (default "http://127.0.0.1:8080") must accept a TCP connection on its
//   host and port within `connectTimeoutMs`; "network up" on a desktop means
//   "our server is reachable", which is what the game uses the answer for.
// - Device text: a random device id generated on first use and kept in the
//   file "device.id" of the writable directory, the machine type and the
//   system name and release from uname, the application id and version, and
//   the country of the locale (LC_ALL / LANG, "US" when unset).
// - URLs and the web view open in the desktop browser through `xdg-open`,
//   started with fork/exec and the URL as its single argument (never through
//   a shell). Only http and https addresses are opened, so a server-supplied
//   text cannot make the opener start a local program or file. Without an
//   opener, or without a display for the web view, the call is logged.
// - Notifications are logged with their delay.
// - The store: the desktop's own DesktopStore (approved or cancelled by the
//   player, a script or an option; delivers signed purchase data).
class DesktopHost : public HostBridge {
  public:
    struct Options {
        // Program that opens URLs; empty means look "xdg-open" up in PATH.
        std::string opener;
        int connectTimeoutMs = 1500;
        // Whether a desktop session exists for the web view; by default read
        // from DISPLAY / WAYLAND_DISPLAY.
        bool detectDisplay = true;
        bool hasDisplay = false;
        DesktopStore::Options store;
    };

    static constexpr const char* kAppId = "com.marigold.Game";
    static constexpr const char* kAppVersion = "1.0.0";
    static constexpr const char* kDefaultServerBaseUrl = "http://127.0.0.1:8080";
    static constexpr const char* kDeviceIdFile = "device.id";

    DesktopHost();
    explicit DesktopHost(Options options);

    DesktopStore& store() { return store_; }
    // The page the web view shows ("" when none is shown).
    std::string webViewPage();
    // Without a display: completes the shown page's form as pressing `button`
    // would (WebPageForm); false with `error` when no page is shown or the
    // form cannot be sent.
    bool pressWebViewButton(const std::string& button, std::string& error);

    bool createDirIfNotExist(const std::string& path) override;
    bool isExistFile(const std::string& path) override;
    bool checkNetWorkAvailable() override;
    std::string getAndroidDeviceId() override;

    void setUserLogin(const std::string& name, const std::string& level, const std::string& coins) override;
    void setUserGold(const std::string& a, const std::string& b) override;
    void setUserBuyGold(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d, const std::string& e, const std::string& f) override;
    void setUserBuySuccess(const std::string& s) override;
    void setUserPurchase(const std::string& s) override;

    void goShopping(const std::string& product, const std::string& b, const std::string& publicKey) override;
    int getPurchaseStatus() override;
    void googlePlayDispose() override;
    std::string getPurchase() override;
    std::string getSignature() override;

    void localNotification(int seconds) override;
    void openUrl(const std::string& url) override;

    void displayWebView(int x, int y, int width, int height) override;
    void updateURL(const std::string& url) override;
    void removeWebView() override;

    // Splits "scheme://host:port/path" into host and port (80/443 by scheme
    // when absent). False for a text that names no host.
    static bool hostAndPortOfUrl(const std::string& url, std::string& hostName, int& port);
    // The device id, generated and stored on first use.
    static std::string deviceId();

  private:
    // Starts the opener with `url` as its one argument; false when not started.
    bool launchOpener(const std::string& url);
    std::string openerPath() const;

    Options options_;
    std::mutex mutex_;
    DesktopStore store_;
    bool webViewShown_ = false;
    std::string webViewUrl_;
};

}  // namespace host
