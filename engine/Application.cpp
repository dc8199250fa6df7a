/*
 * Tracks the most recently constructed application and guards its launch.
 */
#include "engine/Application.h"

#include "engine/Log.h"
#include "engine/UrlOpener.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    // An older instance destroyed late must not clear a newer one's pointer.
    if (current == this) current = nullptr;
}

Application* Application::shared() { return current; }

bool Application::run() {
    if (launched_) {
        log("Application::run: already launched");
        return false;
    }
    // Set before the handler, so a nested run() is refused.
    launched_ = true;
    return applicationDidFinishLaunching();
}

void Application::openURL(const std::string& url) { UrlOpener::open(url); }

}  // namespace engine
