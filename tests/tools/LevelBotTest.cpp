// The level bot on the generated levels: the tutorial, the first five levels and the first
// and last level of every adventure are won by touches alone, the first five losing at most
// one heart, and the store's row for the level says so, read straight from the store's file.
#include "tools/levelbot/BotSession.h"

#include "engine/Actions.h"
#include "entities/Squirrel.h"
#include "tools/levelbot/LevelBot.h"
#include "tools/levelbot/LevelRoute.h"

#include <sqlite3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = BRAMBLESHOT_ASSETS_DIR;
const std::string kRoutes = BRAMBLESHOT_LEVEL_ROUTES;

struct LevelRow {
    bool found = false;
    int time = -1, enemyCount = -1, enemiesKilled = -1;
};

LevelRow storedRow(const std::string& db, int level)
{
    LevelRow row;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT time, enemy_count, enemies_killed FROM level WHERE id = ?", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_bind_int(stmt, 1, level) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            row.found = true;
            row.time = sqlite3_column_int(stmt, 0);
            row.enemyCount = sqlite3_column_int(stmt, 1);
            row.enemiesKilled = sqlite3_column_int(stmt, 2);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return row;
}

class LevelBotWins : public ::testing::TestWithParam<int> {};

TEST_P(LevelBotWins, ByTouchesAloneAndTheStoreKeepsTheResult)
{
    const int number = GetParam();
    std::ifstream in(fs::path(kRoutes) / route::routeFileName(number));
    if (!in || !fs::exists(kAssets + "/Adventures/1/level0.xml"))
        GTEST_SKIP() << "no generated levels and routes in " << kAssets << " and " << kRoutes;
    std::stringstream text;
    text << in.rdbuf();
    route::LevelRoute r;
    std::string error;
    ASSERT_TRUE(route::parseRoute(text.str(), r, error)) << error;
    ASSERT_EQ(r.level, number);

    engine::test::TempDir user("levelbot");
    levelbot::LevelResult result;
    {
        levelbot::BotSession session(kAssets, user.path(), 20261227);
        // A few aims anew for missed throws, as a check of the replays, not as many as a full run.
        levelbot::BotOptions options;
        options.aimReplays = 4;
        result = levelbot::LevelBot(session, r, options).play();
    }
    ASSERT_TRUE(result.won) << levelbot::formatResult(result);
    EXPECT_EQ(result.keys, result.keysTotal);
    if (number >= 1) {
        EXPECT_GE(result.enemies, number <= 2 ? 2 : 1) << "an enemy for the player";
    }
    if (number >= 1 && number <= 5) {
        EXPECT_LE(result.heartsLost, 1) << "the first levels are gentle: " << levelbot::formatResult(result);
    }

    const LevelRow row = storedRow(user.path() + "/brambleshot.db", number);
    ASSERT_TRUE(row.found) << "no level row for " << number;
    EXPECT_EQ(row.enemyCount, result.enemies);
    EXPECT_EQ(row.enemiesKilled, result.killed);
    // The stored time is the level's own clock, whole seconds of the winning play-through.
    EXPECT_NEAR(row.time, result.frames / 60.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(TutorialFirstLevelsAndEachAdventuresEnds, LevelBotWins,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 30, 31, 60, 61, 90, 91, 120, 121, 150, 151, 180),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// Hearts lost count every sting of a play-through, also when a nest's eggs give them back,
// and a new start counts afresh.
TEST(BotSession, CountsTheHeartsTheSquirrelLoses)
{
    if (!fs::exists(kAssets + "/Adventures/1/level5.xml"))
        GTEST_SKIP() << "no generated levels in " << kAssets;
    engine::test::TempDir user("levelbot");
    levelbot::BotSession session(kAssets, user.path(), 20261227);
    ASSERT_TRUE(session.start(5));
    Squirrel* squirrel = session.squirrel();
    ASSERT_NE(squirrel, nullptr);
    session.step(5);
    EXPECT_EQ(session.heartsLost(), 0);
    // Hurt in the middle of a frame, as a sting is; a nest's eggs; hurt again once the squirrel
    // can be hurt again.
    squirrel->runAction(engine::Sequence::create(
        engine::Call::create(squirrel, &Squirrel::checkAttackTime), engine::Delay::create(0.5f),
        engine::Call::create(squirrel, [squirrel] { squirrel->health = 3; }), engine::Delay::create(3.5f),
        engine::Call::create(squirrel, &Squirrel::checkAttackTime)));
    session.step(2);
    EXPECT_EQ(squirrel->health, 2);
    EXPECT_EQ(session.heartsLost(), 1);
    session.step(60 * 5);
    EXPECT_EQ(squirrel->health, 2);
    EXPECT_EQ(session.heartsLost(), 2);
    ASSERT_TRUE(session.start(5));
    EXPECT_EQ(session.heartsLost(), 0);
}

// Route files: the text the generator writes reads back as the same route, and broken text
// names its line.
TEST(LevelRoute, ReadsBackWhatItWrites)
{
    route::LevelRoute r;
    r.level = 12;
    r.surfaces = {{0, 0, 1600, 44}, {3, 420.5, 620, 210}};
    r.stops = {{3, 500, route::Purpose::Key}, {0, 900, route::Purpose::Pass}, {3, 610, route::Purpose::Golden}};
    route::LevelRoute back;
    std::string error;
    ASSERT_TRUE(route::parseRoute(route::formatRoute(r), back, error)) << error;
    EXPECT_EQ(back.level, 12);
    ASSERT_EQ(back.surfaces.size(), 2u);
    EXPECT_DOUBLE_EQ(back.surfaces[1].x1, 420.5);
    ASSERT_EQ(back.stops.size(), 3u);
    EXPECT_EQ(back.stops[0].purpose, route::Purpose::Key);
    EXPECT_EQ(back.stops[1].purpose, route::Purpose::Pass);
    EXPECT_EQ(back.stops[2].purpose, route::Purpose::Golden);
    EXPECT_DOUBLE_EQ(back.stops[2].x, 610);
}

TEST(LevelRoute, BrokenTextNamesItsLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"level 3\nsurface 0 0 100 44\nstop 1 50\n", "line 3: stop on unknown surface 1"},
        {"level 3\nsurface 0 100 0 44\nstop 0 50\n", "line 2"},
        {"level 3\nsurface 0 0 100 44\nsurface 0 0 100 44\nstop 0 5\n", "line 3: surface 0 given twice"},
        {"level 3\nsurface 0 0 100 44\nstop 0 50 treasure\n", "unknown stop purpose"},
        {"level 3\nsurface 0 0 100 44\n", "no stops"},
        {"surface 0 0 100 44\nstop 0 50\n", "no level record"},
        {"level 3\nwalk 0 5\n", "line 2: unknown record"},
    };
    for (const auto& [text, message] : cases) {
        route::LevelRoute r;
        std::string error;
        EXPECT_FALSE(route::parseRoute(text, r, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
