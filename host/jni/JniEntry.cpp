/*
 * Connects the Java renderer to the native game. Loading the library runs onLoad(), which stores
 * the virtual machine and installs the JNI host; nativeInit() follows for each new surface and
 * tells the first from later ones by a flag. The remaining exported functions convert Java strings
 * and arrays and pass each call to PhoneRuntime.
 */
#include "host/jni/JniEntry.h"

#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "host/jni/JniHost.h"
#include "host/jni/PhoneRuntime.h"

namespace host {

namespace {
JavaVM* gJavaVM = nullptr;
// Set by the first nativeInit() and not cleared again, so every later call counts as a rebuilt
// surface.
bool gViewReady = false;
// A static inside the function is built on first use, so a handler can be installed even while
// other globals are being initialised.
std::function<void()>& rebuildHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

JavaVM* JniEntry::javaVM() {
    return gJavaVM;
}

void JniEntry::setContextRebuildHandler(std::function<void()> handler) {
    rebuildHandler() = std::move(handler);
}

jint JniEntry::onLoad(JavaVM* vm) {
    gJavaVM = vm;
    // "./" is the engine's unset default; the phone has one fixed private folder.
    if (engine::FileUtils::getWritablePath() == "./")
        engine::FileUtils::setWritablePath(kAndroidDataDirectory);
    // The bridge owns the new host, which replaces one installed earlier.
    HostBridge::install(std::make_unique<JniHost>(vm));
    // The virtual machine refuses to load the library if it does not support the version returned
    // here.
    return JNI_VERSION_1_4;
}

void JniEntry::nativeInit(int width, int height) {
    PhoneRuntime::init(width, height);
    if (!gViewReady) {
        gViewReady = true;
        return;
    }
    // The handler runs before the notification is posted, so listeners run after the GL state has
    // been rebuilt. With no handler set, only the notification goes out.
    if (rebuildHandler()) rebuildHandler()();
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
}

}  // namespace host

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return host::JniEntry::onLoad(vm);
}

// Java finds this function by its name, which spells out package, class and method; renaming
// either side breaks the link.
extern "C" JNIEXPORT void JNICALL Java_com_marigold_Game_GameRenderer_nativeInit(JNIEnv* /*env*/,
                                                                                 jclass /*cls*/, jint width,
                                                                                 jint height) {
    host::JniEntry::nativeInit(width, height);
}

// The rest of the renderer's entry set (see PhoneRuntime for what each does).
namespace {

// Copies a Java string and releases the borrowed characters at once. A null string, or one whose
// characters cannot be obtained, gives an empty text.
std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return "";
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace

// Builds the exported name from the method name, so `name` must match the Java declaration
// exactly; the parameter list follows each use.
#define SLOT_RENDERER_NATIVE(type, name) \
    extern "C" JNIEXPORT type JNICALL Java_com_marigold_Game_GameRenderer_##name

SLOT_RENDERER_NATIVE(void, nativeSetDirectories)(JNIEnv* env, jclass, jstring writable, jstring content) {
    host::PhoneRuntime::setDirectories(utf8(env, writable), utf8(env, content));
}
SLOT_RENDERER_NATIVE(void, nativeRender)(JNIEnv*, jclass, jfloat seconds) {
    host::PhoneRuntime::render(seconds);
}
SLOT_RENDERER_NATIVE(void, nativeTouchBegan)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    host::PhoneRuntime::touchBegan(id, x, y);
}
SLOT_RENDERER_NATIVE(void, nativeTouchMoved)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    host::PhoneRuntime::touchMoved(id, x, y);
}
SLOT_RENDERER_NATIVE(void, nativeTouchEnded)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    host::PhoneRuntime::touchEnded(id, x, y);
}
SLOT_RENDERER_NATIVE(void, nativeTouchCancelled)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    host::PhoneRuntime::touchCancelled(id, x, y);
}
SLOT_RENDERER_NATIVE(void, nativeBackKey)(JNIEnv*, jclass) {
    host::PhoneRuntime::backKey();
}
SLOT_RENDERER_NATIVE(void, nativeInsertText)(JNIEnv* env, jclass, jstring text) {
    host::PhoneRuntime::insertText(utf8(env, text));
}
SLOT_RENDERER_NATIVE(void, nativeDeleteBackward)(JNIEnv*, jclass) {
    host::PhoneRuntime::deleteBackward();
}
SLOT_RENDERER_NATIVE(void, nativeOnPause)(JNIEnv*, jclass) {
    host::PhoneRuntime::pause();
}
SLOT_RENDERER_NATIVE(void, nativeOnResume)(JNIEnv*, jclass) {
    host::PhoneRuntime::resume();
}
SLOT_RENDERER_NATIVE(void, nativeContextLost)(JNIEnv*, jclass) {
    host::PhoneRuntime::contextLost();
}
// The bool is mapped to the JNI constants explicitly.
SLOT_RENDERER_NATIVE(jboolean, nativeScreenshot)(JNIEnv* env, jclass, jstring path) {
    return host::PhoneRuntime::screenshot(utf8(env, path)) ? JNI_TRUE : JNI_FALSE;
}
// Returns {x, y}, or null when the runtime finds no centre for the path. NewFloatArray also gives
// null when memory runs out, and then the copy must be skipped.
SLOT_RENDERER_NATIVE(jfloatArray, nativeNodeCenter)(JNIEnv* env, jclass, jstring path) {
    float xy[2] = {0, 0};
    if (!host::PhoneRuntime::nodeCenter(utf8(env, path), xy[0], xy[1])) return nullptr;
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, xy);
    return out;
}
SLOT_RENDERER_NATIVE(jstring, nativeDumpScene)(JNIEnv* env, jclass) {
    // NewStringUTF copies the characters, so the temporary string only has to last until the call
    // returns.
    return env->NewStringUTF(host::PhoneRuntime::dumpScene().c_str());
}
