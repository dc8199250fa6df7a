#include "engine/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/JavaBridge.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {

namespace {

struct UrlState {
    std::vector<std::string> opened;
    std::vector<pid_t> children;
    bool systemOpener = false;
};

UrlState& state() {
    static UrlState s;
    return s;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() > n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

}  // namespace

bool UrlOpener::isOpenableScheme(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
           startsWithNoCase(url, "mailto:");
}

std::vector<std::string> UrlOpener::openerArgv(const std::string& url) { return {"xdg-open", url}; }

void UrlOpener::open(const std::string& url) {
    UrlState& s = state();
    s.opened.push_back(url);
    reapChildren();
    if (!s.systemOpener || inCi() || !isOpenableScheme(url)) return;

    std::vector<std::string> args = openerArgv(url);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log("url: cannot start %s (%s)", argv[0], std::strerror(rc));
        return;
    }
    s.children.push_back(pid);
}

void UrlOpener::reapChildren() {
    auto& kids = state().children;
    for (auto it = kids.begin(); it != kids.end();) {
        int status = 0;
        pid_t r = waitpid(*it, &status, WNOHANG);
        if (r == *it || r < 0) {
            it = kids.erase(it);
        } else {
            ++it;
        }
    }
}

const std::vector<std::string>& UrlOpener::opened() { return state().opened; }

void UrlOpener::clearOpened() { state().opened.clear(); }

void UrlOpener::setSystemOpenerEnabled(bool on) { state().systemOpener = on; }

bool UrlOpener::systemOpenerEnabled() { return state().systemOpener; }

void openURLThroughBridge(const std::string& url) {
    if (auto m = JavaBridge::findStatic(kEngineActivityClass, "openURL", "(Ljava/lang/String;)V")) {
        m->callVoid(url);
    }
}

}  // namespace engine
