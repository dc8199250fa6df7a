#pragma once
// The game's engine application: starts the game once the engine runs, and reacts to the
// activity going to the background and coming back.
#include <string>

#include "engine/Application.h"

namespace engine {
class Scene;
}

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Links go through the Java activity like every other platform service.
    void openURL(const std::string& url) override;
};

// The scene the launch handler runs first.
engine::Scene* firstScene();
