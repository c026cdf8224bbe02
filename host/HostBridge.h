#pragma once

#include <memory>
#include <string>

namespace host {

// Everything the game asks of the device host, one operation per host call.
// The names are the host's own (the Java side's method names), so a reader can
// match each one to the call it stands for; the game never calls these
// directly but goes through FileOperation and WebViewBridge.
//
// Two implementations exist: DesktopHost (does each call for real on a
// desktop) and JniHost (forwards each call to the Java host through JNI). The
// program installs one at start-up; when none is installed the desktop host
// is used.
class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // True when the call reached the host (the folder itself may already exist).
    virtual bool createDirIfNotExist(const std::string& path) = 0;
    virtual bool isExistFile(const std::string& path) = 0;
    virtual bool checkNetWorkAvailable() = 0;
    // The device text: "appId=…,model=…,systemVersion=…,deviceId=…,appVersion=…,Country=…".
    virtual std::string getAndroidDeviceId() = 0;

    virtual void setUserLogin(const std::string& name, const std::string& level,
                              const std::string& coins) = 0;
    virtual void setUserGold(const std::string& a, const std::string& b) = 0;
    virtual void setUserBuyGold(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& d, const std::string& e, const std::string& f) = 0;
    virtual void setUserBuySuccess(const std::string& s) = 0;
    virtual void setUserPurchase(const std::string& s) = 0;

    // Starts the store's purchase flow for `product`; `publicKey` is the
    // store's billing public key (Base64) the host verifies purchases with.
    virtual void goShopping(const std::string& product, const std::string& b,
                            const std::string& publicKey) = 0;
    // 0 nothing yet, 1 paid, 2 failed, 3 no store app, 4 store unreachable,
    // 5 bought but not consumed, 6 other; anything else the host says reads as 0.
    virtual int getPurchaseStatus() = 0;
    virtual void googlePlayDispose() = 0;
    virtual std::string getPurchase() = 0;
    virtual std::string getSignature() = 0;

    virtual void localNotification(int seconds) = 0;
    virtual void openUrl(const std::string& url) = 0;

    virtual void displayWebView(int x, int y, int width, int height) = 0;
    virtual void updateURL(const std::string& url) = 0;
    virtual void removeWebView() = 0;

    // The host in use. Installing replaces the previous one (tests install
    // recording or JNI hosts); current() creates the desktop host on first use
    // when nothing was installed.
    static void install(std::unique_ptr<HostBridge> bridge);
    static HostBridge& current();
    static void reset();
};

}  // namespace host
