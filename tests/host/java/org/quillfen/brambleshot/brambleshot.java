package org.quillfen.brambleshot;

import org.quillfen.jnitest.Recorder;

// Stands in for the app's activity: the static methods the game calls, recording each call.
public final class brambleshot {
    public static String userFilesDir = System.getProperty("brambleshot.userFilesDir", "");
    public static boolean loggedIn = true;

    private brambleshot() {}

    public static String getUserFilesDir() {
        Recorder.add("getUserFilesDir");
        return userFilesDir;
    }

    public static void Appirater_EnteredForeground(boolean canPrompt) {
        Recorder.add("Appirater_EnteredForeground|" + canPrompt);
    }

    public static void Appirater_UserDidSignificantEvent(boolean canPrompt) {
        Recorder.add("Appirater_UserDidSignificantEvent|" + canPrompt);
    }

    // A moment named "throw" fails, so the native side's handling of a throwing method shows.
    public static void kiipSaveMoment(String momentId) {
        Recorder.add("kiipSaveMoment|" + momentId);
        if (momentId.equals("throw")) {
            throw new IllegalStateException("moment refused");
        }
    }

    public static void facebookInvite() {
        Recorder.add("facebookInvite");
    }

    public static void facebookLogin() {
        Recorder.add("facebookLogin");
    }

    public static void facebookLogout() {
        Recorder.add("facebookLogout");
    }

    public static boolean isFacebookLoggedIn() {
        Recorder.add("isFacebookLoggedIn");
        return loggedIn;
    }
}
