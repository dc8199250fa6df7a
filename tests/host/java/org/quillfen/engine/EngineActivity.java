package org.quillfen.engine;

import org.quillfen.jnitest.Recorder;

// The engine's activity: opens links.
public final class EngineActivity {
    private EngineActivity() {}

    public static void openURL(String url) {
        Recorder.add("openURL|" + url);
    }
}
