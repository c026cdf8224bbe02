#pragma once

#include <jni.h>

#include <functional>

namespace host {

// The native side of the phone's host: what the Java side calls into.
//
// - Library load (JNI_OnLoad): keeps the virtual machine, makes the JNI host
//   the host of the process, points the writable directory at the
//   application's private folder "/data/data/com.marigold.Game" unless the
//   program set one, and reports JNI version 1.4.
// - Native initialisation with the surface size,
//   com.marigold.Game.GameRenderer.nativeInit(int width, int height): on
//   the first call the game starts (PhoneRuntime::init); on later calls (the GL
//   context was recreated after a return to the foreground) the installed
//   rebuild handler runs — shaders, buffers, the state cache, and every
//   texture's GPU copy made again from its pixels — and
//   "event_come_to_foreground" is posted.
// - The rest of GameRenderer's static natives, each one PhoneRuntime call:
//   nativeSetDirectories(String, String), nativeRender(float),
//   nativeTouchBegan/Moved/Ended/Cancelled(int id, float x, float y),
//   nativeBackKey(), nativeInsertText(String), nativeDeleteBackward(),
//   nativeOnPause(), nativeOnResume(), nativeContextLost(),
//   boolean nativeScreenshot(String), float[] nativeNodeCenter(String),
//   String nativeDumpScene().
class JniEntry {
  public:
    static JavaVM* javaVM();
    // The phone renderer installs what rebuilding its GL state means.
    static void setContextRebuildHandler(std::function<void()> handler);
    // The body of nativeInit, callable without Java (tests, other drivers).
    static void nativeInit(int width, int height);
    // JNI_OnLoad's work for a given virtual machine.
    static jint onLoad(JavaVM* vm);

    static constexpr const char* kAndroidDataDirectory = "/data/data/com.marigold.Game";
};

}  // namespace host
