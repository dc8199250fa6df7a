#pragma once
// The game's side of the entries the Java activity calls. Each is a plain function: the JNI
// shims in platform/jni/ unpack their Java arguments and call these, and the desktop host
// calls them directly. All of them run on the renderer thread.
#include <string>
#include <vector>

#include "engine/Touch.h"

// JNI 1.4, the version JNI_OnLoad reports.
inline constexpr int kJniVersion = 0x00010004;

// Library load, after the shim has handed the VM to the engine's Java bridge. Returns the
// JNI version for JNI_OnLoad to report.
int nativeOnLoadImpl();

// Renderer init with the surface size in pixels. The first call sets the view's frame size,
// creates the application delegate and runs it (which launches the game); later calls only
// restore the drawing state after the GL context was re-created. An empty surface is
// ignored until a real one arrives.
void nativeInitImpl(int width, int height);

// Whether the first renderer init has launched the game.
bool nativeHasLaunched();

// GL-specific restore work of a later renderer init (primitive drawing, GL state cache,
// shaders, textures), installed by the host; nothing is needed headless.
using ContextRestoreHook = void (*)();
void setContextRestoreHook(ContextRestoreHook hook);

// A dialog answer (or any name the Java side sends): posted at once, without an object, on
// the notification centre.
void nativeNotifyImpl(const std::string& name);

// One frame: first the dialog answers that arrived since the last frame, then the
// director's frame with the measured time since the previous one.
void nativeFrameImpl(float measuredSeconds);

// Touches in view pixels (origin top-left), one event with one or more fingers. Dropped
// while a question dialog is open, except cancels, which end touches begun before it.
void nativeTouchImpl(engine::TouchPhase phase, const std::vector<int>& ids,
                     const std::vector<float>& xs, const std::vector<float>& ys);

// The back key. Dropped while a question dialog is open.
void nativeBackKeyImpl();

// Opens level `level` of adventure `adventure` at once, skipping the menus (the desktop
// host's scripts, for measuring a given level). Ignored before the launch.
void nativeOpenLevelImpl(int adventure, int level);

// The activity was paused / resumed.
void nativePauseImpl();
void nativeResumeImpl();
