package com.marigold.test;

// What the Java side was asked, in order, for the native tests to read back.
public final class Calls {
    private static final StringBuilder calls = new StringBuilder();

    private Calls() {}

    public static synchronized void add(String call) {
        if (calls.length() > 0) calls.append('\n');
        calls.append(call);
    }

    public static synchronized String take() {
        String all = calls.toString();
        calls.setLength(0);
        return all;
    }
}
