package com.rezizerodi.wrapper;

import java.util.ArrayList;
import java.util.List;

/** The host application's wrapper class as the test host plays it: records every call from native code. */
public final class CreativeWrapper {
    public static final List<String> calls = new ArrayList<>();

    public static native void onAppPaused();
    public static native void onAppResumed();
    public static native void onCopyFileToSDSuccess(String text);
    public static native void onCopyFileToSDFailed(String reason);

    public static void showRate() { calls.add("showRate"); }
    public static void copyFileToSD(String source, String name) { calls.add("copyFileToSD " + source + " " + name); }
    public static String getPackageName() { calls.add("getPackageName"); return "com.example.jnihost"; }
    public static String getDeviceModel() { calls.add("getDeviceModel"); return "Test Tablet"; }
    public static String getDeviceOSVersion() { calls.add("getDeviceOSVersion"); return "14"; }
    public static boolean hasInternetAccess() { calls.add("hasInternetAccess"); return false; }
    public static int getDeviceCapabilityCode() { calls.add("getDeviceCapabilityCode"); return 0; }
    public static boolean isEqualLanguageCode(String code) { calls.add("isEqualLanguageCode " + code); return "IN".equals(code); }
    public static float getSoundDuration(String path) { calls.add("getSoundDuration " + path); return 1.5f; }
}
