#include "host/GLSurfaces.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/GLContext.h"

namespace host {

namespace {

class WindowSurface : public Surface {
public:
    static std::unique_ptr<WindowSurface> open(int width, int height, std::string& error) {
        for (const char* forceEgl : eglHintsToTry(std::getenv(SDL_HINT_VIDEO_X11_FORCE_EGL))) {
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, forceEgl);
            std::unique_ptr<WindowSurface> s = openWith(width, height, error);
            if (s) return s;
            SDL_GL_UnloadLibrary();
        }
        return nullptr;
    }

    ~WindowSurface() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
    }
    int width() const override { return drawableSize().first; }
    int height() const override { return drawableSize().second; }
    void present() override { SDL_GL_SwapWindow(window_); }
    bool recreateContext(std::string& error) override {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        return makeContext(error);
    }
    SDL_Window* window() const override { return window_; }

private:
    static std::unique_ptr<WindowSurface> openWith(int width, int height, std::string& error) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        std::unique_ptr<WindowSurface> s(new WindowSurface());
        s->window_ = SDL_CreateWindow("Brambleshot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!s->window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        if (!s->makeContext(error)) return nullptr;
        return s;
    }
    WindowSurface() = default;
    std::pair<int, int> drawableSize() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    bool makeContext(std::string& error) {
        context_ = SDL_GL_CreateContext(window_);
        if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
            error = std::string("cannot make an OpenGL ES 2 context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(1);
        return true;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

class OffscreenSurface : public Surface {
public:
    OffscreenSurface(int width, int height) : width_(width), height_(height) {}
    bool open(std::string& error) {
        context_ = engine::OffscreenGLContext::create(width_, height_, &error);
        return context_ != nullptr;
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    // Nobody sees the frame, but it is finished like a shown one, so work does not pile up.
    void present() override { context_->finishFrame(); }
    bool recreateContext(std::string& error) override {
        context_.reset();
        return open(error);
    }

private:
    int width_, height_;
    std::unique_ptr<engine::OffscreenGLContext> context_;
};

class NoSurface : public Surface {
public:
    NoSurface(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool drawable() const override { return false; }
    bool recreateContext(std::string&) override { return true; }

private:
    int width_, height_;
};

}  // namespace

SurfaceKind surfaceKindFor(const Options& options) {
    if (!options.headless) return SurfaceKind::Window;
    return options.noRender ? SurfaceKind::None : SurfaceKind::Offscreen;
}

std::vector<const char*> eglHintsToTry(const char* forceEglEnv) {
    if (forceEglEnv && std::strcmp(forceEglEnv, "1") == 0) return {"1"};
    return {"0", "1"};
}

std::unique_ptr<Surface> openSurface(const Options& options, std::string& error) {
    switch (surfaceKindFor(options)) {
        case SurfaceKind::Window: return WindowSurface::open(options.width, options.height, error);
        case SurfaceKind::None: return std::make_unique<NoSurface>(options.width, options.height);
        case SurfaceKind::Offscreen: {
            auto offscreen = std::make_unique<OffscreenSurface>(options.width, options.height);
            if (offscreen->open(error)) return offscreen;
            error = "no offscreen drawing (" + error + "); try --no-render";
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace host
