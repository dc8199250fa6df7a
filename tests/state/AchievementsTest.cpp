#include <gtest/gtest.h>

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/FileUtils.h"
#include "engine/String.h"
#include "state/GameData.h"
#include "tests/state/StateTestHelpers.h"

using state_test::TempDir;

namespace {

class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset root must be set before initGameData, which loads the achievements from there.
        engine::FileUtils::instance().setAssetRoot(BRAMBLESHOT_TEST_DATA);
        ASSERT_TRUE(data.Database->InitWithPath(dir.file("brambleshot.db")));
        data.initGameData();
    }
    void TearDown() override {
        engine::FileUtils::instance().resetAssetRoot();
        engine::AutoreleasePool::instance().drain();
    }
    // Tells three states apart: "1" for a level just reached, "0" for a check without one, and
    // "absent" for an entry that was never checked or does not exist.
    std::string mark(const std::string& name) {
        engine::Dictionary* entry = data.GetAchievementObject(name);
        return entry && entry->objectForKey("AtNewLevel") ? entry->valueForKey("AtNewLevel")->str() : "absent";
    }

    // Members are destroyed in reverse order, so data, which holds the open database, goes before
    // the folder.
    TempDir dir;
    state_test::LocalGameData data;
};

}  // namespace

TEST_F(AchievementsTest, ThresholdsCrossedByTheNewTotal) {
    struct Case {
        // A level counts as crossed when the stored value lies below a threshold and the new total
        // reaches it. The thresholds here are 10, 50 and 100: 9 to 10 crosses one, 10 to 49 none,
        // and 9 to 120 several with a single true result.
        int stored, newTotal;
        bool crossed;
    } cases[] = {
        {9, 10, true}, {9, 9, false}, {9, 120, true}, {10, 10, false}, {10, 49, false},
        {10, 50, true}, {99, 100, true}, {100, 500, false}, {0, 0, false}, {0, 10, true},
    };
    for (const Case& c : cases) {
        data.Database->SetVarAsInt("acorns_collected", c.stored);
        EXPECT_EQ(data.CheckAchievementForNewLevel("Winter Planner", c.newTotal), c.crossed)
            << c.stored << " -> " << c.newTotal;
        // The mark is rewritten by every check of a known name, so the "1" of one case does not
        // last into the next.
        EXPECT_EQ(mark("Winter Planner"), c.crossed ? "1" : "0");
    }
}

TEST_F(AchievementsTest, ProgressSumsTheFieldsOrUsesTheGoldCount) {
    // The three fields add up to 10 + 5 + 4 = 19. A total of 20 then crosses a threshold, while 19
    // does not; checking stores no progress, so both calls start from 19.
    data.Database->SetVarAsInt("birds_destroyed", 10);
    data.Database->SetVarAsInt("spiders_destroyed", 5);
    data.Database->SetVarAsInt("hives_destroyed", 4);
    EXPECT_FALSE(data.CheckAchievementForNewLevel("Enemy Eliminator", 19));
    EXPECT_TRUE(data.CheckAchievementForNewLevel("Enemy Eliminator", 20));

    // Its fields name the acorn counter, but only "got_gold" counts.
    data.Database->SetVarAsInt("acorns_collected", 0);
    data.Database->SetVarAsInt("got_gold", 4);
    EXPECT_FALSE(data.CheckAchievementForNewLevel("Damaging Defense", 4));
    EXPECT_TRUE(data.CheckAchievementForNewLevel("Damaging Defense", 5));

    // Without fields the previous progress is 0.
    data.Database->SetVarAsInt("keys_collected", 50);
    EXPECT_TRUE(data.CheckAchievementForNewLevel("Lock Picker", 3));
}

TEST_F(AchievementsTest, UnknownNameChangesNothing) {
    data.CheckAchievementForNewLevel("Winter Planner", 10);
    // The lookup of an unknown name must neither touch the marks of other entries nor add an entry
    // of its own.
    EXPECT_FALSE(data.CheckAchievementForNewLevel("Nest Nabber", 1000));
    EXPECT_EQ(mark("Winter Planner"), "1");
    EXPECT_EQ(mark("Bird Basher"), "absent");
    EXPECT_EQ(data.GetAchievementObject("Nest Nabber"), nullptr);
}

TEST_F(AchievementsTest, UpdatesCheckBeforeTheyAddTheLevelsCount) {
    data.Database->SetVarAsInt("acorns_collected", 9);
    data.UpdateAcornCount(1);
    EXPECT_EQ(data.Database->GetVarAsInt("acorns_collected", 0), 10);
    EXPECT_EQ(mark("Winter Planner"), "1");
    data.UpdateAcornCount(1);
    EXPECT_EQ(mark("Winter Planner"), "0");
    EXPECT_EQ(data.Database->GetVarAsInt("acorns_collected", 0), 11);

    data.UpdateBirdCount(5);
    EXPECT_EQ(mark("Bird Basher"), "1");
    EXPECT_EQ(data.Database->GetVarAsInt("birds_destroyed", 0), 5);

    // Counters without an achievement entry are still stored.
    data.UpdateEggCount(3);
    data.UpdateSpiderCount(4);
    data.UpdateHiveCount(2);
    data.UpdateKeyCount(1);
    EXPECT_EQ(data.Database->GetVarAsInt("eggs_collected", 0), 3);
    EXPECT_EQ(data.Database->GetVarAsInt("spiders_destroyed", 0), 4);
    EXPECT_EQ(data.Database->GetVarAsInt("hives_destroyed", 0), 2);
    EXPECT_EQ(data.Database->GetVarAsInt("keys_collected", 0), 1);
}

// Two games that ran one after the other on one save: the second read its totals before the
// first stored its level, and still both levels count.
TEST_F(AchievementsTest, ALevelAddsToWhatIsStoredWhenItEnds) {
    data.Database->SetVarAsInt("keys_collected", 2);
    const int readAtLevelStart = data.Database->GetVarAsInt("keys_collected", 0);
    {
        SQLiteDatabase other;
        ASSERT_TRUE(other.InitWithPath(dir.file("brambleshot.db")));
        other.AddToVarAsInt("keys_collected", 1);
    }
    data.UpdateKeyCount((readAtLevelStart + 1) - readAtLevelStart);
    EXPECT_EQ(data.Database->GetVarAsInt("keys_collected", 0), 4);
}

TEST_F(AchievementsTest, TheLevelCountIsCheckedOnTopOfTheStoredFields) {
    data.Database->SetVarAsInt("birds_destroyed", 10);
    data.Database->SetVarAsInt("spiders_destroyed", 5);
    data.Database->SetVarAsInt("hives_destroyed", 4);
    EXPECT_FALSE(data.CheckAchievementForLevelCount("Enemy Eliminator", 0));
    EXPECT_TRUE(data.CheckAchievementForLevelCount("Enemy Eliminator", 1));
}

TEST_F(AchievementsTest, NewMarksAreFoundAndCleared) {
    EXPECT_FALSE(data.HasNewAchievements());
    data.UpdateBirdCount(1);
    EXPECT_FALSE(data.HasNewAchievements());
    data.UpdateBirdCount(4);
    EXPECT_TRUE(data.HasNewAchievements());
    data.ResetAchievements();
    EXPECT_FALSE(data.HasNewAchievements());
    EXPECT_EQ(mark("Bird Basher"), "0");
    // Entries never checked get no mark from the reset.
    EXPECT_EQ(mark("Lock Picker"), "absent");
}

TEST_F(AchievementsTest, KeysInFileOrder) {
    engine::Array* keys = data.GetAchievementKeys();
    ASSERT_NE(keys, nullptr);
    std::vector<std::string> names;
    // The cast is unchecked, so it relies on the array holding nothing but engine strings.
    for (engine::Ref* key : *keys) names.push_back(static_cast<engine::String*>(key)->str());
    EXPECT_EQ(names, (std::vector<std::string>{"Winter Planner", "Enemy Eliminator", "Damaging Defense",
                                               "Lock Picker", "Bird Basher"}));
    EXPECT_EQ(data.GetAchievementObject("Winter Planner")->valueForKey("ID")->intValue(), 1);
}

TEST_F(AchievementsTest, MissingPlistMeansNoAchievements) {
    TempDir emptyAssets;
    engine::FileUtils::instance().setAssetRoot(emptyAssets.path());
    state_test::LogCapture log;
    // Second call after the one in SetUp: the filled dictionary is replaced by an empty one and
    // not by null, so later lookups need no special case. Counters are still stored.
    data.initGameData();
    ASSERT_NE(data.Achievements, nullptr);
    EXPECT_EQ(data.Achievements->count(), 0u);
    EXPECT_TRUE(log.contains("plist: cannot read"));
    EXPECT_FALSE(data.CheckAchievementForNewLevel("Winter Planner", 1000));
    data.UpdateAcornCount(1000);
    EXPECT_EQ(data.Database->GetVarAsInt("acorns_collected", 0), 1000);
    EXPECT_FALSE(data.HasNewAchievements());
    EXPECT_EQ(data.GetAchievementKeys()->count(), 0u);
}
