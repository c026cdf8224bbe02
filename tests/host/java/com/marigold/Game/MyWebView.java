package com.marigold.Game;

import com.marigold.test.Calls;

public class MyWebView {
    private static final MyWebView instance = new MyWebView();

    public static Object getJavaActivity() {
        return instance;
    }

    public void displayWebView(int x, int y, int width, int height) {
        Calls.add("displayWebView(" + x + "," + y + "," + width + "," + height + ")");
    }

    public void updateURL(String url) {
        Calls.add("updateURL(" + url + ")");
    }

    public void removeWebView() {
        Calls.add("removeWebView()");
    }
}
