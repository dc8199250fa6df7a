// Two desktop games started together on one save folder, each playing the first level to a win:
// one saves, the other tells its player that it will not, and the save ends as one game alone
// leaves it, with no write lost to a lock.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/state/GameProcess.h"
#include "tests/state/StateTestHelpers.h"

namespace {

namespace fs = std::filesystem;

const char* const kDump =
    "SELECT 'var ' || name || '=' || value FROM var UNION ALL "
    "SELECT 'level ' || id || ':' || time || ',' || score || ',' || enemy_count || ',' || enemies_killed FROM level "
    "ORDER BY 1";

std::vector<std::string> play(const std::string& userDir, const std::string& script) {
    return {"--headless", "--no-render", "--size", "480x320", "--user-dir", userDir, "--script", script};
}

}  // namespace

TEST(TwoGames, OnOneSaveFolderOneSavesAndTheOtherSaysItWillNot) {
    const std::string program = std::string(BRAMBLESHOT_BUILD_DIR) + "/host/brambleshot";
    const std::string script = std::string(BRAMBLESHOT_TEST_DATA) + "/../../host/data/play_level1.script";
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop program is not built: " << program;
    state_test::TempDir dir;
    const std::string shared = dir.file("shared") + "/", alone = dir.file("alone") + "/";

    const std::vector<state_test::GameResult> runs =
        state_test::runGames(program, {play(alone, script), play(shared, script), play(shared, script)},
                             std::chrono::seconds(120));
    int told = 0;
    const std::string box = "dialog: Saved game in use: Another game is using the saved game in " + shared +
                            ". This game will not save progress; to save, close the other game and start this one "
                            "again.";
    for (const state_test::GameResult& r : runs) {
        ASSERT_FALSE(r.timedOut) << r.log;
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.log;
        EXPECT_EQ(r.log.find("locked"), std::string::npos) << r.log;
        EXPECT_EQ(r.log.find("Progress not saved"), std::string::npos) << r.log;
        if (r.log.find(box) != std::string::npos) ++told;
    }
    EXPECT_EQ(runs[0].log.find(box), std::string::npos);
    EXPECT_EQ(told, 1);

    // Every win and every counter of the saving game, nothing of the other one.
    const std::vector<std::string> expected = state_test::RawDb(alone + "brambleshot.db").column(kDump);
    ASSERT_FALSE(expected.empty());
    // The first level won, one of its two birds destroyed.
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const std::string& row) { return row.rfind("level 1:", 0) == 0 && row.ends_with(",2,1"); }),
              1);
    EXPECT_EQ(state_test::RawDb(shared + "brambleshot.db").column(kDump), expected);
}
