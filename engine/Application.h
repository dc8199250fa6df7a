#pragma once
// The game's delegate subclasses this; the host (or a test) calls run() once.
#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current one, or null.
    static Application* shared();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Calls the launch handler once; returns its result (false on a second call).
    bool run();
    bool hasLaunched() const { return launched_; }

    // Hands a link to the system; the host installs the real opener.
    virtual void openURL(const std::string& url);

private:
    bool launched_ = false;
};

}  // namespace engine
