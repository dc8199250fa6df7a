// The pause menu: what it stops and shows, what closing it stores, the back key, leaving
// for the level menu, the restart and the pinch-zoom switch.
#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "frontend/MenuScene.h"
#include "level/LevelHudTags.h"
#include "tests/level/PlayExtrasTestSupport.h"

namespace level_test {
namespace {

using engine::TouchPhase;

class PauseMenuTest : public PlayExtrasTest {
protected:
    static constexpr int kHudButtons[] = {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu,
                                          kTagWeaponMenu, kTagWeapon1, kTagShieldMenu, kTagShieldSprite,
                                          kTagShieldCount, kTagShieldBubble, kTagThrowsBubble, kTagThrowsLabel};
    static constexpr int kSliderNodes[] = {kTagZoomValue, kTagZoomCaption, kTagZoomFrame, kTagZoomBar,
                                           kTagZoomKnob, kTagMusicFrame, kTagMusicBar, kTagMusicKnob,
                                           kTagSoundFrame, kTagSoundBar, kTagSoundKnob, kTagMusicCaption,
                                           kTagSoundCaption, kTagMusicValue, kTagSoundValue, kTagPinchMenu};

    void tapPauseButton() { headless().tap(458, 22); }
    // The pause row's first item, "resume.png" (three 30-point items, 50 apart, centred at 240).
    void tapResume() { headless().tap(160, 35); }
    // Has an effect only while the menu is open.
    void tapSwitch() { headless().tap(300, 135); }
};

TEST_F(PauseMenuTest, OpeningStopsTheLevelAndShowsTheMenu) {
    GameData.MusicOn = true;
    LevelScene* level = playable();
    auto& music = engine::AudioEngine::instance();
    ASSERT_TRUE(music.isMusicPlaying());
    step(5);
    const double clock = level->elapsed;
    const float fallingY = level->squirrel->body->GetPosition().y;

    tapPauseButton();
    ASSERT_TRUE(level->paused);
    EXPECT_TRUE(headless().director().isPaused());
    auto* dimmer = dynamic_cast<engine::ColorLayer*>(hud(kTagDimmer));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->zOrder(), 1000);
    EXPECT_EQ(dimmer->opacity(), 230);
    EXPECT_FLOAT_EQ(dimmer->contentSize().width, 2 * GameData.LevelWidth);
    EXPECT_FLOAT_EQ(dimmer->contentSize().height, GameData.LevelHeight);
    for (int tag : kHudButtons) EXPECT_FALSE(shown(tag)) << tag;
    for (int tag : kSliderNodes) EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_TRUE(shown(kTagPauseRow));
    EXPECT_EQ(hud(kTagPauseRow)->zOrder(), 1001);
    EXPECT_FALSE(music.isMusicPlaying());
    EXPECT_TRUE(music.backend().isMusicPaused());

    step(30);
    EXPECT_EQ(level->elapsed, clock);
    EXPECT_EQ(level->squirrel->body->GetPosition().y, fallingY);

    tapResume();
    EXPECT_FALSE(level->paused);
    EXPECT_FALSE(headless().director().isPaused());
    EXPECT_EQ(hud(kTagDimmer), nullptr);
    EXPECT_FALSE(shown(kTagPauseRow));
    for (int tag : kSliderNodes) EXPECT_FALSE(shown(tag)) << tag;
    for (int tag : kHudButtons) EXPECT_TRUE(shown(tag)) << tag;
    EXPECT_TRUE(music.isMusicPlaying());
    step(5);
    EXPECT_GT(level->elapsed, clock);
    EXPECT_LT(level->squirrel->body->GetPosition().y, fallingY);
}

TEST_F(PauseMenuTest, ClosingStoresZoomAndVolumes) {
    GameData.Database->SetVarAsFloat("scale", 0.8f);
    LevelScene* level = playable();
    EXPECT_FLOAT_EQ(level->scale(), 0.8f);
    EXPECT_EQ(storedFloat("music_volume"), -1);

    level->togglePause();
    EXPECT_EQ(text(kTagZoomValue), "80%");
    level->togglePause();
    EXPECT_FLOAT_EQ(storedFloat("scale"), 0.8f);
    EXPECT_FLOAT_EQ(storedFloat("music_volume"), 0.5f);
    EXPECT_FLOAT_EQ(storedFloat("soundfx_volume"), 0.7f);

    level->togglePause();
    GameData.MusicVolume = 0.2f;
    level->setScale(0.9f);
    level->togglePause();
    EXPECT_FLOAT_EQ(storedFloat("scale"), 0.9f);
    EXPECT_FLOAT_EQ(storedFloat("music_volume"), 0.2f);
}

TEST_F(PauseMenuTest, ClosingShowsThePictureOfTheWeaponChosenBefore) {
    const std::pair<int, int> cases[] = {
        {eWeaponSingle, kTagWeapon1}, {eWeaponDouble, kTagWeapon2}, {eWeaponBomb, kTagWeapon3}, {777, -1}};
    LevelScene* level = playable();
    for (auto [weapon, picture] : cases) {
        SCOPED_TRACE(weapon);
        GameData.Weapon = weapon;
        level->togglePause();
        level->togglePause();
        for (int tag : {kTagWeapon1, kTagWeapon2, kTagWeapon3}) EXPECT_EQ(shown(tag), tag == picture) << tag;
        for (int tag : {kTagWeapon1, kTagWeapon2, kTagWeapon3}) hud(tag)->setVisible(false);
    }
}

TEST_F(PauseMenuTest, BackKeyOpensTheMenuThenLeavesForTheLevelMenu) {
    LevelScene* level = playable();
    headless().backKey();
    ASSERT_TRUE(level->paused);
    ASSERT_NE(hud(kTagDimmer), nullptr);

    headless().backKey();
    EXPECT_FALSE(headless().director().isPaused());
    headless().runFor(1);
    EXPECT_NE(headless().runningScene(), level->parent());
    EXPECT_EQ(engine::test::findFirst(headless().runningScene(),
                                      [](engine::Node* n) { return dynamic_cast<LevelScene*>(n) != nullptr; }),
              nullptr);
    EXPECT_NE(engine::test::findFirst(headless().runningScene(),
                                      [](engine::Node* n) { return dynamic_cast<MenuScene*>(n) != nullptr; }),
              nullptr);
    // Leaving is not a resume: nothing is stored.
    EXPECT_EQ(storedFloat("scale"), -1);
    EXPECT_EQ(storedFloat("music_volume"), -1);
}

TEST_F(PauseMenuTest, LeavingWithSoundOnStopsTheMusic) {
    // This flag decides whether leaving stops the music; the next test leaves it off and expects
    // no stop call.
    GameData.SoundOn = true;
    LevelScene* level = playable();
    level->togglePause();
    level->onMenu(nullptr);
    EXPECT_EQ(audio()->callsOf("stopMusic").size(), 1u);
}

TEST_F(PauseMenuTest, LeavingWithSoundOffKeepsTheMusic) {
    LevelScene* level = playable();
    level->togglePause();
    level->onMenu(nullptr);
    EXPECT_EQ(audio()->callsOf("stopMusic").size(), 0u);
}

TEST_F(PauseMenuTest, AfterTheEndThePauseButtonDoesNothingAndTheBackKeyLeaves) {
    LevelScene* level = playable();
    step();
    GameData.LevelEnding = true;
    step();
    ASSERT_TRUE(level->levelEnded);
    ASSERT_TRUE(level->paused);
    // The won level waits 0.75 s before its results screen.
    ASSERT_GT(level->numberOfRunningActions(), 0u);

    level->onPause(nullptr);
    level->togglePause();
    EXPECT_TRUE(level->paused);
    EXPECT_EQ(hud(kTagDimmer), nullptr);
    EXPECT_FALSE(headless().director().isPaused());

    headless().backKey();
    // The delayed switch must not follow the level menu's.
    EXPECT_EQ(level->numberOfRunningActions(), 0u);
    for (engine::Node* child : level->children()) EXPECT_EQ(child->numberOfRunningActions(), 0u);
    ASSERT_NE(headless().director().pendingScene(), nullptr);
    headless().runFor(2);
    EXPECT_EQ(headless().director().pendingScene(), nullptr);
}

TEST_F(PauseMenuTest, RestartRebuildsTheLevelWithoutStoring) {
    LevelScene* level = playable();
    level->togglePause();
    GameData.MusicVolume = 0.1f;
    // Third item of the row: 30 points of width plus a gap of 50 put the centres 80 apart, at 160,
    // 240 and 320.
    headless().tap(240 + 80, 35);
    EXPECT_FALSE(headless().director().isPaused());
    headless().runFor(1);
    auto* fresh = dynamic_cast<LevelScene*>(headless().runningScene()->childByTag(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, level);
    EXPECT_FALSE(fresh->paused);
    // The changed volume lives on in memory only; the store still has no entry.
    EXPECT_EQ(storedFloat("music_volume"), -1);
    EXPECT_FLOAT_EQ(GameData.MusicVolume, 0.1f);
}

TEST_F(PauseMenuTest, PinchZoomSwitchTogglesAndStoresEachTap) {
    LevelScene* level = playable();
    engine::Node* mark = engine::test::findByTagPath(level->parent(), {716, 717, 718});
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(labelText(mark), "");
    EXPECT_FALSE(mark->isVisible());

    // Hidden with the menu closed: a tap there reaches no switch.
    tapSwitch();
    EXPECT_FALSE(GameData.PinchZoom);

    level->togglePause();
    EXPECT_TRUE(mark->isVisible());
    tapSwitch();
    EXPECT_TRUE(GameData.PinchZoom);
    EXPECT_EQ(labelText(mark), "X");
    EXPECT_EQ(storedBool("pinch_zoom"), 1);
    tapSwitch();
    EXPECT_FALSE(GameData.PinchZoom);
    EXPECT_EQ(labelText(mark), "");
    EXPECT_EQ(storedBool("pinch_zoom"), 0);

    level->togglePause();
    EXPECT_FALSE(hud(kTagPinchMenu)->isVisible());
    for (engine::Node* child : hud(kTagPinchMenu)->childByTag(kTagPinchItem)->children())
        EXPECT_FALSE(child->isVisible());
}

TEST_F(PauseMenuTest, SwitchShowsTheStoredStateAtBuild) {
    // Set after the fixture's reset to false and before the build, which writes the mark.
    GameData.PinchZoom = true;
    LevelScene* level = playable();
    EXPECT_EQ(labelText(engine::test::findByTagPath(level->parent(), {716, 717, 718})), "X");
}

}  // namespace
}  // namespace level_test
