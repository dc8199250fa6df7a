// levelbot [--assets DIR] [--routes DIR] [--jobs N] [--no-throws] [--verbose] (--all | LEVEL...)
// (--jobs: levels played at once, each in a process of its own; half the processors by default)
// Plays generated levels through the real game by touches alone and prints one line per
// level (won or not, keys, enemies destroyed of all, hearts lost, frames), then with --all the
// summary "won N/181, all enemies in M, hearts lost H (at most K in a level)". Exit status 0
// only when every level played was won.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/levelbot/BotSession.h"
#include "tools/levelbot/LevelBot.h"
#include "tools/levelbot/LevelRoute.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 181;
constexpr uint32_t kSeed = 20261227;

int usage()
{
    std::fprintf(stderr, "usage: levelbot [--assets DIR] [--routes DIR] [--jobs N] [--no-throws] [--verbose] (--all | LEVEL...)\n");
    return 2;
}

struct Setup {
    std::string assets = BRAMBLESHOT_DEFAULT_ASSETS;
    std::string routes = BRAMBLESHOT_LEVEL_ROUTES;
    bool throws = true;
    bool verbose = false;
};

// Plays one level in this process; the result line carries "won" or "NOT won".
levelbot::LevelResult playLevel(const Setup& setup, int level)
{
    levelbot::LevelResult failed;
    failed.level = level;
    std::ifstream in(fs::path(setup.routes) / route::routeFileName(level));
    if (!in) {
        failed.note = "no route file in " + setup.routes;
        return failed;
    }
    std::stringstream text;
    text << in.rdbuf();
    route::LevelRoute r;
    std::string error;
    if (!route::parseRoute(text.str(), r, error) || r.level != level) {
        failed.note = "route file: " + (error.empty() ? std::string("wrong level") : error);
        return failed;
    }
    std::string dir = (fs::temp_directory_path() / ("levelbot-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    levelbot::LevelResult result;
    {
        levelbot::BotSession session(setup.assets, dir, kSeed);
        levelbot::BotOptions options;
        options.throwAtEnemies = setup.throws;
        options.verbose = setup.verbose;
        result = levelbot::LevelBot(session, r, options).play();
        if (setup.verbose)
            std::fprintf(stderr, "level %d: %d play-throughs, %ld frames in all\n", level, result.attempts, result.simulated);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}

// Each level in a process of its own (the game is one per process), `jobs` at a time.
std::vector<std::string> playAll(const Setup& setup, const std::vector<int>& levels, int jobs)
{
    std::vector<std::string> lines(levels.size());
    std::map<pid_t, std::pair<size_t, int>> running;  // pid -> (index, read end)
    size_t next = 0;
    auto collect = [&] {
        int status = 0;
        pid_t pid = wait(&status);
        auto it = running.find(pid);
        if (it == running.end())
            return;
        std::string text;
        char buf[512];
        ssize_t n;
        while ((n = read(it->second.second, buf, sizeof buf)) > 0)
            text.append(buf, size_t(n));
        close(it->second.second);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines[it->second.first] = text.empty() ? "level " + std::to_string(levels[it->second.first]) + ": NOT won (the bot stopped)" : text;
        running.erase(it);
    };
    while (next < levels.size() || !running.empty()) {
        if (next < levels.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0)
                break;
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string line = levelbot::formatResult(playLevel(setup, levels[next])) + "\n";
                ssize_t ignored = write(fds[1], line.data(), line.size());
                (void)ignored;
                close(fds[1]);
                _exit(0);
            }
            close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        } else {
            collect();
        }
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    std::vector<int> levels;
    bool all = false;
    // Half the machine by default: it is shared.
    int jobs = std::max(1, int(std::thread::hardware_concurrency()) / 2);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--assets" || arg == "--routes" || arg == "--jobs") {
            const char* v = value();
            if (!v)
                return usage();
            if (arg == "--assets")
                setup.assets = v;
            else if (arg == "--routes")
                setup.routes = v;
            else
                jobs = std::max(1, std::atoi(v));
        } else if (arg == "--all") {
            all = true;
        } else if (arg == "--no-throws") {
            setup.throws = false;
        } else if (arg == "--verbose") {
            setup.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            char* end = nullptr;
            long n = std::strtol(arg.c_str(), &end, 10);
            if (end == arg.c_str() || *end != '\0' || n < 0 || n >= kLevels)
                return usage();
            levels.push_back(int(n));
        }
    }
    if (all)
        for (int n = 0; n < kLevels; ++n)
            levels.push_back(n);
    if (levels.empty())
        return usage();

    const auto began = std::chrono::steady_clock::now();
    std::vector<std::string> lines;
    if (levels.size() == 1 && jobs == 1)
        lines.push_back(levelbot::formatResult(playLevel(setup, levels.front())));
    else
        lines = playAll(setup, levels, jobs);
    int won = 0, clean = 0, hearts = 0, mostHearts = 0;
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
        const bool w = line.find(": won,") != std::string::npos;
        won += w;
        // "enemies d/E": every enemy destroyed.
        size_t at = line.find("enemies ");
        int d = -1, e = -2;
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "enemies %d/%d", &d, &e) == 2 && w && d == e)
            ++clean;
        int h = 0;
        at = line.find("hearts lost ");
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "hearts lost %d", &h) == 1) {
            hearts += h;
            mostHearts = std::max(mostHearts, h);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (all || levels.size() > 1)
        std::printf("won %d/%zu, all enemies in %d, hearts lost %d (at most %d in a level)\nwall time %.0f s\n", won,
                    lines.size(), clean, hearts, mostHearts, seconds);
    return won == int(lines.size()) ? 0 : 1;
}
