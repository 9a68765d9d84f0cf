package com.rezizerodi.library;

import java.util.ArrayList;
import java.util.List;

/** The analytics wrapper as the test host plays it. */
public final class FirebaseWrapper {
    public static final List<String> calls = new ArrayList<>();

    public static void addParameter(String key, String value) { calls.add(key + "=" + value); }
    public static void addParameter(String key, int value) { calls.add(key + "=" + value); }
    public static void logEvent(String name) { calls.add("event " + name); }
}
