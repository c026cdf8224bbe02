#include "host/jni/JniEntry.h"

#include <memory>

#include "Classes/GameEntry.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "host/jni/JniHost.h"

namespace host {

namespace {
JavaVM* gJavaVM = nullptr;
bool gViewReady = false;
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
    HostBridge::install(std::make_unique<JniHost>(vm));
    return JNI_VERSION_1_4;
}

void JniEntry::nativeInit(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    if (!gViewReady) {
        gViewReady = true;
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // The application lives as long as the process, as the Java host expects.
        engine::Application* app = createGameApplication();
        if (!app) {
            engine::logWarning("host: the game has no application object");
            return;
        }
        app->applicationDidFinishLaunching();
        return;
    }
    if (rebuildHandler()) rebuildHandler()();
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
}

}  // namespace host

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return host::JniEntry::onLoad(vm);
}

extern "C" JNIEXPORT void JNICALL Java_com_marigold_Game_GameRenderer_nativeInit(JNIEnv* /*env*/,
                                                                                 jclass /*cls*/, jint width,
                                                                                 jint height) {
    host::JniEntry::nativeInit(width, height);
}
