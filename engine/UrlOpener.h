#pragma once
// Opens web and mail links. Every URL is recorded; the system opener runs only when the
// host enables it and CI is unset, and only for http, https and mailto.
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
    // Collects finished opener processes.
    static void reapChildren();
};

// Application-level entry: the "openURL" static method of the engine activity class.
void openURLThroughBridge(const std::string& url);

}  // namespace engine
