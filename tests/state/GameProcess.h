#pragma once
// The desktop program run by a test: started with CI set and dummy sound, its log (stderr)
// read through a pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace state_test {

// Starts the program; its stderr comes through `logFd`. -1 when it cannot be started.
inline pid_t spawnGame(const std::string& program, const std::vector<std::string>& args, int& logFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> env = {"CI=1", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("CI=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    logFd = pipeFds[0];
    return pid;
}

struct GameResult {
    int status = -1;
    std::string log;
    bool timedOut = false;
};

// Runs every command line at once and reads their logs to the end; a game still running at
// the deadline is killed.
inline std::vector<GameResult> runGames(const std::string& program, const std::vector<std::vector<std::string>>& runs,
                                        std::chrono::seconds deadline) {
    std::vector<GameResult> results(runs.size());
    std::vector<pid_t> pids(runs.size(), -1);
    std::vector<int> logs(runs.size(), -1);
    for (size_t i = 0; i < runs.size(); ++i) pids[i] = spawnGame(program, runs[i], logs[i]);
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    for (size_t open = runs.size(); open > 0;) {
        std::vector<pollfd> fds;
        for (int fd : logs) fds.push_back({fd, POLLIN, 0});
        poll(fds.data(), fds.size(), 100);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (logs[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(logs[i], buffer, sizeof buffer);
            if (n > 0) {
                results[i].log.append(buffer, static_cast<size_t>(n));
                continue;
            }
            close(logs[i]);
            logs[i] = -1;
            --open;
        }
        if (std::chrono::steady_clock::now() < giveUp) continue;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (logs[i] < 0) continue;
            results[i].timedOut = true;
            kill(pids[i], SIGKILL);
            close(logs[i]);
            logs[i] = -1;
            --open;
        }
    }
    for (size_t i = 0; i < runs.size(); ++i)
        if (pids[i] > 0) waitpid(pids[i], &results[i].status, 0);
    return results;
}

}  // namespace state_test
