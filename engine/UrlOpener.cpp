/*
 * Keeps a record of requested links and starts an external program for the permitted ones. open()
 * stores the URL, collects earlier children, then spawns a new child and adds it to the list that
 * reapChildren() later polls. Start errors and bad endings both go through failed(), which logs
 * and then calls the handler. The lists, the switch and the handler live in one static UrlState
 * with no lock, so callers must not use them concurrently.
 */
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

struct Child {
    pid_t pid;
    std::string url;
};

struct UrlState {
    std::vector<std::string> opened;
    std::vector<Child> children;
    bool systemOpener = false;
    std::string program = "xdg-open";
    UrlOpener::FailureHandler onFailure;
};

UrlState& state() {
    static UrlState s;
    return s;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() > n && strncasecmp(s.c_str(), prefix, n) == 0;
}

void failed(const std::string& url, const std::string& why) {
    log("url: %s: %s", url.c_str(), why.c_str());
    if (state().onFailure) state().onFailure(url, why);
}

}  // namespace

bool UrlOpener::isOpenableScheme(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
           startsWithNoCase(url, "mailto:");
}

std::vector<std::string> UrlOpener::openerArgv(const std::string& url) { return {state().program, url}; }

void UrlOpener::open(const std::string& url) {
    UrlState& s = state();
    // Recorded before the checks, so refused and disabled links appear in the list too.
    s.opened.push_back(url);
    reapChildren();
    if (!s.systemOpener || !isOpenableScheme(url)) return;

    std::vector<std::string> args = openerArgv(url);
    std::vector<char*> argv;
    // argv holds pointers into args, so args must stay alive and unchanged until the spawn call
    // returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself rather than setting errno, hence strerror(rc).
    if (rc != 0) {
        failed(url, std::string("cannot start ") + argv[0] + " (" + std::strerror(rc) + ")");
        return;
    }
    s.children.push_back({pid, url});
}

void UrlOpener::reapChildren() {
    auto& kids = state().children;
    struct Failure {
        std::string url, why;
    };
    std::vector<Failure> failures;
    for (auto it = kids.begin(); it != kids.end();) {
        int status = 0;
        const pid_t r = waitpid(it->pid, &status, WNOHANG);
        if (r == 0) {
            ++it;
            continue;
        }
        const std::string& program = state().program;
        if (r == it->pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            failures.push_back({it->url, program + " ended with status " + std::to_string(WEXITSTATUS(status))});
        } else if (r == it->pid && WIFSIGNALED(status)) {
            failures.push_back({it->url, program + " was stopped by signal " + std::to_string(WTERMSIG(status))});
        }
        // Reached on -1 from waitpid as well: a child that can no longer be waited for is dropped
        // without a report.
        it = kids.erase(it);
    }
    // Reported after the list is settled: a handler may open another link.
    for (const Failure& f : failures) failed(f.url, f.why);
}

void UrlOpener::setOpenerProgram(const std::string& program) { state().program = program; }

void UrlOpener::setFailureHandler(FailureHandler handler) { state().onFailure = std::move(handler); }

size_t UrlOpener::running() { return state().children.size(); }

const std::vector<std::string>& UrlOpener::opened() { return state().opened; }

void UrlOpener::clearOpened() { state().opened.clear(); }

void UrlOpener::setSystemOpenerEnabled(bool on) { state().systemOpener = on; }

bool UrlOpener::systemOpenerEnabled() { return state().systemOpener; }

// Does nothing when the method is not found. The descriptor means one String argument and no
// result.
void openURLThroughBridge(const std::string& url) {
    if (auto m = JavaBridge::findStatic(kEngineActivityClass, "openURL", "(Ljava/lang/String;)V")) {
        m->callVoid(url);
    }
}

}  // namespace engine
