package com.semba.engine;

/** The engine's entry points that a device's Java side drives. */
public final class Engine {
    public static native boolean launch(int width, int height);
    public static native void frame(double dt);
    public static native long frameCount();
    public static native int messagesShown();
}
