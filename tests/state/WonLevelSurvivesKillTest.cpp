// A level won and shown on the results screen is stored for good: the game, played by a
// script in the desktop program, is killed outright at several moments after the results
// screen comes up, and the next start finds the level's row.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "state/SQLiteDatabase.h"
#include "tests/state/StateTestHelpers.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The log text that marks the results screen. If the game words this line differently, no run is
// seen to reach the screen and the test fails.
const char* const kResultsShown = "rating prompt: Appirater_UserDidSignificantEvent(true)";

// The first level's script, but staying on the results screen instead of quitting.
std::string scriptThatStays(const std::string& original) {
    std::ifstream in(original);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        // The whole line is replaced, including the number in front of the word.
        if (line.find(" quit") != std::string::npos) line = "600 quit";
        out << line << "\n";
    }
    return out.str();
}

// One run of the game whose log comes through a pipe.
struct GameRun {
    std::chrono::milliseconds delay;
    std::string userDir;
    pid_t pid = -1;
    // Read end of the game's log pipe, open until the game has been killed and reaped.
    int log = -1;
    std::string logText;
    // The maximum means that the results screen has not been seen yet. The first sighting replaces
    // it, and later log lines don't move it.
    Clock::time_point killAt = Clock::time_point::max();
    int status = 0;
    bool killed = false;
};

// Starts the program with its standard output thrown away and its standard error going into a
// pipe. Returns the process id, or -1 on failure. The caller closes logFd and waits for the
// process.
pid_t spawnGame(const std::string& program, const std::vector<std::string>& args, int& logFd) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child carries out these actions in the order they were added, so the write end is copied
    // to descriptor 2 before the original is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> env = {"CI=1", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Inherited values of the two names are dropped so that each appears once. The equals sign
        // is part of the match: "CI=true" goes, "CIRCLE=x" stays.
        if (entry.rfind("CI=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(entry);
    }
    // The pointer arrays borrow from program, args and env, which outlive the spawn call, and each
    // ends with a null as posix_spawn requires.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, reading gives end of file once the game is gone, and
    // games spawned later don't inherit it.
    close(pipeFds[1]);
    logFd = pipeFds[0];
    return pid;
}

}  // namespace

// Runs five games side by side, one for each delay, kills each at its moment, then opens each
// store as the next start would.
TEST(WonLevel, SurvivesTheGameBeingKilledAtAnyMomentOnTheResultsScreen) {
    const std::string program = std::string(BRAMBLESHOT_BUILD_DIR) + "/host/brambleshot";
    const std::string original = std::string(BRAMBLESHOT_TEST_DATA) + "/../../host/data/play_level1.script";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built: " << program;
    state_test::TempDir dir;
    const std::string script = dir.write("stay.script", scriptThatStays(original));

    std::vector<GameRun> runs;
    for (int ms : {0, 1, 10, 50, 250}) {
        GameRun r;
        r.delay = std::chrono::milliseconds(ms);
        // Each game has a folder of its own, so no run can supply another's row. The slash is
        // needed because the store's file name is appended directly.
        r.userDir = dir.file("user-" + std::to_string(ms)) + "/";
        runs.push_back(r);
    }
    for (GameRun& r : runs) {
        r.pid = spawnGame(program, {"--headless", "--no-render", "--size", "480x320", "--user-dir", r.userDir,
                                    "--script", script},
                          r.log);
        ASSERT_GT(r.pid, 0);
    }

    // Read every log; kill each game its delay after its results screen showed.
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(3);
    for (size_t open = runs.size(); open > 0 && Clock::now() < giveUp;) {
        std::vector<pollfd> fds;
        // poll skips negative descriptors, so a killed run keeps its slot and fds[i] still belongs
        // to runs[i].
        for (GameRun& r : runs) fds.push_back({r.killed ? -1 : r.log, POLLIN, 0});
        // The one-millisecond limit lets the loop notice a due kill even when no game is logging.
        poll(fds.data(), fds.size(), 1);
        for (size_t i = 0; i < runs.size(); ++i) {
            GameRun& r = runs[i];
            if (r.killed) continue;
            if (fds[i].revents & (POLLIN | POLLHUP)) {
                char buffer[4096];
                const ssize_t n = read(r.log, buffer, sizeof buffer);
                if (n > 0) r.logText.append(buffer, static_cast<size_t>(n));
                // The search covers all the text so far, because the marker may be split between
                // two reads.
                if (r.killAt == Clock::time_point::max() && r.logText.find(kResultsShown) != std::string::npos)
                    r.killAt = Clock::now() + r.delay;
                // The log ended without the marker, so the game is reaped now instead of being
                // polled until the time limit. If the marker was seen, the planned moment stands.
                if (n <= 0 && r.killAt == Clock::time_point::max()) r.killAt = Clock::now();
            }
            if (Clock::now() >= r.killAt) {
                // SIGKILL can't be caught, so the game gets no chance to save on its way out. For
                // a game that has already ended, waitpid gives its own exit status, which the
                // check below tells apart.
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &r.status, 0);
                close(r.log);
                r.killed = true;
                --open;
            }
        }
    }

    engine::installDialogAndUrlHandlers();
    engine::ScriptedDialogs dialogs;
    // Set before the first store opens, so the check for requests after the loop covers all five.
    engine::Dialogs::setBackend(&dialogs);
    for (GameRun& r : runs) {
        // Runs still alive at the time limit are ended here, so that their stores are not in use
        // when opened.
        if (!r.killed) {
            kill(r.pid, SIGKILL);
            waitpid(r.pid, &r.status, 0);
            close(r.log);
        }
        SCOPED_TRACE("killed " + std::to_string(r.delay.count()) + " ms after the results screen showed");
        ASSERT_NE(r.logText.find(kResultsShown), std::string::npos) << r.logText;
        EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL) << "the game ended before it was killed";

        state_test::LogCapture quiet;
        SQLiteDatabase next;
        EXPECT_TRUE(next.InitWithPath(r.userDir + "brambleshot.db"));
        EXPECT_GE(next.GetLevelTime(1), 0);
        // The script destroys one of the first level's two birds: a bronze win.
        EXPECT_EQ(next.GetLevelStatus(1), "bronze");
        EXPECT_EQ(next.GetLastLevelCompleted(1, 30), 1);
        EXPECT_GE(next.GetVarAsInt("level1_played", 0), 1);
    }
    EXPECT_TRUE(dialogs.requests().empty());
    engine::JavaBridge::registry().clear();
    engine::Dialogs::reset();
}
