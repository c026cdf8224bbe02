#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "TestJvm.h"
#include "engine/base/Log.h"
#include "host/jni/JniHost.h"

// Runs the JNI host against real Java classes in an in-process JVM: the
// "complete" classes declare every method with its exact signature, the
// "Partial" package lacks some, declares some with other signatures and
// throws from one.

// In sanitizer builds: the JVM keeps its own allocations (method lookups,
// class data) until the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\n";
}

namespace {

JavaVM* gVm = nullptr;

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        gVm = createTestJvm();
        ASSERT_NE(gVm, nullptr);
    }
};

const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

JNIEnv* env() {
    JNIEnv* e = nullptr;
    gVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    return e;
}

// Everything the Java side recorded since the last call.
std::string takeCalls() {
    JNIEnv* e = env();
    jclass calls = e->FindClass("com/marigold/test/Calls");
    jmethodID take = e->GetStaticMethodID(calls, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(calls, take));
    const char* chars = e->GetStringUTFChars(text, nullptr);
    std::string result(chars);
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(calls);
    return result;
}

host::JniClassNames partialNames() {
    host::JniClassNames names;
    names.activity = "com/marigold/Partial/GameActivity";
    names.androidCode = "com/marigold/Partial/AndroidCode";
    names.webView = "com/marigold/Partial/MyWebView";
    names.engineActivity = "com/marigold/Partial/EngineActivity";
    return names;
}

class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(gVm, nullptr);
        takeCalls();
        engine::Log::setSink([this](const std::string& line) { logLines_.push_back(line); });
    }
    void TearDown() override {
        engine::Log::resetSink();
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    }
    std::vector<std::string> logLines_;
};

TEST_F(JniHostTest, EveryCallReachesItsMethodWithItsArguments) {
    host::JniHost bridge(gVm);

    EXPECT_TRUE(bridge.createDirIfNotExist("/data/data/com.marigold.Game/MapResource/"));
    EXPECT_TRUE(bridge.isExistFile("/x/present"));
    EXPECT_FALSE(bridge.isExistFile("/x/absent"));
    EXPECT_TRUE(bridge.checkNetWorkAvailable());
    EXPECT_EQ(
        bridge.getAndroidDeviceId(),
        "appId=com.marigold.Game,model=Phone,systemVersion=14,deviceId=d3v1c3,appVersion=1.0.0,Country=DE");
    bridge.setUserLogin("ann", "7", "1,000");
    bridge.setUserGold("200", "3小时领取奖励");
    bridge.setUserBuyGold("t", "p", "0.99", "US", "5000", "googel");
    bridge.setUserBuySuccess("t");
    bridge.setUserPurchase("25");
    bridge.goShopping("coins_1", "device", "KEY");
    EXPECT_EQ(bridge.getPurchaseStatus(), 6);
    EXPECT_EQ(bridge.getPurchase(), "{\"orderId\":\"GPA.1\"}");
    EXPECT_EQ(bridge.getSignature(), "c2lnbmF0dXJl");
    bridge.googlePlayDispose();
    bridge.localNotification(3599);
    bridge.openUrl("https://example.org/rate");
    bridge.displayWebView(10, 20, 300, 200);
    bridge.updateURL("https://example.org/pay");
    bridge.removeWebView();

    // "new" calls run on a bare object: its constructor never ran.
    EXPECT_EQ(takeCalls(),
              "createDirIfNotExist(/data/data/com.marigold.Game/MapResource/)\n"
              "isExistFile(/x/present)\n"
              "isExistFile(/x/absent)\n"
              "checkNetWorkAvailable()\n"
              "getAndroidDeviceId(bare)\n"
              "shared.setUserLogin(ann,7,1,000)\n"
              "shared.setUserGold(200,3小时领取奖励)\n"
              "shared.setUserBuyGold(t,p,0.99,US,5000,googel)\n"
              "shared.setUserBuySuccess(t)\n"
              "shared.setUserPurchase(25)\n"
              "shared.goShopping(coins_1,device,KEY)\n"
              "getPurchaseStatus()\n"
              "bare.getPurchase()\n"
              "bare.getSignature()\n"
              "googlePlayDispose()\n"
              "localNotification(3599)\n"
              "openUrl(https://example.org/rate)\n"
              "displayWebView(10,20,300,200)\n"
              "updateURL(https://example.org/pay)\n"
              "removeWebView()");
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(JniHostTest, MissingClassesAndMethodsGiveTheDefaultsAndLeaveJavaUsable) {
    host::JniHost bridge(gVm, partialNames());

    EXPECT_FALSE(bridge.createDirIfNotExist("/d"));
    EXPECT_FALSE(bridge.isExistFile("/x/present"));  // declared returning int
    EXPECT_FALSE(bridge.checkNetWorkAvailable());    // throws
    EXPECT_EQ(bridge.getAndroidDeviceId(), "");
    bridge.setUserLogin("ann", "7", "1000");        // declared with two parameters
    bridge.goShopping("coins_1", "device", "KEY");  // no shareClass to reach the activity
    EXPECT_EQ(bridge.getPurchaseStatus(), 2);
    EXPECT_EQ(bridge.getPurchase(), "{\"orderId\":\"partial\"}");
    EXPECT_EQ(bridge.getSignature(), "false");
    bridge.googlePlayDispose();
    bridge.localNotification(10);  // declared with a long
    bridge.openUrl("https://example.org");
    bridge.displayWebView(1, 2, 3, 4);
    bridge.updateURL("https://example.org");
    bridge.removeWebView();

    EXPECT_EQ(takeCalls(), "partial.checkNetWorkAvailable()\npartial.getPurchase()");
    EXPECT_FALSE(logLines_.empty());

    // The same virtual machine still serves a complete host afterwards.
    host::JniHost complete(gVm);
    EXPECT_TRUE(complete.isExistFile("/y/present"));
    EXPECT_EQ(takeCalls(), "isExistFile(/y/present)");
}

TEST_F(JniHostTest, WorkerThreadsAreAttachedForTheirCalls) {
    host::JniHost bridge(gVm);
    bool exists = false;
    std::thread worker(
        [&] { exists = bridge.isExistFile("/MapResource/MapResource_3/MapScore.plist.present"); });
    worker.join();
    EXPECT_TRUE(exists);
    EXPECT_EQ(takeCalls(), "isExistFile(/MapResource/MapResource_3/MapScore.plist.present)");
}

// The phone's native library loaded the way the Java side loads it: library
// load installs the JNI host, and the renderer's first native initialisation
// launches the game, whose start asks the host for the device text.
TEST_F(JniHostTest, NativeLibraryLoadsAndItsFirstInitialisationStartsTheGame) {
    JNIEnv* e = env();
    jclass renderer = e->FindClass("com/marigold/Game/GameRenderer");
    jmethodID load = e->GetStaticMethodID(renderer, "load", "(Ljava/lang/String;)V");
    jstring path = e->NewStringUTF(SLOT_JNI_LIBRARY);
    e->CallStaticVoidMethod(renderer, load, path);
    ASSERT_FALSE(e->ExceptionCheck()) << "System.load refused the library";

    jmethodID init = e->GetStaticMethodID(renderer, "nativeInit", "(II)V");
    ASSERT_NE(init, nullptr);
    e->CallStaticVoidMethod(renderer, init, 960, 640);
    ASSERT_FALSE(e->ExceptionCheck()) << "nativeInit is not bound";
    EXPECT_NE(takeCalls().find("getAndroidDeviceId(bare)"), std::string::npos);

    // A second call is the context coming back: nothing is launched again.
    e->CallStaticVoidMethod(renderer, init, 960, 640);
    ASSERT_FALSE(e->ExceptionCheck());
    EXPECT_EQ(takeCalls().find("getAndroidDeviceId"), std::string::npos);
    e->DeleteLocalRef(path);
    e->DeleteLocalRef(renderer);
}

}  // namespace
