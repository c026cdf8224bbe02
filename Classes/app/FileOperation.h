#pragma once

#include <string>

// The game's one door to local files and the device host. Every host call of
// the game goes through here (or WebViewBridge); which host answers — the
// desktop or the phone's Java side — is decided once at start-up.
//
// Defaults when the host lacks a call are the host's business (the JNI host
// returns false, empty texts, status 2 and "false" for a missing signature).
class FileOperation {
  public:
    // The writable directory without its trailing "/": the desktop's data
    // directory (or --data-dir), "/data/data/com.marigold.Game" on the phone.
    static std::string getFilePath();
    // True when `path` can be opened for reading.
    static bool isExistFile(const std::string& path);

    static bool createDirIfNotExist(const std::string& path);
    static bool isExistFileByJava(const std::string& path);
    static bool checkNetWorkAvailable();
    static std::string getDeviceInfo();

    static void setUserInfo(const std::string& name, const std::string& level, const std::string& coins);
    static void setUserGold(const std::string& a, const std::string& b);
    static void setUserBuyInfo(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d, const std::string& e, const std::string& f);
    static void setUserBuySuccess(const std::string& s);
    static void setUserPurchase(const std::string& s);

    // The store's billing public key is not built into the program: it is read
    // from the settings key "BillingPublicKey" (installed with the release
    // configuration) and handed to the host as the third argument.
    static void getShopping(const std::string& product, const std::string& b);
    // 0 to 6 as the host reports it; any other value reads as 0.
    static int getPurchaseInfo();
    static void disposeGooglePlayConnect();
    static std::string getPurchase();
    static std::string getSignature();

    static void bounsNationfaction(int seconds);
    static void openUrl(const std::string& url);

    static constexpr const char* kBillingPublicKeySetting = "BillingPublicKey";
};
