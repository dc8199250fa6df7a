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
#include "tests/state/GameProcess.h"
#include "tests/state/StateTestHelpers.h"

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

}  // namespace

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
        r.userDir = dir.file("user-" + std::to_string(ms)) + "/";
        runs.push_back(r);
    }
    for (GameRun& r : runs) {
        r.pid = state_test::spawnGame(program, {"--headless", "--no-render", "--size", "480x320", "--user-dir", r.userDir,
                                    "--script", script},
                          r.log);
        ASSERT_GT(r.pid, 0);
    }

    // Read every log; kill each game its delay after its results screen showed.
    const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(3);
    for (size_t open = runs.size(); open > 0 && Clock::now() < giveUp;) {
        std::vector<pollfd> fds;
        for (GameRun& r : runs) fds.push_back({r.killed ? -1 : r.log, POLLIN, 0});
        poll(fds.data(), fds.size(), 1);
        for (size_t i = 0; i < runs.size(); ++i) {
            GameRun& r = runs[i];
            if (r.killed) continue;
            if (fds[i].revents & (POLLIN | POLLHUP)) {
                char buffer[4096];
                const ssize_t n = read(r.log, buffer, sizeof buffer);
                if (n > 0) r.logText.append(buffer, static_cast<size_t>(n));
                if (r.killAt == Clock::time_point::max() && r.logText.find(kResultsShown) != std::string::npos)
                    r.killAt = Clock::now() + r.delay;
                if (n <= 0 && r.killAt == Clock::time_point::max()) r.killAt = Clock::now();
            }
            if (Clock::now() >= r.killAt) {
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
    engine::Dialogs::setBackend(&dialogs);
    for (GameRun& r : runs) {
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
