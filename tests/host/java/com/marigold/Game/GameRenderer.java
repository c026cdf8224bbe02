package com.marigold.Game;

// The renderer's native entry point, as the phone's GL view calls it. The
// library is loaded from this class, as the activity does, so its native
// methods bind to this class loader.
public class GameRenderer {
    public static void load(String path) {
        System.load(path);
    }

    public static native void nativeInit(int width, int height);
}
