package org.quillfen.engine;

// The renderer's native entries, and the calls a GL surface view would make on its thread.
public final class EngineRenderer {
    private EngineRenderer() {}

    public static native void nativeInit(int width, int height);
    public static native void nativeFrame();
    public static native void nativeTouch(int phase, int[] ids, float[] xs, float[] ys);
    public static native void nativeBackKey();
    public static native void nativePause();
    public static native void nativeResume();

    public static void surfaceCreated(int width, int height) {
        nativeInit(width, height);
    }

    public static void drawFrames(int count) {
        for (int i = 0; i < count; ++i) {
            nativeFrame();
        }
    }

    public static void tap(float x, float y) {
        int[] ids = {0};
        float[] xs = {x};
        float[] ys = {y};
        nativeTouch(0, ids, xs, ys);
        nativeTouch(2, ids, xs, ys);
    }

    public static void lifecycle() {
        nativePause();
        nativeResume();
        nativeBackKey();
    }
}
