package com.semba.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * The engine's entry points that a device's Java side drives, and the two services the engine asks
 * of the device: opening a link outside the app and showing a short notice. The test host records them.
 */
public final class Engine {
    public static final List<String> links = new ArrayList<>();
    public static final List<String> messages = new ArrayList<>();

    public static native boolean launch(int width, int height, String assetDir, String dataDir);
    public static native void frame(double dt);
    public static native long frameCount();
    public static native String sceneName();

    public static boolean openUrl(String url) { links.add(url); return true; }
    public static void showMessage(String title, String text) { messages.add(title + ": " + text); }
}
