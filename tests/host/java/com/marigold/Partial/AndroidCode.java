package com.marigold.Partial;

import com.marigold.test.Calls;

// A host that is behind the native side: one method with another signature,
// one that throws, the rest missing.
public class AndroidCode {
    public static int isExistFile(String path) {
        Calls.add("partial.isExistFile(" + path + ")");
        return 1;
    }

    public static boolean checkNetWorkAvailable() {
        Calls.add("partial.checkNetWorkAvailable()");
        throw new IllegalStateException("no connectivity service");
    }
}
