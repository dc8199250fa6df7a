package org.quillfen.jnitest;

import java.util.ArrayList;

// Every call the native side makes into the fixture classes, as "method|arg|arg".
public final class Recorder {
    private static final ArrayList<String> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void add(String entry) {
        calls.add(entry);
    }

    // The calls so far, one per line, and forgets them.
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
