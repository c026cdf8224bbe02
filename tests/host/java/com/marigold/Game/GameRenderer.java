package com.marigold.Game;

// The renderer's native entry points, as the phone's GL view and activity call
// them (GL thread). The library is loaded from this class, as the activity
// does, so its native methods bind to this class loader.
public class GameRenderer {
    public static void load(String path) {
        System.load(path);
    }

    // Before the first nativeInit: the private writable folder and the package's content.
    public static native void nativeSetDirectories(String writable, String content);
    // Surface created (first time: the game starts; later: a new context to rebuild into).
    public static native void nativeInit(int width, int height);
    // One frame of the given length in seconds.
    public static native void nativeRender(float seconds);
    // Touches in surface pixels, origin top left.
    public static native void nativeTouchBegan(int id, float x, float y);
    public static native void nativeTouchMoved(int id, float x, float y);
    public static native void nativeTouchEnded(int id, float x, float y);
    public static native void nativeTouchCancelled(int id, float x, float y);
    public static native void nativeBackKey();
    // Typed text for the field being edited ("\n" is the return key), and the delete key.
    public static native void nativeInsertText(String text);
    public static native void nativeDeleteBackward();
    // The activity leaves the screen and comes back.
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    // The GL context is gone; the next nativeInit rebuilds.
    public static native void nativeContextLost();
    // The scene as it is now, as a PNG; false when nothing can be drawn.
    public static native boolean nativeScreenshot(String path);
    // Automation: the middle of the shown node a script's node path names, in
    // surface pixels (null when none), and the scene as the scripts' JSON dump.
    public static native float[] nativeNodeCenter(String path);
    public static native String nativeDumpScene();
}
