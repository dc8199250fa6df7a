// The end of a level: the stored result, the lifetime counters, gold finishes and shields,
// the next screen, and nothing stored twice.
#include "engine/AudioEngine.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/String.h"
#include "engine/Transition.h"
#include "entities/Bird.h"
#include "entities/HiveSprite.h"
#include "level/LevelHudTags.h"
#include "screens/AwardScene.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// Fixture for level endings. A test sets GameData.LevelEnding, steps one frame and reads what
// reached the database. The achievement list is taken away for the time of the test, so a win
// leads to the award path only where a test builds its own list with easyAchievement().
class LevelEndTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        savedAchievements_ = GameData.Achievements;
        GameData.Achievements = nullptr;
    }
    void TearDown() override {
        // A list made by easyAchievement() was retained there, so it is released here, before the
        // saved pointer overwrites the only pointer to it. It is null when the test built none.
        if (GameData.Achievements) GameData.Achievements->release();
        GameData.Achievements = savedAchievements_;
        // These counters are global, and a value left here would decide whether a later test's
        // finish counts as gold.
        GameData.Score = 0;
        GameData.EnemyCount = 0;
        GameData.EnemiesKilled = 0;
        LevelTest::TearDown();
    }

    // The number goes both into the level text and into the file name. The stored results are
    // later looked up by it, as in "WHERE id = 5". The squirrel is needed for step() to advance
    // the level.
    LevelScene* playableLevel(int number = 5) {
        LevelScene* level = startLevelText(levelXml("", number), string_format("Adventures/3/level%d", number));
        addSquirrel(3, 10);
        return level;
    }

    // An achievement list with one entry that any new total reaches.
    void easyAchievement(const char* name) {
        auto* entry = engine::Dictionary::create();
        // The thresholds are stored as text. A total of 3, as the tests use, is past Bronze at 1
        // but short of Silver at 5.
        entry->setObject(engine::String::create("1"), "Bronze");
        entry->setObject(engine::String::create("5"), "Silver");
        entry->setObject(engine::String::create("9"), "Gold");
        if (!GameData.Achievements) {
            GameData.Achievements = engine::Dictionary::create();
            // This reference belongs to the fixture and is given back in TearDown. Further calls
            // add their entry to the same list.
            GameData.Achievements->retain();
        }
        GameData.Achievements->setObject(entry, name);
    }

    // Activates the first item of the menu directly, without a touch. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    void tapHud(int menuTag) {
        auto* menu = dynamic_cast<engine::Menu*>(hud(menuTag));
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->children().empty());
        static_cast<engine::MenuItem*>(menu->children()[0])->activate();
    }

    engine::Dictionary* savedAchievements_ = nullptr;
};

TEST_F(LevelEndTest, WinningStoresTheResultOnce) {
    GameData.Database->SetVarAsInt("shields", 4);
    LevelScene* level = playableLevel();
    step(30);
    level->acornsCollectedTotal = 17;
    level->keysCollectedTotal = 3;
    level->eggsCollectedTotal = 2;
    level->birdsDestroyedTotal = 5;
    level->spidersDestroyedTotal = 6;
    level->hivesDestroyedTotal = 1;
    GameData.Score = 250;
    GameData.EnemyCount = 4;
    GameData.EnemiesKilled = 4;
    GameData.LevelEnding = true;
    step(1);
    EXPECT_TRUE(level->levelEnded);
    EXPECT_TRUE(level->paused);

    EXPECT_EQ(storedInt("SELECT score FROM level WHERE id = 5"), 250);
    EXPECT_EQ(storedInt("SELECT enemy_count FROM level WHERE id = 5"), 4);
    EXPECT_EQ(storedInt("SELECT enemies_killed FROM level WHERE id = 5"), 4);
    EXPECT_EQ(storedInt("SELECT time FROM level WHERE id = 5"), 0);
    EXPECT_EQ(storedVar("acorns_collected"), 17);
    EXPECT_EQ(storedVar("keys_collected"), 3);
    EXPECT_EQ(storedVar("eggs_collected"), 2);
    EXPECT_EQ(storedVar("birds_destroyed"), 5);
    EXPECT_EQ(storedVar("spiders_destroyed"), 6);
    EXPECT_EQ(storedVar("hives_destroyed"), 1);
    EXPECT_EQ(storedVar("got_gold"), 1);

    // Taps on the pause, map and shield buttons and more frames change nothing stored.
    GameData.Score = 999;
    tapHud(kTagPauseMenu);
    tapHud(kTagMapMenu);
    tapHud(kTagShieldMenu);
    tapHud(kTagShieldMenu);
    step(5);
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(storedVar("got_gold"), 1);
    EXPECT_EQ(storedVar("shields"), 4);
    EXPECT_EQ(storedInt("SELECT score FROM level WHERE id = 5"), 250);

    // After 0.75 s and the fade the level is gone.
    headless().runFor(0.75f + 0.6f);
    engine::Scene* running = engine::Director::instance().runningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->childByTag(1), nullptr);
}

TEST_F(LevelEndTest, DeadSquirrelOrMissingGoldenAcornEndsNothing) {
    LevelScene* level = playableLevel();
    step(60);
    EXPECT_FALSE(level->levelEnded);
    // With LevelEnding set, only the squirrel's missing health keeps the level from ending.
    level->squirrel->health = 0;
    GameData.LevelEnding = true;
    step(1);
    EXPECT_FALSE(level->levelEnded);
    // The -1 passed in is the value expected when nothing was stored. It can't be mistaken for a
    // real score of 0.
    EXPECT_EQ(storedInt("SELECT score FROM level WHERE id = 5", -1), -1);
    EXPECT_EQ(storedVar("got_gold"), -1);
}

TEST_F(LevelEndTest, EnemiesLeftIsNoGoldFinish) {
    playableLevel();
    // Two of three enemies killed: the result is stored all the same, but got_gold stays unset.
    GameData.EnemyCount = 3;
    GameData.EnemiesKilled = 2;
    GameData.LevelEnding = true;
    step(1);
    EXPECT_EQ(storedInt("SELECT enemies_killed FROM level WHERE id = 5"), 2);
    EXPECT_EQ(storedVar("got_gold"), -1);
}

// The 10th gold finish and every 20th give a shield.
TEST_F(LevelEndTest, GoldFinishShields) {
    // 10 gives a shield but 30 does not, so the rule is not "every 10th": 10 is a single exception
    // beside the multiples of 20. The neighbours 9, 11 and 19 guard the edges.
    const std::pair<int, int> cases[] = {{1, 0}, {9, 0}, {10, 1}, {11, 0}, {19, 0},
                                         {20, 1}, {30, 0}, {40, 1}, {60, 1}};
    for (auto [g, shields] : cases) {
        SCOPED_TRACE(g);
        // One less than the case, since this finish adds one: for 20 the stored 19 becomes 20 and
        // the shields go from 0 to 1. The level has no enemies, and 0 killed of 0 counts as gold.
        GameData.Database->SetVarAsInt("got_gold", g - 1);
        GameData.Database->SetVarAsInt("shields", 0);
        playableLevel();
        GameData.LevelEnding = true;
        step(1);
        EXPECT_EQ(storedVar("got_gold"), g);
        EXPECT_EQ(storedVar("shields"), shields);
        // Cleared before the director drops its scenes, so that level_ does not point to a level
        // that is gone. Each round then starts from a fresh level.
        level_ = nullptr;
        engine::Director::instance().reset();
        GameData.LevelEnding = false;
    }
}

TEST_F(LevelEndTest, NewAchievementsShowAtOnce) {
    easyAchievement("Winter Planner");
    LevelScene* level = playableLevel();
    level->acornsCollectedTotal = 3;
    GameData.LevelEnding = true;
    step(1);
    // The switch goes to the achievements screen, which lists the new ones.
    engine::Scene* next = engine::Director::instance().pendingScene();
    // The fade may still be waiting to be switched in or may already be running, so both places
    // are tried.
    if (!next) next = engine::Director::instance().runningScene();
    auto* fade = dynamic_cast<engine::TransitionFade*>(next);
    ASSERT_NE(fade, nullptr);
    ASSERT_FALSE(fade->incomingScene()->children().empty());
    auto* awards = dynamic_cast<AwardScene*>(fade->incomingScene()->children().front());
    ASSERT_NE(awards, nullptr);
    EXPECT_TRUE(awards->showingNew);
    // No 0.75 s wait: the switch is already on its way.
    EXPECT_EQ(level->numberOfRunningActions(), 0u);
    headless().runFor(0.6f);
    EXPECT_EQ(engine::Director::instance().runningScene()->childByTag(1), nullptr);
}

TEST_F(LevelEndTest, TutorialChainsToLevelOneAndForgetsNewAchievements) {
    easyAchievement("Winter Planner");
    GameData.CurrentLevel = 0;
    // Written before the tutorial ends, because the ending loads this file as the next level.
    writeLevel("Adventures/3/level1", levelXml("", 1));
    LevelScene* level = playableLevel(0);
    level->acornsCollectedTotal = 3;
    GameData.LevelEnding = true;
    step(1);
    EXPECT_EQ(GameData.CurrentLevel, 1);
    // The total of 3 would earn an achievement, but the tutorial drops it, so the switch leads to
    // level 1 and not to the award screen.
    EXPECT_FALSE(GameData.HasNewAchievements());
    // Counted once the next level is started, before its fade has finished.
    EXPECT_EQ(storedVar("level1_played"), 1);
    headless().runFor(0.6f);
    auto* next = dynamic_cast<LevelScene*>(engine::Director::instance().runningScene()->childByTag(1));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->levelName, "Adventures/3/level1");
}

TEST_F(LevelEndTest, LevelWithoutGoldenAcornOrKeysPlaysOn) {
    LevelScene* level = startLevelText(levelXml(
        "<squirrel x=\"100\" y=\"60\"/><branch x=\"300\" y=\"200\" image=\"branch.png\" flipX=\"false\"/>"
        "<block x=\"20\" y=\"-6\" width=\"82\" height=\"4\" angle=\"0\" tag=\"2\"/>"));
    // The text has a squirrel of its own, and this adds one only if the reader placed none.
    // Without a squirrel the frames below would not run, and the test would prove nothing.
    if (!level->squirrel) addSquirrel(3, 10);
    step(240);
    EXPECT_FALSE(level->levelEnded);
    // Finding 0 of 0 keys must not count as having finished the level.
    EXPECT_EQ(level->keysTotal, 0);
    EXPECT_EQ(storedVar("got_gold"), -1);
}

TEST_F(LevelEndTest, EndSilencesBirdsAndCalmsHives) {
    GameData.SoundOn = true;
    // The files hold just four letters. The test asks only whether an effect counts as playing,
    // not how it sounds.
    assets_.write("Audio/bird.wav", "RIFF");
    assets_.write("Audio/buzz.wav", "RIFF");
    LevelScene* level = playableLevel();
    auto& audio = engine::AudioEngine::instance();
    auto* bird = new Bird();
    bird->init();
    bird->autorelease();
    bird->setTag(eTagBird);
    bird->provoked = true;
    bird->soundId = audio.playEffect("Audio/bird.wav", true);
    level->addChild(bird, 53);
    // A static body with an empty mask: it touches nothing, so only the level's end can change the
    // bird's state. The hive gets the same.
    addBox(bird, b2_staticBody, 5, 8, 0.3f, 0.3f, eCategoryEnemy, 0);
    auto* hive = new HiveSprite();
    hive->init();
    hive->autorelease();
    hive->setTag(eTagBeehive);
    hive->angerTimer = 3;
    hive->buzzSoundId = audio.playEffect("Audio/buzz.wav", true);
    level->addChild(hive, 50);
    addBox(hive, b2_staticBody, 9, 8, 0.3f, 0.3f, eCategoryEnemy, 0);
    // Without this check, a sound that never started would pass as silenced below.
    ASSERT_TRUE(audio.isEffectPlaying(bird->soundId));

    GameData.LevelEnding = true;
    step(1);
    ASSERT_TRUE(level->levelEnded);
    EXPECT_FALSE(bird->provoked);
    EXPECT_FALSE(audio.isEffectPlaying(bird->soundId));
    EXPECT_FLOAT_EQ(hive->angerTimer, 0);
    EXPECT_FALSE(audio.isEffectPlaying(hive->buzzSoundId));
}

}  // namespace
}  // namespace level_test
