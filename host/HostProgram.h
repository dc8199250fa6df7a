#pragma once
// The desktop program's one object: its surface, services and frame loop (Host.cpp) and the
// window's and script's input it hands to the game or to a drawn dialog (HostEvents.cpp).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/GLRenderer.h"
#include "host/DesktopServices.h"
#include "host/DrawnDialogs.h"
#include "host/GLSurfaces.h"
#include "host/Options.h"
#include "host/Script.h"
#include "host/TouchInput.h"

namespace host {

// One run of the program with its options; run() gives the exit status.
class Program {
public:
    explicit Program(Options options);
    ~Program() { shutdown(); }
    int run();

private:
    bool openSurface();
    void installServices();
    void launchWhenSized();
    void pollWindowEvents();
    bool dialogTakes(const SDL_Event& e, float sx, float sy);
    void syncDialogs();
    void applyScript(long frame);
    bool capture(const std::string& path);
    bool openStats();
    void writeStats(long frame, double frameMs, double presentMs);
    void shutdown();

    Options o_;
    Script script_;
    bool haveScript_ = false;
    // Headless runs step 1/60 s per frame as fast as they can; the game's wall clock follows
    // those steps, so a 300-frame run shows what five seconds of play would.
    std::unique_ptr<engine::FakeClock> steppedClock_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<engine::GLRenderer> renderer_;
    std::unique_ptr<DrawnDialogs> drawnDialogs_;
    std::unique_ptr<ScriptDialogs> scriptDialogs_;
    TouchInput touches_;
    bool sdlVideo_ = false;
    bool launched_ = false;
    bool quit_ = false;
    bool background_ = false;
    std::vector<std::string> capturesThisFrame_;
    std::vector<std::pair<long, ScriptEvent>> tapUps_;
    int status_ = 0;
    bool shutDown_ = false;
    std::FILE* stats_ = nullptr;
};

}  // namespace host
