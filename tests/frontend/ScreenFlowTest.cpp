// The game's way from start-up through the loading and title screens to the menus, into a
// level, to its results and back to the menus, driven by frames and taps only.
#include "engine/AudioEngine.h"
#include "frontend/LevelCompletedScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/MenuScene.h"
#include "frontend/ScreenKit.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/SplashScene.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelNextScreen.h"
#include "level/LevelScene.h"
#include "state/AppDelegate.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontend_test::FrontendTest;
using frontend_test::kFrame;

namespace {

class ScreenFlowTest : public FrontendTest {
protected:
    // Frames with the wall clock running along, until the screen of type T runs on its own.
    template <typename T>
    T* waitFor(float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            clock.advance(kFrame);
            step();
            if (T* screen = runningScreen<T>()) return screen;
        }
        return nullptr;
    }
    LevelScene* runningLevel() {
        engine::Scene* running = engine::Director::instance().runningScene();
        return running ? dynamic_cast<LevelScene*>(running->childByTag(1)) : nullptr;
    }
    engine::Menu* buttonRowOf(engine::Node* screen, const std::string& firstPicture) {
        for (auto* menu : engine::test::findAllOfType<engine::Menu>(screen)) {
            if (menu->children().empty()) continue;
            auto* first = dynamic_cast<engine::SpriteMenuItem*>(menu->children().front());
            auto* sprite = first ? dynamic_cast<engine::Sprite*>(first->normalImage()) : nullptr;
            if (sprite && frontend_test::endsWith(sprite->textureName(), firstPicture)) return menu;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(ScreenFlowTest, FromStartUpToALevelAndBack) {
    GameData.Database->SetVarAsInt("level1_played", 1);
    GameData.Database->SetLevelData(1, 40, 0, 100, 2, 2);
    engine::Director::instance().run(firstScene());
    ASSERT_NE(runningScreen<LoadingScene>(), nullptr);

    ASSERT_NE(waitFor<SplashScene>(4), nullptr);
    WorldMenuScene* adventures = waitFor<WorldMenuScene>(5);
    ASSERT_NE(adventures, nullptr);
    EXPECT_EQ(engine::AudioEngine::instance().recorder()->musicTrack(), "Audio/Comedic Juggernaut.mp3");

    // The first sign opens the first adventure's level menu.
    tapNode(adventures->worldGrid->innerMenu->childByTag(1));
    MenuScene* levels = waitFor<MenuScene>(1);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(GameData.CurrentWorld, 1);
    EXPECT_TRUE(frontend_test::hasLabel(levels, "Adventure 1"));

    // Level 2 is open after level 1: it starts the play screen.
    tapNode(levels->levelGrid->innerMenu->childByTag(2));
    for (int i = 0; i < 40 && !runningLevel(); ++i) step();
    LevelScene* level = runningLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Adventures/1/level2");
    EXPECT_EQ(GameData.CurrentLevel, 2);
    headless().runFor(1);

    // A won level leads to the results screen, whose next button plays level 3.
    GameData.EnemyCount = 4;
    GameData.EnemiesKilled = 4;
    GameData.NextLevel = 3;
    switchToScene(levelCompletedScreen());
    LevelCompletedScene* results = waitFor<LevelCompletedScene>(1);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(frontend_test::hasLabel(results, "Level 1.2 Completed"));
    engine::Menu* row = buttonRowOf(results, "reload.png");
    ASSERT_NE(row, nullptr);
    tapNode(row->children()[2]);
    for (int i = 0; i < 40 && (!runningLevel() || runningLevel() == level); ++i) step();
    ASSERT_NE(runningLevel(), nullptr);
    EXPECT_EQ(runningLevel()->levelName, "Adventures/1/level3");

    // Back out: results, the level menu, the adventure menu.
    switchToScene(LevelCompletedScene::scene());
    results = waitFor<LevelCompletedScene>(1);
    ASSERT_NE(results, nullptr);
    tapNode(buttonRowOf(results, "reload.png")->children()[1]);
    levels = waitFor<MenuScene>(1);
    ASSERT_NE(levels, nullptr);
    tapNode(buttonRowOf(levels, "backArrow.png")->children()[0]);
    adventures = waitFor<WorldMenuScene>(1);
    ASSERT_NE(adventures, nullptr);
    EXPECT_EQ(adventures->worldGrid->currentPage, 0);
}

TEST_F(ScreenFlowTest, TapsDuringAFadeReachNeitherScreen) {
    WorldMenuScene* adventures = runScreen<WorldMenuScene>(WorldMenuScene::scene());
    step();
    engine::Node* first = adventures->worldGrid->innerMenu->childByTag(1);
    tapNode(first);
    step();
    // The fade runs: a second tap on the old screen starts no other switch.
    engine::Scene* requested = requestedScene();
    tapNode(first);
    step();
    EXPECT_EQ(requestedScene(), requested);
    EXPECT_EQ(GameData.CurrentWorld, 1);
    finishSwitch();
    EXPECT_NE(runningScreen<MenuScene>(), nullptr);
}
