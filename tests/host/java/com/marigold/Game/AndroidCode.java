package com.marigold.Game;

import com.marigold.test.Calls;

public class AndroidCode {
    private final boolean constructed;
    // The folder a harness runs the game in: there folders are made and files
    // looked up for real, as the phone's host does in its private folder.
    public static String sandbox = null;

    private static boolean inSandbox(String path) {
        return sandbox != null && path.startsWith(sandbox) && !path.contains("..");
    }

    public AndroidCode() {
        constructed = true;
    }

    public static void createDirIfNotExist(String path) {
        Calls.add("createDirIfNotExist(" + path + ")");
        if (inSandbox(path)) new java.io.File(path).mkdirs();
    }

    public static boolean isExistFile(String path) {
        Calls.add("isExistFile(" + path + ")");
        return path.endsWith("present") || (inSandbox(path) && new java.io.File(path).isFile());
    }

    public static boolean checkNetWorkAvailable() {
        Calls.add("checkNetWorkAvailable()");
        return true;
    }

    public String getAndroidDeviceId() {
        Calls.add("getAndroidDeviceId(" + (constructed ? "constructed" : "bare") + ")");
        return "appId=com.marigold.Game,model=Phone,systemVersion=14,deviceId=d3v1c3,appVersion=1.0.0,Country=DE";
    }
}
