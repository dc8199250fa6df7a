// Level numbers and adventures: the arithmetic the menus, the level, the results screen,
// the generator and the level bot all share, and the file names it gives.
#include "state/LevelPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelPathsTest, EachLevelBelongsToOneAdventure) {
    struct Case {
        int level, adventure, inAdventure;
        bool ends;
    } cases[] = {
        {0, 1, 0, false},  {1, 1, 1, false},     {29, 1, 29, false},  {30, 1, 30, true},
        {31, 2, 1, false}, {60, 2, 30, true},    {61, 3, 1, false},   {75, 3, 15, false},
        {150, 5, 30, true}, {151, 6, 1, false},  {180, 6, 30, true},  {210, 7, 30, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelpaths::adventureOf(c.level), c.adventure) << c.level;
        EXPECT_EQ(levelpaths::numberInAdventure(c.level), c.inAdventure) << c.level;
        EXPECT_EQ(levelpaths::endsAdventure(c.level), c.ends) << c.level;
    }
}

TEST(LevelPathsTest, AdventuresSpanThirtyLevelsWithoutGapOrOverlap) {
    EXPECT_EQ(levelpaths::firstLevelOf(1), 1);
    EXPECT_EQ(levelpaths::lastLevelOf(levelpaths::kAdventureCount), levelpaths::kLastLevel);
    EXPECT_EQ(levelpaths::kLastLevel, 180);
    for (int a = 1; a <= levelpaths::kAdventureCount; ++a) {
        EXPECT_EQ(levelpaths::lastLevelOf(a) - levelpaths::firstLevelOf(a) + 1, 30) << a;
        EXPECT_EQ(levelpaths::adventureOf(levelpaths::firstLevelOf(a)), a);
        EXPECT_EQ(levelpaths::adventureOf(levelpaths::lastLevelOf(a)), a);
        if (a > 1) {
            EXPECT_EQ(levelpaths::firstLevelOf(a), levelpaths::lastLevelOf(a - 1) + 1);
        }
    }
}

TEST(LevelPathsTest, ShownNumberCountsPastTheLastAdventureAsTheSecond) {
    struct Case {
        int level, adventure, shown;
    } cases[] = {
        {0, 1, 0}, {1, 1, 1}, {30, 1, 30}, {31, 2, 1}, {90, 3, 30}, {121, 5, 1},
        {180, 6, 30}, {181, 2, 151}, {200, 2, 170},
    };
    for (const Case& c : cases) {
        const levelpaths::ShownNumber n = levelpaths::shownNumber(c.level);
        EXPECT_EQ(n.adventure, c.adventure) << c.level;
        EXPECT_EQ(n.level, c.shown) << c.level;
    }
}

TEST(LevelPathsTest, PathAndFileName) {
    struct Case {
        int adventure, level;
        const char* path;
    } cases[] = {
        {1, 0, "Adventures/1/level0"},
        {3, 75, "Adventures/3/level75"},
        {6, 180, "Adventures/6/level180"},
        // The adventure is the caller's: a test level of the third adventure may be number 5.
        {3, 5, "Adventures/3/level5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelpaths::path(c.adventure, c.level), c.path);
        EXPECT_EQ(levelpaths::fileName(c.adventure, c.level), std::string(c.path) + ".xml");
    }
}

}  // namespace
