// The results screen: its texts, medal and next-medal hint for a table of counts, the title's
// level number, the three buttons, the music, the rewards moment and the rating event.
#include "engine/AudioEngine.h"
#include "frontend/LevelCompletedScene.h"
#include "frontend/MenuScene.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelScene.h"
#include "state/LevelPaths.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontend_test::FrontendTest;

namespace {

// The results screen takes its input from GameData: the counts, the adventure, the level and the
// sound settings. A test sets what it needs first and then calls showResults, which fills in the
// counts.
class ResultsScreenTest : public FrontendTest {
protected:
    // The Director is reset first, so the method can be called several times in one test and each
    // call gives a new screen. Adventure and level are left as they are and must be set beforehand
    // when they matter.
    LevelCompletedScene* showResults(int killed, int count) {
        engine::Director::instance().reset();
        GameData.EnemiesKilled = killed;
        GameData.EnemyCount = count;
        return runScreen<LevelCompletedScene>(LevelCompletedScene::scene());
    }
    // Searches everything below root and not just its direct children, and compares the end of the
    // texture name, so the folder of a picture does not matter.
    size_t spritesShowing(engine::Node* root, const std::string& picture) {
        size_t n = 0;
        for (auto* sprite : engine::test::findAllOfType<engine::Sprite>(root))
            if (frontend_test::endsWith(sprite->textureName(), picture)) ++n;
        return n;
    }
    engine::RecordingAudioBackend& audio() { return *engine::AudioEngine::instance().recorder(); }
};

}  // namespace

TEST_F(ResultsScreenTest, TextsMedalAndHintForTheCounts) {
    struct Case {
        int killed, count;
        const char* medal;  // "" when no acorn is shown
        const char* achieved;
        // The hint names the best medal that the asked number would bring. With 0 of 1 or 1 of 2
        // the next enemy is also the last one, so it says Gold and skips the medals between. It is
        // empty once gold is reached.
        const char* hint;
    } cases[] = {
        {5, 5, "gold", "Gold Acorn achieved!", ""},
        {0, 0, "gold", "Gold Acorn achieved!", ""},
        {2, 10, "", "", "Destroy 3 enemies for Bronze."},
        {3, 10, "bronze", "Bronze Acorn achieved!", "Destroy 6 enemies for Silver."},
        {5, 10, "bronze", "Bronze Acorn achieved!", "Destroy 6 enemies for Silver."},
        {6, 10, "silver", "Silver Acorn achieved!", "Destroy 10 enemies for Gold."},
        {7, 10, "silver", "Silver Acorn achieved!", "Destroy 10 enemies for Gold."},
        {0, 1, "", "", "Destroy 1 enemy for Gold."},
        {1, 2, "bronze", "Bronze Acorn achieved!", "Destroy 2 enemies for Gold."},
        // 15 of 25 already give silver, so the hint asks for 15, not 16.
        {14, 25, "bronze", "Bronze Acorn achieved!", "Destroy 15 enemies for Silver."},
        {7, 25, "", "", "Destroy 8 enemies for Bronze."},
        {0, 3, "", "", "Destroy 1 enemy for Bronze."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.killed << " of " << c.count);
        LevelCompletedScene* results = showResults(c.killed, c.count);
        ASSERT_NE(results, nullptr);
        std::string counts = string_format("%d of %d enemies destroyed.", c.killed, c.count);
        // Two labels for one text: it is drawn as a black copy and a coloured one, as the title's
        // test below shows in detail.
        EXPECT_EQ(frontend_test::labelsWith(results, counts).size(), 2u);

        // Held as a std::string so that medal == m in the loop compares the text and not two
        // pointers.
        std::string medal = c.medal;
        // When nothing was achieved the expected count is 0, so the screen must leave the label
        // out and not add one with an empty text. The hint is treated the same way.
        EXPECT_EQ(frontend_test::labelsWith(results, c.achieved).size(), *c.achieved ? 2u : 0u);
        // All three pictures are counted in every case, so an acorn of the wrong colour fails as
        // surely as a missing one.
        for (const char* m : {"gold", "silver", "bronze"})
            EXPECT_EQ(spritesShowing(results, string_format("acorn_%s.png", m)), medal == m ? 2u : 0u) << m;
        // The backing and the sparkles come with the acorn only.
        EXPECT_EQ(spritesShowing(results, "pop.png"), medal.empty() ? 0u : 2u);
        EXPECT_EQ(spritesShowing(results, "sparkle.png"), medal.empty() ? 0u : 3u);

        EXPECT_EQ(frontend_test::labelsWith(results, c.hint).size(), *c.hint ? 2u : 0u);
        EXPECT_EQ(LevelCompletedScene::nextMedalHint(c.killed, c.count), c.hint);
        // Title (2), counts (2), achieved and hint (2 each when shown).
        EXPECT_EQ(frontend_test::labelTexts(results).size(), 4u + (*c.achieved ? 2 : 0) + (*c.hint ? 2 : 0));
    }
}

TEST_F(ResultsScreenTest, MedalBoundsAreInclusiveInSinglePrecision) {
    // Exactly 0.3 gives bronze (3 of 10) and exactly 0.6 silver (3 of 5, 15 of 25), while gold
    // needs every enemy, so 9 of 10 stays silver. 0 of 0 counts as gold here, unlike on the level
    // menu, which shows a plain acorn for it. "normal" is the result below bronze, where the
    // screen shows no acorn.
    struct Case {
        int killed, count;
        const char* medal;
    } cases[] = {
        {10, 10, "gold"}, {0, 0, "gold"},    {9, 10, "silver"}, {6, 10, "silver"}, {3, 5, "silver"},
        {5, 10, "bronze"}, {3, 10, "bronze"}, {2, 10, "normal"}, {0, 7, "normal"}, {15, 25, "silver"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelCompletedScene::levelMedal(c.killed, c.count), c.medal) << c.killed << "/" << c.count;
}

TEST_F(ResultsScreenTest, TitleNamesTheLevelWithinItsAdventure) {
    struct Case {
        int level, shown;
    } cases[] = {{1, 1}, {30, 30}, {31, 1}, {75, 15}, {90, 30}, {121, 1}, {180, 30}, {181, 151}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(levelpaths::shownNumber(c.level).level, c.shown) << c.level;

    GameData.CurrentWorld = 3;
    GameData.CurrentLevel = 75;
    LevelCompletedScene* results = showResults(1, 1);
    auto titles = frontend_test::labelsWith(results, "Level 3.15 Completed");
    ASSERT_EQ(titles.size(), 2u);
    // The black copy first, 2 points right and down.
    EXPECT_EQ(titles[0]->color(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(titles[0]->position(), engine::Vec2(242, 278));
    EXPECT_EQ(titles[1]->position(), engine::Vec2(240, 280));
}

TEST_F(ResultsScreenTest, PlaysItsOwnMusicAndReportsTheMoment) {
    struct Case {
        // The two switches are set opposite to each other, so a screen that mixed them up would
        // fail in both cases.
        bool rewards, musicOn;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rewards " << c.rewards << ", music " << c.musicOn);
        // A different tune is started first, so that finding kResultsMusic afterwards proves the
        // screen changed the track.
        engine::AudioEngine::instance().playMusic("Audio/FluffingADuck.mp3");
        GameData.KiipEnabled = c.rewards;
        GameData.MusicOn = c.musicOn;
        GameData.MusicVolume = 0.7f;
        // Clears the calls of the previous case, since the counts below are exact.
        engine::JavaBridge::clearRecord();
        showResults(3, 4);
        EXPECT_EQ(audio().musicTrack(), LevelCompletedScene::kResultsMusic);
        EXPECT_TRUE(audio().musicLoops());
        // Music that is switched off is not left out: the track is started and loops as usual, but
        // at volume 0.
        EXPECT_FLOAT_EQ(audio().musicVolume(), c.musicOn ? 0.7f : 0);
        auto moments = engine::JavaBridge::callsTo("kiipSaveMoment");
        ASSERT_EQ(moments.size(), c.rewards ? 1u : 0u);
        if (c.rewards) {
            EXPECT_EQ(moments[0].args, engine::JavaArgs{engine::JavaValue("Playing Brambleshot")});
        }
        auto events = engine::JavaBridge::callsTo("Appirater_UserDidSignificantEvent");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].args, engine::JavaArgs{engine::JavaValue(true)});
    }
}

TEST_F(ResultsScreenTest, NextOpensTheFollowingLevelOrTheNextAdventure) {
    struct Case {
        const char* what;
        int world, level, next;
        // After level 60 the adventure moves on to 3 while the level number stays at 60, since no
        // new level has been chosen yet. Grid pages count from 0, so page 2 is the sign of
        // adventure 3.
        int newWorld, newLevel, gridPage;
        const char* levelPath;  // null: the adventure menu
    } cases[] = {
        {"any level but the last", 1, 4, 5, 1, 5, 0, "Adventures/1/level5"},
        {"the next-level number is not used", 1, 4, 17, 1, 5, 0, "Adventures/1/level5"},
        {"the last level of adventure 2", 2, 60, -1, 3, 60, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData.CurrentWorld = c.world;
        GameData.CurrentLevel = c.level;
        GameData.NextLevel = c.next;
        // Set to 0 for each case, so the 2 expected after the last level can only come from
        // onNext, and the other cases show that the page is left alone.
        GameData.MenuGridStartPage = 0;
        LevelCompletedScene* results = showResults(1, 1);
        results->onNext(nullptr);
        EXPECT_EQ(GameData.CurrentWorld, c.newWorld);
        EXPECT_EQ(GameData.CurrentLevel, c.newLevel);
        EXPECT_EQ(GameData.MenuGridStartPage, c.gridPage);
        if (c.levelPath) {
            auto* level = dynamic_cast<LevelScene*>(requestedScene()->childByTag(1));
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->levelName, c.levelPath);
        } else {
            auto* menu = requestedScreen<WorldMenuScene>();
            ASSERT_NE(menu, nullptr);
            // The results tune stopped, so the adventure menu started its own.
            EXPECT_FALSE(audio().callsOf("stopMusic").empty());
            EXPECT_EQ(audio().musicTrack(), "Audio/Comedic Juggernaut.mp3");
            EXPECT_EQ(menu->worldGrid->currentPage, 2);
        }
    }
}

TEST_F(ResultsScreenTest, ReplayAndMenuButtons) {
    GameData.CurrentWorld = 2;
    GameData.CurrentLevel = 33;
    LevelCompletedScene* results = showResults(1, 1);
    step();
    auto menus = engine::test::findAllOfType<engine::Menu>(results);
    // The buttons are known by their place in the only menu: 0 plays the level again, 1 opens the
    // level menu and 2 goes on.
    ASSERT_EQ(menus.size(), 1u);
    auto buttons = menus[0]->children();
    ASSERT_EQ(buttons.size(), 3u);
    auto* next = static_cast<engine::SpriteMenuItem*>(buttons[2]);
    // The next button is the back arrow mirrored. Both pictures need the flip, or the arrow would
    // point the other way while it is pressed.
    EXPECT_TRUE(next->normalImage()->isFlipX());
    EXPECT_TRUE(next->selectedImage()->isFlipX());
    EXPECT_TRUE(frontend_test::endsWith(static_cast<engine::Sprite*>(next->normalImage())->textureName(), "backArrow.png"));

    tapNode(buttons[0]);
    auto* level = dynamic_cast<LevelScene*>(requestedScene()->childByTag(1));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Adventures/2/level33");

    // The replay tap has already asked for a switch, so the menu button is tried on a new screen.
    // The menus found earlier belong to the old one, which is why they are searched again below.
    results = showResults(1, 1);
    step();
    ASSERT_TRUE(audio().isMusicPlaying());
    tapNode(engine::test::findAllOfType<engine::Menu>(results)[0]->children()[1]);
    EXPECT_NE(requestedScreen<MenuScene>(), nullptr);
    // The level menu started the menu tune after the results music was stopped.
    EXPECT_EQ(audio().musicTrack(), "Audio/Comedic Juggernaut.mp3");
}
