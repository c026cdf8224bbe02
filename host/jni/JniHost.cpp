/*
 * Carries the game's host calls from native code into Java over JNI. Each host call takes the same
 * path: get this thread's environment, find the cached class, look up the method, call it, then
 * clear and log any Java exception. A step that gives null ends the call early with its default.
 * The class cache is shared between threads under a mutex, while method ids are looked up afresh
 * each time. Where a call makes local references, a Locals object holds them until the Java call
 * is over.
 */
#include "host/jni/JniHost.h"

#include <vector>

#include "engine/base/Log.h"

namespace host {

namespace {

// Detaches a thread that this host attached, when that thread ends; a thread
// left attached keeps the virtual machine from shutting down cleanly.
struct ThreadDetacher {
    // Stays null unless environment() attached this thread, so a thread that the virtual machine
    // already knew is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Each thread has its own copy, whose destructor runs as that thread ends.
thread_local ThreadDetacher detacher;

// Local references made in one call, released when it returns: host calls
// come from long-running native frames where locals would pile up.
class Locals {
  public:
    // An environment belongs to one thread, so a Locals must be used and destroyed on the thread
    // it was made on.
    explicit Locals(JNIEnv* env) : env_(env) {}
    // Also runs on early returns. DeleteLocalRef is one of the few JNI functions allowed while a
    // Java exception is pending.
    ~Locals() {
        for (jobject o : objects_) {
            if (o) env_->DeleteLocalRef(o);
        }
    }
    template <typename T>
    T keep(T object) {
        // Nulls are stored too, so the result of a failed creation can pass straight through
        // keep() and be checked by the caller.
        objects_.push_back(object);
        return object;
    }
    // NewStringUTF reads modified UTF-8 and stops at the first zero byte, so a text with a zero
    // inside reaches Java cut short there.
    jstring text(const std::string& s) { return keep(env_->NewStringUTF(s.c_str())); }

  private:
    JNIEnv* env_;
    std::vector<jobject> objects_;
};

}  // namespace

// A null vm is accepted: environment() then gives null, nothing is cached, and each host call
// returns its default.
JniHost::JniHost(JavaVM* vm, JniClassNames names) : vm_(vm), names_(std::move(names)) {
    if (JNIEnv* env = environment()) {
        // The results are ignored on purpose: classOf() clears its own exception, so one missing
        // class does not disturb the lookup of the next.
        for (Which w : {Which::Activity, Which::AndroidCode, Which::WebView, Which::EngineActivity})
            classOf(env, w);
    }
}

// Global references outlive threads and calls, so they must be given back here. No lock is taken:
// the owner must make sure that no other thread is still inside a host call.
JniHost::~JniHost() {
    JNIEnv* env = environment();
    if (!env) return;
    for (jclass& cls : classes_) {
        if (cls) env->DeleteGlobalRef(cls);
        cls = nullptr;
    }
}

JNIEnv* JniHost::environment() {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    // Asked first because its answer tells an attached thread from a detached one; only the
    // detached one is attached, and so later detached, by this host.
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
            // Set only after a successful attach. The thread stays attached until it ends, so its
            // later calls get JNI_OK from GetEnv and skip this branch.
            detacher.vm = vm_;
            return env;
        }
    }
    engine::logWarning("host: no Java environment for this thread");
    return nullptr;
}

// Has to follow each call into Java before its result is used, because most JNI functions must not
// be called with an exception pending. Void host calls ignore the answer but still need the
// clearing.
bool JniHost::failed(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::logWarning("host: %s failed in Java", what);
    return true;
}

jclass JniHost::classOf(JNIEnv* env, Which which) {
    // Held across both lookup and store, so two threads asking for the same missing class cannot
    // each create a global reference and lose one.
    std::lock_guard<std::mutex> lock(mutex_);
    // The enumerators count from 0 to 3 and index the four slots directly. A new enumerator needs
    // a larger array and its own case below, or name stays null.
    jclass& slot = classes_[static_cast<int>(which)];
    if (slot) return slot;
    const std::string* name = nullptr;
    switch (which) {
        case Which::Activity:
            name = &names_.activity;
            break;
        case Which::AndroidCode:
            name = &names_.androidCode;
            break;
        case Which::WebView:
            name = &names_.webView;
            break;
        case Which::EngineActivity:
            name = &names_.engineActivity;
            break;
    }
    // FindClass uses the class loader of the calling Java code. On a thread attached from native
    // code that is the system loader, so a retry there can miss an application class that exists.
    jclass local = env->FindClass(name->c_str());
    // A failed lookup leaves an exception pending. The slot stays null, which is what makes the
    // next call try again.
    if (!local || env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::logWarning("host: Java class %s not found", name->c_str());
        return nullptr;
    }
    // A local reference is valid only on this thread and until its native frame returns; the cache
    // needs one that holds on all threads.
    slot = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return slot;
}

// Takes a null class, so callers can pass on the result of classOf() unchecked and test only the
// method id.
jmethodID JniHost::staticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (!cls) return nullptr;
    // This lookup also initialises the class if needed, so an exception from a Java static
    // initialiser ends up here too and reads as a method not found.
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (!id || env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::logWarning("host: Java static method %s%s not found", name, signature);
        return nullptr;
    }
    return id;
}

// Same contract as staticMethod(), but a static Java method of the same name is not found here,
// nor an instance method there.
jmethodID JniHost::instanceMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (!cls) return nullptr;
    jmethodID id = env->GetMethodID(cls, name, signature);
    if (!id || env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::logWarning("host: Java method %s%s not found", name, signature);
        return nullptr;
    }
    return id;
}

// The signature must match the declared return type exactly: an accessor declared to return its
// own class instead of Object is not found. The result is a local reference that the caller must
// release, which the callers do through Locals.
jobject JniHost::sharedInstance(JNIEnv* env, jclass cls, const char* accessor) {
    jmethodID get = staticMethod(env, cls, accessor, "()Ljava/lang/Object;");
    if (!get) return nullptr;
    jobject instance = env->CallStaticObjectMethod(cls, get);
    if (failed(env, accessor)) return nullptr;
    if (!instance) engine::logWarning("host: %s gave no instance", accessor);
    return instance;
}

// Copies the characters before releasing them, so the result does not depend on the Java string. A
// null string and a failed conversion both give an empty text.
std::string JniHost::textOf(JNIEnv* env, jstring text) {
    if (!text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return "";
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

// True means that Java returned without an exception. The Java method is void, so it cannot report
// whether the folder is really there.
bool JniHost::createDirIfNotExist(const std::string& path) {
    JNIEnv* env = environment();
    if (!env) return false;
    jclass cls = classOf(env, Which::AndroidCode);
    jmethodID m = staticMethod(env, cls, "createDirIfNotExist", "(Ljava/lang/String;)V");
    if (!m) return false;
    Locals locals(env);
    env->CallStaticVoidMethod(cls, m, locals.text(path));
    return !failed(env, "createDirIfNotExist");
}

// False covers both a missing file and a question that could not be asked.
bool JniHost::isExistFile(const std::string& path) {
    JNIEnv* env = environment();
    if (!env) return false;
    jclass cls = classOf(env, Which::AndroidCode);
    jmethodID m = staticMethod(env, cls, "isExistFile", "(Ljava/lang/String;)Z");
    if (!m) return false;
    Locals locals(env);
    jboolean exists = env->CallStaticBooleanMethod(cls, m, locals.text(path));
    if (failed(env, "isExistFile")) return false;
    return exists == JNI_TRUE;
}

bool JniHost::checkNetWorkAvailable() {
    JNIEnv* env = environment();
    if (!env) return false;
    jclass cls = classOf(env, Which::AndroidCode);
    jmethodID m = staticMethod(env, cls, "checkNetWorkAvailable", "()Z");
    if (!m) return false;
    jboolean up = env->CallStaticBooleanMethod(cls, m);
    if (failed(env, "checkNetWorkAvailable")) return false;
    return up == JNI_TRUE;
}

// AllocObject runs no constructor and no field initialisers, so the Java method sees its fields as
// zero or null. The fallback is for a call that could not be made or threw; a null returned by
// Java goes through textOf() and gives an empty text instead.
std::string JniHost::callNewText(Which which, const char* name, const std::string& fallback) {
    JNIEnv* env = environment();
    if (!env) return fallback;
    jclass cls = classOf(env, which);
    jmethodID m = instanceMethod(env, cls, name, "()Ljava/lang/String;");
    if (!m) return fallback;
    Locals locals(env);
    // Kept before the check, so the early return below releases it as well.
    jobject bare = locals.keep(env->AllocObject(cls));
    if (failed(env, name) || !bare) return fallback;
    jstring text = static_cast<jstring>(locals.keep(env->CallObjectMethod(bare, m)));
    if (failed(env, name)) return fallback;
    return textOf(env, text);
}

std::string JniHost::getAndroidDeviceId() {
    return callNewText(Which::AndroidCode, "getAndroidDeviceId", "");
}

// The number of texts must equal the number of parameters in the signature: JNI reads the
// arguments as the signature says and cannot notice a shorter array.
void JniHost::callActivityWithTexts(const char* name, const char* signature,
                                    std::initializer_list<std::string> texts) {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::Activity);
    jmethodID m = instanceMethod(env, cls, name, signature);
    if (!m) return;
    Locals locals(env);
    jobject activity = locals.keep(sharedInstance(env, cls, "shareClass"));
    if (!activity) return;
    std::vector<jvalue> args;
    for (const std::string& t : texts) {
        jvalue v;
        // The array holds bare references, so the strings must stay in locals until the call below
        // has returned.
        v.l = locals.text(t);
        args.push_back(v);
    }
    env->CallVoidMethodA(activity, m, args.data());
    failed(env, name);
}

void JniHost::setUserLogin(const std::string& name, const std::string& level, const std::string& coins) {
    callActivityWithTexts("setUserLogin", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                          {name, level, coins});
}

void JniHost::setUserGold(const std::string& a, const std::string& b) {
    callActivityWithTexts("setUserGold", "(Ljava/lang/String;Ljava/lang/String;)V", {a, b});
}

void JniHost::setUserBuyGold(const std::string& a, const std::string& b, const std::string& c,
                             const std::string& d, const std::string& e, const std::string& f) {
    callActivityWithTexts(
        "setUserBuyGold",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;Ljava/lang/String;)V",
        {a, b, c, d, e, f});
}

void JniHost::setUserBuySuccess(const std::string& s) {
    callActivityWithTexts("setUserBuySuccess", "(Ljava/lang/String;)V", {s});
}

void JniHost::setUserPurchase(const std::string& s) {
    callActivityWithTexts("setUserPurchase", "(Ljava/lang/String;)V", {s});
}

void JniHost::goShopping(const std::string& product, const std::string& b, const std::string& publicKey) {
    callActivityWithTexts("goShopping", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                          {product, b, publicKey});
}

// Java's own value passes through unchanged, so a caller cannot tell a 2 from Java from the 2
// given on failure.
int JniHost::getPurchaseStatus() {
    JNIEnv* env = environment();
    if (!env) return 2;
    jclass cls = classOf(env, Which::Activity);
    jmethodID m = staticMethod(env, cls, "getPurchaseStatus", "()I");
    if (!m) return 2;
    jint status = env->CallStaticIntMethod(cls, m);
    if (failed(env, "getPurchaseStatus")) return 2;
    return status;
}

void JniHost::googlePlayDispose() {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::Activity);
    jmethodID m = staticMethod(env, cls, "googlePlayDispose", "()V");
    if (!m) return;
    env->CallStaticVoidMethod(cls, m);
    failed(env, "googlePlayDispose");
}

std::string JniHost::getPurchase() {
    return callNewText(Which::Activity, "getPurchase", "");
}

// If the Java method throws, this gives "false"; if it returns null, this gives an empty text.
std::string JniHost::getSignature() {
    return callNewText(Which::Activity, "getSignature", "false");
}

void JniHost::localNotification(int seconds) {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::Activity);
    jmethodID m = staticMethod(env, cls, "localNotification", "(I)V");
    if (!m) return;
    env->CallStaticVoidMethod(cls, m, static_cast<jint>(seconds));
    failed(env, "localNotification");
}

void JniHost::openUrl(const std::string& url) {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::EngineActivity);
    jmethodID m = staticMethod(env, cls, "openUrl", "(Ljava/lang/String;)V");
    if (!m) return;
    Locals locals(env);
    env->CallStaticVoidMethod(cls, m, locals.text(url));
    failed(env, "openUrl");
}

// The numbers are handed over without scaling or flipping, so the caller must already use the
// units and origin that the Java side expects.
void JniHost::displayWebView(int x, int y, int width, int height) {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::WebView);
    jmethodID m = instanceMethod(env, cls, "displayWebView", "(IIII)V");
    if (!m) return;
    Locals locals(env);
    jobject view = locals.keep(sharedInstance(env, cls, "getJavaActivity"));
    if (!view) return;
    // The arguments go through a variadic call that converts nothing to match the signature, so
    // each is cast to the jint that "(IIII)V" announces.
    env->CallVoidMethod(view, m, static_cast<jint>(x), static_cast<jint>(y), static_cast<jint>(width),
                        static_cast<jint>(height));
    failed(env, "displayWebView");
}

void JniHost::updateURL(const std::string& url) {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::WebView);
    jmethodID m = instanceMethod(env, cls, "updateURL", "(Ljava/lang/String;)V");
    if (!m) return;
    Locals locals(env);
    // The instance is fetched on each call and not cached, so the text goes to whichever object
    // the accessor returns now.
    jobject view = locals.keep(sharedInstance(env, cls, "getJavaActivity"));
    if (!view) return;
    env->CallVoidMethod(view, m, locals.text(url));
    failed(env, "updateURL");
}

void JniHost::removeWebView() {
    JNIEnv* env = environment();
    if (!env) return;
    jclass cls = classOf(env, Which::WebView);
    jmethodID m = instanceMethod(env, cls, "removeWebView", "()V");
    if (!m) return;
    Locals locals(env);
    jobject view = locals.keep(sharedInstance(env, cls, "getJavaActivity"));
    if (!view) return;
    env->CallVoidMethod(view, m);
    failed(env, "removeWebView");
}

}  // namespace host
