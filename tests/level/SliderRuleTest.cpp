// The pause menu's sliders: the hit rectangle, the value rule with its snap to the top,
// what each slider changes, and that only the open menu lets touches reach them.
#include <cmath>

#include "tests/level/PlayExtrasTestSupport.h"

namespace level_test {
namespace {

using engine::TouchPhase;

// On the 480 x 320 window with "slider.png" 200 x 10: every hit rectangle is 180 x 40;
// zoom centred at (360, 210), music at (120, 210), sound at (120, 120).
struct DragCase {
    float x, y;
    bool moves;
    float value;  // on the slider's own scale
    const char* label;
};

class SliderRuleTest : public PlayExtrasTest {
protected:
    void drag(float x, float y) {
        headless().touches(TouchPhase::Began, {{0, x, y}});
        headless().touches(TouchPhase::Ended, {{0, x, y}});
    }
    void touchSlidersAndExpectNothing(LevelScene* level);
};

TEST_F(SliderRuleTest, ZoomValueOverTouchPositions) {
    // Below 768 pixels high the zoom runs from 0.7 to 1.
    const DragCase cases[] = {
        {270, 210, true, 0.7f, nullptr},     // left end of the hit rectangle
        {363, 210, true, 0.855f, "85%"},
        {303, 229, true, 0.755f, "75%"},     // 1.5 picture heights above the track
        {303, 191, true, 0.755f, "75%"},     // and below it
        {417, 210, true, 0.945f, "94%"},     // 0.055 from the top: no snap
        {420.5f, 210, true, 1.0f, "100%"},   // within 0.05 of the top: snaps
        {449.9f, 210, true, 1.0f, "100%"},   // right edge, still inside
        {269, 210, false, 0, nullptr},       // the outer 5 % of the track
        {450, 210, false, 0, nullptr},
        {360, 231, false, 0, nullptr},       // too far above
        {360, 189, false, 0, nullptr},
    };
    LevelScene* level = playable();
    level->togglePause();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        level->setScale(0.9f);
        const float knobX = hud(kTagZoomKnob)->position().x;
        const std::string label = text(kTagZoomValue);
        drag(c.x, c.y);
        if (!c.moves) {
            EXPECT_FLOAT_EQ(level->scale(), 0.9f);
            EXPECT_EQ(hud(kTagZoomKnob)->position().x, knobX);
            EXPECT_EQ(text(kTagZoomValue), label);
            continue;
        }
        EXPECT_NEAR(level->scale(), c.value, 1e-5);
        EXPECT_EQ(hud(kTagZoomKnob)->position().x, c.x);
        EXPECT_FLOAT_EQ(hud(kTagZoomKnob)->position().y, 210);
        if (c.label) {
            EXPECT_EQ(text(kTagZoomValue), c.label);
        }
    }
}

TEST_F(SliderRuleTest, ZoomRunsFromHalfOnTallWindows) {
    engine::View::shared().setFrameSize(1024, 768);
    LevelScene* level = playable(3000, 1500);
    level->togglePause();
    // Centre (768, 434), hit rectangle 180 wide from x 678.
    drag(678, 434);
    EXPECT_FLOAT_EQ(level->scale(), 0.5f);
    EXPECT_EQ(text(kTagZoomValue), "50%");
    drag(768, 434);
    EXPECT_FLOAT_EQ(level->scale(), 0.75f);
}

TEST_F(SliderRuleTest, VolumesOverTouchPositions) {
    const DragCase cases[] = {
        {30, 0, true, 0, "0"},
        {120, 0, true, 5, "5"},
        {201, 0, true, 9.5f, "9"},
        {209, 0, true, 179.0f / 180 * 10, "9"},  // 9.94: below the snap
        {209.5f, 0, true, 10, "10"},              // 9.97: snaps to exactly 10
        {29, 0, false, 0, nullptr},
        {210, 0, false, 0, nullptr},
    };
    struct Slider {
        float y;
        int knob, label;
        float* volume;
    };
    const Slider sliders[] = {{210, 708, 714, &GameData.MusicVolume}, {120, 711, 715, &GameData.SoundFxVolume}};
    LevelScene* level = playable();
    level->togglePause();
    for (const Slider& s : sliders) {
        for (const DragCase& c : cases) {
            SCOPED_TRACE(testing::Message() << s.knob << " at " << c.x);
            *s.volume = 0.33f;
            const std::string label = text(s.label);
            drag(c.x, s.y);
            if (!c.moves) {
                EXPECT_FLOAT_EQ(*s.volume, 0.33f);
                EXPECT_EQ(text(s.label), label);
                continue;
            }
            EXPECT_NEAR(*s.volume, c.value / 10, 1e-6);
            EXPECT_EQ(hud(s.knob)->position().x, c.x);
            EXPECT_EQ(text(s.label), c.label);
        }
    }
    // Upper edge: 1.0 exactly at the top snap.
    drag(209.5f, 210);
    EXPECT_EQ(GameData.MusicVolume, 1.0f);
}

TEST_F(SliderRuleTest, KnobsStartAtTheStoredValues) {
    GameData.Database->SetVarAsFloat("scale", 0.85f);
    GameData.MusicVolume = 0.25f;
    GameData.SoundFxVolume = 1.0f;
    playable();
    EXPECT_NEAR(hud(kTagZoomKnob)->position().x, 270 + 0.5f * 180, 1e-3);
    EXPECT_NEAR(hud(kTagMusicKnob)->position().x, 30 + 0.25f * 180, 1e-3);
    EXPECT_NEAR(hud(kTagSoundKnob)->position().x, 30 + 180, 1e-3);
    EXPECT_EQ(text(kTagZoomValue), "85%");
    EXPECT_EQ(text(kTagMusicValue), "2");
    EXPECT_EQ(text(kTagSoundValue), "10");
    for (int tag = 701; tag <= 715; ++tag) {
        EXPECT_FALSE(shown(tag)) << tag;
        EXPECT_EQ(hud(tag)->zOrder(), 1001) << tag;
    }
}

TEST_F(SliderRuleTest, OpeningPlacesTheZoomKnobAtTheCurrentScale) {
    LevelScene* level = playable();
    level->setScale(0.775f);
    level->togglePause();
    EXPECT_NEAR(hud(kTagZoomKnob)->position().x, 270 + 0.25f * 180, 1e-3);
    EXPECT_EQ(text(kTagZoomValue), "77%");
}

TEST_F(SliderRuleTest, MusicSliderSwitchesMusicOnAndPlaysIt) {
    LevelScene* level = playable();
    ASSERT_FALSE(GameData.MusicOn);
    level->togglePause();
    drag(120, 210);
    EXPECT_TRUE(GameData.MusicOn);
    EXPECT_EQ(storedBool("music_on"), 1);
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().musicVolume(), 0.5f);
    // Music "music_volume" waits for the resume button.
    EXPECT_EQ(storedFloat("music_volume"), -1);
    level->togglePause();
    EXPECT_TRUE(engine::AudioEngine::instance().isMusicPlaying());
    EXPECT_FLOAT_EQ(storedFloat("music_volume"), 0.5f);
}

TEST_F(SliderRuleTest, SoundSliderSwitchesEffectsOn) {
    LevelScene* level = playable();
    level->togglePause();
    drag(60, 120);
    EXPECT_TRUE(GameData.SoundOn);
    EXPECT_EQ(storedBool("sound_on"), 1);
    EXPECT_EQ(storedBool("music_on"), -1);
}

// A paused level without its menu (the end of a won level, a level that failed to load)
// leaves the hidden sliders alone and never switches sound on.
void SliderRuleTest::touchSlidersAndExpectNothing(LevelScene* level) {
    const float k = level->scale();
    for (auto [x, y] : {std::pair{120.f, 210.f}, {120.f, 120.f}, {360.f, 210.f}}) {
        headless().touches(TouchPhase::Began, {{0, x, y}});
        headless().touches(TouchPhase::Moved, {{0, x + 5, y}});
        headless().touches(TouchPhase::Ended, {{0, x + 5, y}});
    }
    EXPECT_FALSE(GameData.MusicOn);
    EXPECT_FALSE(GameData.SoundOn);
    EXPECT_EQ(storedBool("music_on"), -1);
    EXPECT_EQ(storedBool("sound_on"), -1);
    EXPECT_FLOAT_EQ(GameData.MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(level->scale(), k);
}

TEST_F(SliderRuleTest, TouchesAfterTheEndNeverReachTheSliders) {
    LevelScene* level = playable();
    GameData.LevelEnding = true;
    step();
    ASSERT_TRUE(level->levelEnded);
    touchSlidersAndExpectNothing(level);
}

TEST_F(SliderRuleTest, TouchesOfAPausedLevelWithoutItsMenuNeverReachTheSliders) {
    LevelScene* level = playable();
    level->paused = true;
    touchSlidersAndExpectNothing(level);
    // The same touches with the menu open do reach them.
    level->paused = false;
    level->togglePause();
    headless().touches(TouchPhase::Began, {{0, 120, 210}});
    EXPECT_TRUE(GameData.MusicOn);
}

}  // namespace
}  // namespace level_test
