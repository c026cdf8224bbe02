package com.marigold.Game;

import com.marigold.test.Calls;

public class GameActivity {
    private static final GameActivity instance = new GameActivity();
    private final boolean constructed;

    public GameActivity() {
        constructed = true;
    }

    public static Object shareClass() {
        return instance;
    }

    private String who() {
        if (this == instance) return "shared";
        return constructed ? "constructed" : "bare";
    }

    public void setUserLogin(String name, String level, String coins) {
        Calls.add(who() + ".setUserLogin(" + name + "," + level + "," + coins + ")");
    }

    public void setUserGold(String a, String b) {
        Calls.add(who() + ".setUserGold(" + a + "," + b + ")");
    }

    public void setUserBuyGold(String a, String b, String c, String d, String e, String f) {
        Calls.add(who() + ".setUserBuyGold(" + a + "," + b + "," + c + "," + d + "," + e + "," + f + ")");
    }

    public void setUserBuySuccess(String s) {
        Calls.add(who() + ".setUserBuySuccess(" + s + ")");
    }

    public void setUserPurchase(String s) {
        Calls.add(who() + ".setUserPurchase(" + s + ")");
    }

    public void goShopping(String product, String device, String key) {
        Calls.add(who() + ".goShopping(" + product + "," + device + "," + key + ")");
    }

    public static int getPurchaseStatus() {
        Calls.add("getPurchaseStatus()");
        return 6;
    }

    public static void googlePlayDispose() {
        Calls.add("googlePlayDispose()");
    }

    public String getPurchase() {
        Calls.add(who() + ".getPurchase()");
        return "{\"orderId\":\"GPA.1\"}";
    }

    public String getSignature() {
        Calls.add(who() + ".getSignature()");
        return "c2lnbmF0dXJl";
    }

    public static void localNotification(int seconds) {
        Calls.add("localNotification(" + seconds + ")");
    }
}
