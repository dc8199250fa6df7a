#pragma once
// Where the host's frames go: a window with a GL ES 2 context (GLX first, EGL where GLX
// cannot make one), an offscreen EGL pbuffer for headless runs, or nothing at all.
#include <memory>
#include <string>
#include <vector>

#include "host/Options.h"

struct SDL_Window;

namespace host {

class Surface {
public:
    virtual ~Surface() = default;
    // The drawable in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool drawable() const { return true; }
    virtual void present() {}
    // Throws the GL context away and makes a new one, as when the phone loses it.
    virtual bool recreateContext(std::string& error) = 0;
    virtual SDL_Window* window() const { return nullptr; }
};

enum class SurfaceKind { Window, Offscreen, None };

// A window unless headless; headless draws offscreen unless --no-render.
SurfaceKind surfaceKindFor(const Options& options);

// The window's GL context comes from GLX or EGL: these are the values of SDL's "force EGL"
// hint to try, in order. GLX first (on Mesa's software GL under X its swaps cost a fraction
// of EGL's, about 1 ms against 4 ms a frame at 960 x 640); `forceEglEnv` (the value of
// SDL_VIDEO_X11_FORCE_EGL, null when unset) set to "1" leaves EGL alone.
std::vector<const char*> eglHintsToTry(const char* forceEglEnv);

// The surface the options ask for, of the options' size; null with a one-line reason for
// the player in `error`.
std::unique_ptr<Surface> openSurface(const Options& options, std::string& error);

}  // namespace host
