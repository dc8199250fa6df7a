#pragma once
// Opens web and mail links. Every URL is recorded; the system opener runs only when the
// host enables it, and only for http, https and mailto. An opener that cannot be started,
// or that ends with a failure status, is reported to the failure handler (the frame loop
// learns of the end through reapChildren, which never waits).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    // Records the URL and, when allowed, starts the opener without waiting for it.
    static void open(const std::string& url);

    static const std::vector<std::string>& opened();
    static void clearOpened();

    static void setSystemOpenerEnabled(bool on);
    static bool systemOpenerEnabled();

    static bool isOpenableScheme(const std::string& url);
    // The argument vector the opener gets: the URL unchanged, as one argument.
    static std::vector<std::string> openerArgv(const std::string& url);
    // Collects finished opener processes; reports those that failed.
    static void reapChildren();

    // The program started for a link, looked up on PATH (default "xdg-open").
    static void setOpenerProgram(const std::string& program);
    // Called with the URL and a reason when a link could not be opened; nullptr: log only.
    using FailureHandler = std::function<void(const std::string& url, const std::string& why)>;
    static void setFailureHandler(FailureHandler handler);
    // Openers started and not yet collected.
    static size_t running();
};

// Application-level entry: the "openURL" static method of the engine activity class.
void openURLThroughBridge(const std::string& url);

}  // namespace engine
