// The native methods the Java side calls: each unpacks its Java arguments and hands them to
// the plain entry functions the desktop host calls directly.
#ifdef BRAMBLESHOT_HAVE_JNI
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/JniBackend.h"
#include "engine/Log.h"
#include "platform/NativeEntries.h"

namespace {

using FrameClock = std::chrono::steady_clock;

// Keeps the time of the previous frame between calls. The zero time point means there is none, as
// at the start and after a resume.
FrameClock::time_point& lastFrame() {
    static FrameClock::time_point t{};
    return t;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniBackend::install(vm);
    return nativeOnLoadImpl();
}

JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativeInit(JNIEnv*, jclass,
                                                                          jint width, jint height) {
    nativeInitImpl(width, height);
}

JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativeFrame(JNIEnv*, jclass) {
    const FrameClock::time_point now = FrameClock::now();
    FrameClock::time_point& last = lastFrame();
    // Stays 0 when there is no previous frame. Otherwise it is a steady clock difference, so
    // changes to the wall clock don't affect it: 16 ms between calls gives 0.016.
    float seconds = 0;
    if (last != FrameClock::time_point{}) {
        seconds = std::chrono::duration<float>(now - last).count();
    }
    last = now;
    nativeFrameImpl(seconds);
}

// Phases as the Java renderer numbers them: began, moved, ended, cancelled.
JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativeTouch(JNIEnv* env, jclass,
                                                                           jint phase,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
    // Indexed by the Java phase number, so the entries must keep the renderer's order; the range
    // check below holds the index within 0 to 3.
    static const engine::TouchPhase phases[] = {engine::TouchPhase::Began,
                                                engine::TouchPhase::Moved,
                                                engine::TouchPhase::Ended,
                                                engine::TouchPhase::Cancelled};
    if (phase < 0 || phase > 3) {
        engine::log("touch: unknown phase %d ignored", static_cast<int>(phase));
        return;
    }
    if (!ids || !xs || !ys) return;
    // GetArrayLength must not be given a null array, hence the check above. The smallest length
    // keeps the region copies within all three arrays.
    const jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs),
                                  env->GetArrayLength(ys)});
    if (count <= 0) return;
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count));
    std::vector<jfloat> yValues(static_cast<size_t>(count));
    // The region calls copy into the vectors, so no return path has array elements to release.
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    // A pending exception would be raised in Java once this method returns, and few JNI calls are
    // allowed before then; it is cleared and the touch event dropped.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return;
    }
    nativeTouchImpl(phases[phase], std::vector<int>(idValues.begin(), idValues.end()),
                    std::vector<float>(xValues.begin(), xValues.end()),
                    std::vector<float>(yValues.begin(), yValues.end()));
}

JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativeBackKey(JNIEnv*, jclass) {
    nativeBackKeyImpl();
}

JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativePause(JNIEnv*, jclass) {
    nativePauseImpl();
}

// With the time cleared, the next frame reports 0: after 30 seconds away the director gets no
// 30-second step.
JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineRenderer_nativeResume(JNIEnv*, jclass) {
    // The time spent in the background is not a frame.
    lastFrame() = FrameClock::time_point{};
    nativeResumeImpl();
}

JNIEXPORT void JNICALL Java_org_quillfen_engine_EngineHelper_nativeNotify(JNIEnv* env, jclass,
                                                                          jstring name) {
    if (!name) return;
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // Null means the characters could not be obtained, so there is nothing to release.
    if (!chars) return;
    // Copied first, because the characters must not be used after the release.
    std::string text(chars);
    env->ReleaseStringUTFChars(name, chars);
    nativeNotifyImpl(text);
}

}  // extern "C"
#endif
