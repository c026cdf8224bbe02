package com.marigold.Partial;

import com.marigold.test.Calls;

// No "shareClass": instance calls have no object to go to.
public class GameActivity {
    public void goShopping(String product, String device, String key) {
        Calls.add("partial.goShopping(" + product + ")");
    }

    public void setUserLogin(String name, String level) {
        Calls.add("partial.setUserLogin(" + name + ")");
    }

    public static void localNotification(long seconds) {
        Calls.add("partial.localNotification(" + seconds + ")");
    }

    public String getPurchase() {
        Calls.add("partial.getPurchase()");
        return "{\"orderId\":\"partial\"}";
    }
}
