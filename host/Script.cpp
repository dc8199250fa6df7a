#include "host/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace host {

namespace {

constexpr double kFramesPerSecond = 60;

// The parser tests the flags in this sequence, which fixes the argument order: a command with id
// and point reads ID X Y.
struct Grammar {
    ScriptEvent::Kind kind;
    bool id;     // takes a finger id
    bool point;  // takes X Y
    bool file;   // takes a file name
    bool level;  // takes an adventure and a level number
};

const std::map<std::string, Grammar>& grammar() {
    using K = ScriptEvent::Kind;
    static const std::map<std::string, Grammar> g = {
        {"down", {K::Down, true, true, false, false}},   {"move", {K::Move, true, true, false, false}},
        {"up", {K::Up, true, true, false, false}},       {"cancel", {K::Cancel, false, false, false, false}},
        {"tap", {K::Tap, false, true, false, false}},    {"back", {K::Back, false, false, false, false}},
        {"pause", {K::Pause, false, false, false, false}}, {"resume", {K::Resume, false, false, false, false}},
        {"yes", {K::Yes, false, false, false, false}},   {"no", {K::No, false, false, false, false}},
        {"context-lost", {K::ContextLost, false, false, false, false}},
        {"screenshot", {K::Screenshot, false, false, true, false}},
        {"level", {K::Level, false, false, false, true}},
        {"quit", {K::Quit, false, false, false, false}},
    };
    return g;
}

}  // namespace

bool Script::parse(const std::string& text, std::string& error) {
    events_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            events_.clear();
            return false;
        };
        double seconds = 0;
        std::string command;
        if (!(words >> seconds) || !std::isfinite(seconds) || seconds < 0) {
            return fail("expected a time in seconds (0 or more) first");
        }
        if (!(words >> command)) return fail("expected a command after the time");
        auto g = grammar().find(command);
        if (g == grammar().end()) return fail("unknown command \"" + command + "\"");
        ScriptEvent e;
        e.kind = g->second.kind;
        e.line = number;
        // Rounds to the nearest frame: 0.5 s gives 30, 0.01 s gives 0.6 and so 1, 0.008 s gives
        // 0.48 and so 0.
        e.frame = std::lround(seconds * kFramesPerSecond);
        if (g->second.id && (!(words >> e.id) || e.id < 0)) {
            return fail(command + " wants a finger id (0 or more)");
        }
        if (g->second.point && !(words >> e.x >> e.y)) return fail(command + " wants X Y");
        if (g->second.file && !(words >> e.file)) return fail(command + " wants a file name");
        if (g->second.level && (!(words >> e.id >> e.level) || e.id < 1 || e.level < 1)) {
            return fail(command + " wants an adventure and a level number (1 or more)");
        }
        std::string extra;
        // Words are split at blanks, so a file name with a space ends up here and is refused.
        if (words >> extra) return fail("unexpected \"" + extra + "\" after " + command);
        events_.push_back(e);
    }
    // Stability keeps file order within a frame: 1.005 s and 1 s both become frame 60, so
    // whichever line comes first is delivered first.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

bool Script::load(const std::string& path, std::string& error) {
    // Opened without waiting, so a fifo is refused rather than blocking the start, and
    // checked on the open file, so what is read is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string text;
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        error = path + " cannot be read: " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else if (st.st_size > static_cast<off_t>(kLargestScript)) {
        error = path + " is larger than 1 MB, too large for a script";
    } else {
        // The file may grow after the check: read at most one byte past the limit.
        text.resize(kLargestScript + 1);
        size_t got = 0;
        ssize_t n = 0;
        while (got < text.size() && (n = ::read(fd, text.data() + got, text.size() - got)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        if (n < 0) error = path + " cannot be read: " + std::strerror(errno);
        else if (got > kLargestScript) error = path + " is larger than 1 MB, too large for a script";
        else ok = true;
    }
    ::close(fd);
    if (!ok) return false;
    if (!parse(text, error)) {
        error = path + " " + error;
        return false;
    }
    return true;
}

// A caller that jumps ahead gets the skipped frames' events too: after take(10), take(13) returns
// those of frames 11 to 13.
std::vector<ScriptEvent> Script::take(long frame) {
    std::vector<ScriptEvent> due;
    while (next_ < events_.size() && events_[next_].frame <= frame) due.push_back(events_[next_++]);
    return due;
}

}  // namespace host
