package com.marigold.engine;

import com.marigold.test.Calls;

public class EngineActivity {
    public static void openUrl(String url) {
        Calls.add("openUrl(" + url + ")");
    }
}
