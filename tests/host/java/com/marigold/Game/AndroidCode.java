package com.marigold.Game;

import com.marigold.test.Calls;

public class AndroidCode {
    private final boolean constructed;

    public AndroidCode() {
        constructed = true;
    }

    public static void createDirIfNotExist(String path) {
        Calls.add("createDirIfNotExist(" + path + ")");
    }

    public static boolean isExistFile(String path) {
        Calls.add("isExistFile(" + path + ")");
        return path.endsWith("present");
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
