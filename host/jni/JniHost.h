#pragma once

#include <jni.h>

#include <mutex>
#include <string>

#include "host/HostBridge.h"

namespace host {

// The Java classes the phone's host provides. The game's activity lives in
// the package "com/marigold/Game" under the name "GameActivity"; the helper
// classes keep their own names in the same package, and the engine's activity
// base class is "com/marigold/engine/EngineActivity". Tests point a host at
// other packages to prove what happens when a class or method is missing.
struct JniClassNames {
    std::string activity = "com/marigold/Game/GameActivity";
    std::string androidCode = "com/marigold/Game/AndroidCode";
    std::string webView = "com/marigold/Game/MyWebView";
    std::string engineActivity = "com/marigold/engine/EngineActivity";
};

// Each host call forwarded to Java with its fixed method name, signature and
// kind: static, instance (the object from the class's static "shareClass" or,
// for the web view, "getJavaActivity"), or "new" (a bare object allocated
// without running a constructor, as the host expects). A class or method that
// is not there, or a Java exception, is logged and cleared and the call gives
// its default: false, "", status 2, "false" for a missing signature.
//
// Classes are looked up once, when the host is made (on the thread that loads
// the library, whose class loader knows the application's classes), and kept
// as global references; a class missing then is looked up again on the next
// call. Threads that call in without a Java environment are attached and are
// detached again when they end.
class JniHost : public HostBridge {
  public:
    explicit JniHost(JavaVM* vm, JniClassNames names = JniClassNames());
    ~JniHost() override;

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

    // The environment of the calling thread, attaching it when needed; null
    // when the virtual machine refuses.
    JNIEnv* environment();

  private:
    enum class Which { Activity, AndroidCode, WebView, EngineActivity };
    jclass classOf(JNIEnv* env, Which which);
    // Clears a pending Java exception, logging what was being done; true when there was one.
    bool failed(JNIEnv* env, const char* what);
    jmethodID staticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);
    jmethodID instanceMethod(JNIEnv* env, jclass cls, const char* name, const char* signature);
    // The activity's instance through "shareClass", the web view's through "getJavaActivity".
    jobject sharedInstance(JNIEnv* env, jclass cls, const char* accessor);
    // Calls a void instance method of the activity with text arguments.
    void callActivityWithTexts(const char* name, const char* signature,
                               std::initializer_list<std::string> texts);
    std::string textOf(JNIEnv* env, jstring text);
    std::string callNewText(Which which, const char* name, const std::string& fallback);

    JavaVM* vm_;
    JniClassNames names_;
    std::mutex mutex_;
    jclass classes_[4] = {nullptr, nullptr, nullptr, nullptr};
};

}  // namespace host
