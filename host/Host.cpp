#include "host/Host.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/GLContext.h"
#include "engine/Renderer.h"
#include "engine/SdlAudioBackend.h"
#include "engine/UrlOpener.h"
#include "host/AssetRootCheck.h"
#include "host/HostProgram.h"
#include "host/Screenshot.h"
#include "platform/NativeEntries.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
// Both the fixed step of a headless frame and the shortest duration of a window's frame, about
// 16.7 ms.
constexpr double kFrameSeconds = 1.0 / 60;

// The restore hook is a plain function without arguments and finds the renderer through this
// pointer. It does not own it: openSurface sets it and shutdown clears it before the renderer is
// destroyed.
engine::GLRenderer* g_renderer = nullptr;

void restoreRenderer() {
    if (g_renderer) g_renderer->contextRecreated();
}

void deliverTouch(const TouchEvent& e) { nativeTouchImpl(e.phase, e.ids, e.xs, e.ys); }

// Asked before SDL_Init, so a run without a display gets a message that points to --headless. An
// empty variable counts as unset.
bool haveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

Program::Program(Options options) : o_(std::move(options)), touches_(deliverTouch) {}

bool Program::openStats() {
    // No path means no figures are wanted, which is a success; writeStats then returns at once on
    // the null stats_.
    if (o_.stats.empty()) return true;
    stats_ = std::fopen(o_.stats.c_str(), "w");
    if (!stats_) {
        std::fprintf(stderr, "brambleshot: cannot write the frame figures to %s\n", o_.stats.c_str());
        return false;
    }
    // These ten names must keep the order of the ten values printed in writeStats.
    std::fputs("frame frame_ms update_ms physics_ms draw_ms present_ms quads culled draw_calls texture_binds\n",
               stats_);
    return true;
}

// Update includes the physics step; draw is the scene walk and the GL calls, present the
// swap (or, offscreen, the wait for the frame to be finished).
void Program::writeStats(long frame, double frameMs, double presentMs) {
    if (!stats_) return;
    const engine::FrameTimings& t = engine::FrameTimings::instance();
    const engine::RenderStats& r = engine::Director::instance().renderer().lastFrameStats();
    std::fprintf(stats_, "%ld %.3f %.3f %.3f %.3f %.3f %d %d %d %d\n", frame, frameMs, t.milliseconds("update"),
                 t.milliseconds("physics"), t.milliseconds("draw"), presentMs, r.quadsSubmitted, r.quadsCulled,
                 r.drawCalls, r.textureBinds);
}

bool Program::openSurface() {
    std::string error;
    surface_ = host::openSurface(o_, error);
    if (!surface_) {
        std::fprintf(stderr, "brambleshot: %s\n", error.c_str());
        return false;
    }
    touches_.setViewSize(static_cast<float>(o_.width), static_cast<float>(o_.height));
    if (surface_->drawable()) {
        // A window's context may be GLX's, which EGL cannot see; SDL knows either kind.
        engine::GLRenderer::CurrentContextQuery current = nullptr;
        if (surface_->window()) current = [] { return static_cast<void*>(SDL_GL_GetCurrentContext()); };
        renderer_ = std::make_unique<engine::GLRenderer>(2048, current);
        g_renderer = renderer_.get();
        engine::Director::instance().setRenderer(renderer_.get());
        setContextRestoreHook(&restoreRenderer);
    }
    return true;
}

void Program::installServices() {
    engine::FileUtils::instance().setAssetRoot(assetRootFor(o_.assets));
    // The store opens its database in this folder, so it must exist before the launch.
    const std::string userDir = userFilesDir(o_.userDir);
    ensureDirectory(userDir);
    installDesktopHandlers(userDir);
    if (surface_->window()) {
        drawnDialogs_ = std::make_unique<DrawnDialogs>();
        engine::Dialogs::setBackend(drawnDialogs_.get());
        engine::Director::instance().setOverlay(drawnDialogs_->overlay());
        engine::UrlOpener::setSystemOpenerEnabled(linksMayOpen());
        engine::AudioEngine::instance().setBackend(engine::makeDesktopAudioBackend());
    } else {
        scriptDialogs_ = std::make_unique<ScriptDialogs>();
        engine::Dialogs::setBackend(scriptDialogs_.get());
    }
}

// Called once per frame until nativeHasLaunched() reports true, so a try that comes too early is
// simply repeated in the next frame.
void Program::launchWhenSized() {
    const int w = surface_->width(), h = surface_->height();
    // A surface of no size would give the game a scale of 0; wait for a real one.
    if (w <= 0 || h <= 0) return;
    touches_.setViewSize(static_cast<float>(w), static_cast<float>(h));
    nativeInitImpl(w, h);
    launched_ = nativeHasLaunched();
}

// Reads the framebuffer back, so it has to run after the game has drawn and before present(), as a
// swap leaves the back buffer's content undefined. A failed write also makes the exit status 1,
// whereas a surface without drawing just gives false.
bool Program::capture(const std::string& path) {
    if (!surface_->drawable()) return false;
    const int w = surface_->width(), h = surface_->height();
    std::string error;
    if (!writePng(path, w, h, engine::readFramebuffer(w, h), &error)) {
        std::fprintf(stderr, "brambleshot: screenshot: %s\n", error.c_str());
        status_ = 1;
        return false;
    }
    return true;
}

int Program::run() {
    if (!o_.script.empty()) {
        std::string error;
        if (!script_.load(o_.script, error)) {
            std::fprintf(stderr, "brambleshot: script %s\n", error.c_str());
            return 2;
        }
        haveScript_ = true;
    }
    if (o_.headless && o_.frames < 0 && !haveScript_) {
        std::fprintf(stderr, "brambleshot: --headless needs --frames N or --script FILE\n");
        return 2;
    }
    if (!o_.headless) {
        if (!haveDisplay()) {
            std::fprintf(stderr, "brambleshot: no display (DISPLAY is not set); use --headless to run without one\n");
            return 1;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "brambleshot: cannot open the display: %s\n", SDL_GetError());
            return 1;
        }
        sdlVideo_ = true;
    }
    if (!openStats()) return 1;
    if (!openSurface()) return 1;
    installServices();
    if (o_.headless) {
        steppedClock_ = std::make_unique<engine::FakeClock>(std::time(nullptr));
        engine::Clock::setBackend(steppedClock_.get());
    }

    bool screenshotTaken = false;
    Clock::time_point last = Clock::now();
    for (long frame = 0; !quit_ && (o_.frames < 0 || frame < o_.frames); ++frame) {
        const Clock::time_point frameStart = Clock::now();
        engine::FrameTimings::instance().startFrame();
        syncDialogs();
        if (surface_->window()) pollWindowEvents();
        if (!launched_) launchWhenSized();
        if (launched_) {
            applyScript(frame);
            syncDialogs();
            const double measured = std::chrono::duration<double>(frameStart - last).count();
            nativeFrameImpl(static_cast<float>(o_.headless ? kFrameSeconds : measured));
            if (steppedClock_) steppedClock_->advance(kFrameSeconds);
        }
        last = frameStart;
        engine::UrlOpener::reapChildren();

        const bool ended = engine::Director::instance().hasEnded();
        const bool scriptDone = o_.headless && o_.frames < 0 && haveScript_ && script_.finished() &&
                                tapUps_.empty();
        const bool lastFrame = quit_ || ended || scriptDone || (o_.frames >= 0 && frame + 1 >= o_.frames);
        if (launched_) {
            for (const std::string& path : capturesThisFrame_) capture(path);
            if (lastFrame && !o_.screenshot.empty()) screenshotTaken = capture(o_.screenshot);
        }
        capturesThisFrame_.clear();
        if (ended || scriptDone) quit_ = true;

        const Clock::time_point presentStart = Clock::now();
        if (!background_) surface_->present();
        const Clock::time_point frameEnd = Clock::now();
        if (launched_) {
            writeStats(frame, std::chrono::duration<double, std::milli>(frameEnd - frameStart).count(),
                       std::chrono::duration<double, std::milli>(frameEnd - presentStart).count());
        }
        if (surface_->window()) {
            const auto next = frameStart + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(kFrameSeconds));
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (!o_.screenshot.empty() && !screenshotTaken && status_ == 0) {
        std::fprintf(stderr, "brambleshot: no frame was drawn, so no screenshot was written\n");
        status_ = 1;
    }
    return status_;
}

void Program::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    setContextRestoreHook(nullptr);
    engine::Director::instance().setRenderer(nullptr);
    g_renderer = nullptr;
    renderer_.reset();
    engine::Director::instance().setOverlay(nullptr);
    engine::Dialogs::setBackend(nullptr);
    drawnDialogs_.reset();
    engine::AudioEngine::instance().setBackend(nullptr);
    engine::Clock::setBackend(nullptr);
    surface_.reset();
    if (sdlVideo_) SDL_Quit();
    if (stats_) std::fclose(stats_);
    stats_ = nullptr;
}

int run(const std::vector<std::string>& args) {
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        std::fprintf(stderr, "brambleshot: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    // Takes the options over, so they must not be used after this line. As a local, it is shut
    // down by its destructor when this function returns the status.
    Program program(std::move(options));
    return program.run();
}

}  // namespace host
