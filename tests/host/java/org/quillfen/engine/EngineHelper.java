package org.quillfen.engine;

import org.quillfen.jnitest.Recorder;

// The engine's Java helper: dialogs, and the native entry that delivers their answers.
public final class EngineHelper {
    private EngineHelper() {}

    public static native void nativeNotify(String name);

    public static void showDialog(String title, String message) {
        Recorder.add("showDialog|" + title + "|" + message);
    }

    public static void showDialogEx(String title, String message, String yes, String no) {
        Recorder.add("showDialogEx|" + title + "|" + message + "|" + yes + "|" + no);
    }

    // What the dialog does when a button is pressed.
    public static void answer(String name) {
        nativeNotify(name);
    }
}
