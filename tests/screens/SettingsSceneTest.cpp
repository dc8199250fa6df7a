// The settings screen: sky backdrop, switches, rewards switch, the reset and unlock questions,
// the sliders, and the character choice.
#include <functional>

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/View.h"
#include "frontend/WorldMenuScene.h"
#include "screens/AwardScene.h"
#include "screens/ChangePlayerScene.h"
#include "screens/CreditsScene.h"
#include "screens/DisclaimersScene.h"
#include "screens/InstructionScene.h"
#include "screens/SettingsScene.h"
#include "tests/screens/ScreensTestSupport.h"

using frontend_test::labelsWith;
using frontend_test::shownPicture;

namespace {

// Most coordinates in these tests are plain numbers for a 480 x 320 window, so a test that resizes
// the window has to set that size again. The screen acts on a yes answer in the next frame, which
// makes the order of answer, step and check part of what is tested.
class SettingsSceneTest : public screens_test::ScreensTest {
protected:
    // Lets one frame pass after the switch, so a test starts on a screen that has already been
    // stepped.
    SettingsScene* open() {
        SettingsScene* settings = runScreen<SettingsScene>(SettingsScene::scene());
        step();
        return settings;
    }
    std::string labelText(engine::Node* screen, int tag) {
        auto* label = dynamic_cast<engine::BitmapLabel*>(screen->childByTag(tag));
        return label ? label->string() : "<none>";
    }
    // The item of the bottom row showing this picture.
    engine::SpriteMenuItem* rowButton(engine::Node* screen, const std::string& picture) {
        // Compares only the end of the picture's path, so the resource folder in front of it does
        // not matter. The first match in tree order wins, and null comes back when there is none.
        for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(screen))
            if (frontend_test::endsWith(shownPicture(item), picture)) return item;
        return nullptr;
    }
    // A press and a lift at the same point with no Moved between them: the finger does not travel,
    // yet this is enough to set a slider and to store the settings.
    void drag(float x, float y) {
        headless().touches(engine::TouchPhase::Began, {{0, x, y}});
        headless().touches(engine::TouchPhase::Ended, {{0, x, y}});
    }
};

}  // namespace

TEST_F(SettingsSceneTest, SkyBandsSpanTheWindowWithTheHazeAtItsZ) {
    for (int hazeZ : {0, 1}) {
        SCOPED_TRACE(hazeZ);
        engine::RefPtr<engine::Layer> screen = engine::Layer::create();
        // The returned array holds plain pointers to the bands, which are children of the layer.
        // The RefPtr keeps the layer, and with it the bands, alive through the checks.
        SkyLayers sky = addSkyBackdrop(screen.get(), hazeZ);
        const float H = 320;
        // With H = 320 the bands start at 268.8, 268.8, 140.8 and 0 and are 51.2, 51.2, 128 and
        // 140.8 high. Bands 0 and 1 share the same strip, because the haze lies over the top band.
        const float bottoms[4] = {0.84f * H, 0.84f * H, 0.44f * H, 0};
        const float heights[4] = {0.16f * H, 0.16f * H, 0.40f * H, 0.44f * H};
        // Colours meet at the seams: band 0 ends in the colour band 2 starts with, and band 2 ends
        // in the one band 3 starts with. The haze has the colours of band 0, but its end has
        // opacity 0.
        const engine::Color4B tops[4] = {{30, 156, 215, 255}, {30, 156, 215, 255}, {50, 170, 220, 255}, {82, 179, 224, 255}};
        const engine::Color4B ends[4] = {{50, 170, 220, 255}, {50, 170, 220, 0}, {82, 179, 224, 255}, {244, 250, 253, 255}};
        ASSERT_EQ(screen->childrenCount(), 4u);
        for (int i = 0; i < 4; ++i) {
            engine::GradientLayer* band = sky[static_cast<size_t>(i)];
            ASSERT_NE(band, nullptr);
            EXPECT_EQ(band->parent(), screen.get());
            EXPECT_FLOAT_EQ(band->position().x, 0);
            EXPECT_FLOAT_EQ(band->position().y, bottoms[i]);
            EXPECT_FLOAT_EQ(band->contentSize().width, 480);
            EXPECT_FLOAT_EQ(band->contentSize().height, heights[i]);
            EXPECT_EQ(band->zOrder(), i == 1 ? hazeZ : 0);
            EXPECT_EQ(band->startColor(), engine::Color3B(tops[i].r, tops[i].g, tops[i].b));
            EXPECT_EQ(band->startOpacity(), tops[i].a);
            EXPECT_EQ(band->endColor(), engine::Color3B(ends[i].r, ends[i].g, ends[i].b));
            EXPECT_EQ(band->endOpacity(), ends[i].a);
        }
        // No gaps: each band starts where the one below ends.
        EXPECT_FLOAT_EQ(sky[3]->contentSize().height, sky[2]->position().y);
        EXPECT_FLOAT_EQ(sky[2]->position().y + sky[2]->contentSize().height, sky[0]->position().y);
        EXPECT_FLOAT_EQ(sky[0]->position().y + sky[0]->contentSize().height, H);
    }
}

TEST_F(SettingsSceneTest, EachSideScreenPutsTheSkyFirstWithItsHazeZ) {
    struct Case {
        const char* screen;
        // The screens have different types, so a table entry holds a function that builds the
        // scene; it is called only after the Director has been reset for that round.
        std::function<engine::Scene*()> make;
        int hazeZ;
    } cases[] = {
        {"settings", [] { return SettingsScene::scene(); }, 0},
        {"squirrels", [] { return ChangePlayerScene::scene(); }, 0},
        {"instructions", [] { return InstructionScene::scene(); }, 1},
        {"credits", [] { return CreditsScene::scene(); }, 1},
        {"disclaimers", [] { return DisclaimersScene::scene(); }, 1},
        {"achievements", [] { return AwardScene::scene(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::Director::instance().reset();
        engine::Node* screen = runScreen<engine::Node>(c.make());
        ASSERT_NE(screen, nullptr);
        // The bands come before everything else the screen adds at their z; only the haze
        // band (the one fading to transparent) may sit higher.
        int bands = 0;
        // Becomes true at the first child with z 0 that is not a band. A band with z 0 found after
        // that fails the test, since children of equal z are told apart only by their order.
        bool otherSeen = false;
        for (engine::Node* child : screen->children()) {
            auto* band = dynamic_cast<engine::GradientLayer*>(child);
            if (!band) {
                if (child->zOrder() == 0) otherSeen = true;
                continue;
            }
            ++bands;
            // The haze is recognised by its transparent end colour and not by its place among the
            // children, as its z differs between the screens.
            EXPECT_EQ(band->zOrder(), band->endOpacity() == 0 ? c.hazeZ : 0);
            if (band->zOrder() == 0) {
                EXPECT_FALSE(otherSeen);
            }
        }
        // Without this count a screen with no bands at all would pass, because the loop would have
        // nothing to check.
        EXPECT_EQ(bands, 4);
    }
}

TEST_F(SettingsSceneTest, ZoomRangeFollowsTheWindowHeight) {
    // The two heights lie on either side of the limit: 767 still gives the range 0.7 to 1, while
    // 768 gives 0.5 to 1.
    for (float height : {767.0f, 768.0f}) {
        SCOPED_TRACE(height);
        engine::Director::instance().reset();
        engine::View::shared().setFrameSize(1024, height);
        // Has to be asked after the resize, because the range depends on the current window
        // height.
        const SettingsSliderSpec slider = SettingsScene::gameScaleSliderSpec();
        EXPECT_FLOAT_EQ(slider.minimum, height < 768 ? 0.7f : 0.5f);
        EXPECT_FLOAT_EQ(slider.minimum + slider.range, 1.0f);
        SettingsScene* settings = open();
        // The left end of the rectangle: frame at W/2 - 80 = 432, rectangle 90 wide each side.
        drag(432 - 90, height / 2 - 30);
        EXPECT_EQ(labelText(settings, 1), height < 768 ? "70%" : "50%");
    }
    // The shared view outlives this test, so the usual size is set again for those that follow.
    engine::View::shared().setFrameSize(480, 320);
}

TEST_F(SettingsSceneTest, SwitchesStoreAndMirrorIntoTheGameData) {
    // Set before the screen is opened, since the picture of the switch and the volume checked
    // below must show the music as off from the start.
    GameData.MusicOn = false;
    SettingsScene* settings = open();
    EXPECT_TRUE(frontend_test::endsWith(shownPicture(settings->musicMuteItem), "music_off.png"));
    auto& audio = *engine::AudioEngine::instance().recorder();
    EXPECT_TRUE(audio.isMusicPlaying());  // the menu tune plays silently
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().musicVolume(), 0);

    tapNode(settings->musicMuteItem);
    EXPECT_TRUE(GameData.MusicOn);
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().musicVolume(), GameData.MusicVolume);
    EXPECT_TRUE(frontend_test::endsWith(shownPicture(settings->musicMuteItem), "music_on.png"));
    // The default passed here is the opposite of the expected value, as in the two reads of
    // "sound_on" below. A variable that was never written therefore fails the check instead of
    // passing by its default.
    EXPECT_TRUE(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("music_on", false); }));

    // SetUp switched the sound on, so the first tap turns it off and the second turns it on again.
    tapNode(settings->soundMuteItem);
    EXPECT_FALSE(GameData.SoundOn);
    EXPECT_TRUE(frontend_test::endsWith(shownPicture(settings->soundMuteItem), "sound_off.png"));
    EXPECT_FALSE(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("sound_on", true); }));
    tapNode(settings->soundMuteItem);
    EXPECT_TRUE(GameData.SoundOn);
    EXPECT_TRUE(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("sound_on", false); }));
}

TEST_F(SettingsSceneTest, RewardsSwitchTurnsBothLabelsAndTheStoredFlag) {
    SettingsScene* settings = open();
    EXPECT_EQ(settings->kiipLabel->string(), "Kiip Off");
    EXPECT_EQ(settings->kiipLabelShadow->string(), "Kiip Off");
    // Two taps, on and then off. Both labels, the game data and the file must agree after either
    // one, while the "kiip_verified" flag stays true even once the switch is off again.
    for (bool expected : {true, false}) {
        tapNode(settings->kiipItem);
        const char* text = expected ? "Kiip On" : "Kiip Off";
        EXPECT_EQ(settings->kiipLabel->string(), text);
        EXPECT_EQ(settings->kiipLabelShadow->string(), text);
        EXPECT_EQ(GameData.KiipEnabled, expected);
        EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("kiip_enabled", !false); }), expected);
        EXPECT_TRUE(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("kiip_verified", false); }));
    }
}

TEST_F(SettingsSceneTest, ResetAnsweredYesWorksOneFrameLaterAndOnce) {
    // Gives the reset something to remove: level 4 with a time of 30, and a bird counter of 12.
    GameData.Database->SetLevelData(4, 30, 3, 900, 5, 5);
    GameData.Database->SetVarAsInt("birds_destroyed", 12);
    SettingsScene* settings = open();
    tapNode(rowButton(settings, "reload.png"));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    const engine::DialogRequest& asked = dialogs.requests()[0];
    EXPECT_EQ(asked.title, "Reset Game Data?");
    EXPECT_EQ(asked.message, "Resetting game data will lose all game progress. Are you sure?");
    EXPECT_EQ(asked.yesName, "event_message_reset_yes");
    EXPECT_EQ(asked.noName, "event_message_reset_no");

    answer(true);
    // The answer only started the work.
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(4); }), 30);
    // This frame does the reset. GetLevelTime gives -1 for a level without a record, and the
    // counter falls back to the default 0 passed to the read.
    step();
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(4); }), -1);
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsInt("birds_destroyed", 0); }), 0);
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
    // Progress made after the reset is not reset again.
    GameData.Database->SetVarAsInt("birds_destroyed", 3);
    // If the answer were still pending, one of these five frames would reset again and the counter
    // would read 0 instead of 3.
    step(5);
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsInt("birds_destroyed", 0); }), 3);
}

TEST_F(SettingsSceneTest, UnlockAnsweredYesOpensSixtyLevelsKeepsMedalsAndVisitsThePage) {
    // A level played to gold before the unlock, to show that its medal is kept although its time
    // is overwritten.
    GameData.Database->SetLevelData(7, 55, 3, 800, 6, 6);
    SettingsScene* settings = open();
    tapNode(rowButton(settings, "unlock.png"));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Unlock Levels?");
    EXPECT_EQ(dialogs.requests()[0].message,
              "Like Us on Facebook to unlock all levels in Adventure 1 and 2. Continue to Facebook now?");
    EXPECT_EQ(dialogs.requests()[0].yesName, "event_message_unlock_yes");
    answer(true);
    // As with the reset, the answer alone changes nothing: level 1 has no record yet and no page
    // has been opened.
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(1); }), -1);
    EXPECT_TRUE(opened().empty());
    step();
    readBack([](SQLiteDatabase& db) {
        // An unlocked level is one with a record whose time is 0. Level 7 goes from 55 to 0 as
        // well but keeps the status "gold", and level 61 stays at -1 because the unlock ends at
        // 60.
        for (int level = 1; level <= 60; ++level) EXPECT_EQ(db.GetLevelTime(level), 0) << level;
        EXPECT_EQ(db.GetLevelTime(61), -1);
        EXPECT_EQ(db.GetLastLevelCompleted(1, 60), 60);
        EXPECT_EQ(db.GetLevelStatus(7), "gold");
        EXPECT_EQ(db.GetLevelStatus(8), "normal");
        return 0;
    });
    ASSERT_EQ(opened().size(), 1u);
    // A search backwards from position 0 can match only at the start of the text, so this tests
    // the prefix.
    EXPECT_EQ(opened()[0].rfind("https://", 0), 0u);
    EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
    // The page must be visited once per answer; more frames must not open it again.
    step(5);
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(SettingsSceneTest, NoAnswersChangeNothingAndObserversLiveWithTheScreen) {
    GameData.Database->SetLevelData(4, 30, 3, 900, 5, 5);
    SettingsScene* settings = open();
    auto& centre = engine::NotificationCenter::instance();
    for (const char* name : {"event_message_reset_yes", "event_message_reset_no", "event_message_unlock_yes",
                             "event_message_unlock_no"})
        EXPECT_TRUE(centre.hasObserver(settings, name)) << name;

    tapNode(rowButton(settings, "reload.png"));
    answer(false);
    tapNode(rowButton(settings, "unlock.png"));
    answer(false);
    // A yes takes effect one frame after the answer, so checking at once would prove nothing.
    // After three frames the level data, the opened pages and the running screen must all be as
    // before.
    step(3);
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(4); }), 30);
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(1); }), -1);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
    EXPECT_EQ(runningScreen<SettingsScene>(), settings);

    // Once the screen is gone a late answer reaches nobody.
    engine::Director::instance().reset();
    EXPECT_EQ(centre.observerCount("event_message_reset_yes"), 0u);
    centre.post("event_message_reset_yes");
    EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetLevelTime(4); }), 30);
}

TEST_F(SettingsSceneTest, SliderValueFollowsTheTouchInsideItsRectangle) {
    // 480 x 320, Scale 1, "slider.png" 200 x 10: music rectangle x 110..290, y 210..250;
    // zoom rectangle x 70..250, y 110..150 with the small-window range 0.7 to 1.
    struct Case {
        float x;
        const char* shown;
        float volume;  // -1: not moved
    } cases[] = {
        {110, "0", 0.0f},  {155, "2", 0.25f},   {200, "5", 0.5f}, {286, "9", 0.977778f},
        {289.5f, "10", 1}, {290, "10", 1},      {291, "5", -1},   {109, "5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The screen places the knob from this value when it opens: 110 + 0.5 * 180 = 200. It has
        // to be set anew in each round because the previous case changed it.
        GameData.MusicVolume = 0.5f;
        engine::Director::instance().reset();
        SettingsScene* settings = open();
        engine::Node* knob = settings->childByTag(SettingsScene::musicSliderSpec().knob);
        const float knobBefore = knob->position().x;
        EXPECT_FLOAT_EQ(knobBefore, 200);
        drag(c.x, 230);
        EXPECT_EQ(labelText(settings, 14), c.shown);
        EXPECT_EQ(labelText(settings, 15), c.shown);
        // A touch outside moves nothing but is still stored when lifted. The case x = 290 left 1
        // in the file, so at x = 291 the read below must find 0.5 again.
        if (c.volume < 0) {
            EXPECT_FLOAT_EQ(knob->position().x, knobBefore);
            EXPECT_FLOAT_EQ(GameData.MusicVolume, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(knob->position().x, c.x);
            EXPECT_NEAR(GameData.MusicVolume, c.volume, 1e-5);
            EXPECT_NEAR(engine::AudioEngine::instance().musicVolume(), c.volume, 1e-5);
        }
        // A lifted finger stores all three settings, moved or not.
        EXPECT_NEAR(readBack([](SQLiteDatabase& db) { return db.GetVarAsFloat("music_volume", -1); }),
                    GameData.MusicVolume, 1e-5);
        // The default -1 lies outside the range of these settings, so it cannot be mistaken for a
        // stored value.
        EXPECT_FLOAT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsFloat("scale", -1); }), 1.0f);
        EXPECT_FLOAT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsFloat("soundfx_volume", -1); }), 1.0f);
    }

    // The scale is 0.7 + 0.3 * (x - 70) / 180, so x = 205 gives 0.925, shown as "92%". This slider
    // snaps earlier than the music one: x = 232 would give 0.97 but already counts as 1.
    struct ZoomCase {
        float x;
        const char* shown;
        float scale;
    } zooms[] = {{70, "70%", 0.7f}, {205, "92%", 0.925f}, {232, "100%", 1.0f}, {250, "100%", 1.0f}};
    for (const ZoomCase& c : zooms) {
        SCOPED_TRACE(c.x);
        engine::Director::instance().reset();
        SettingsScene* settings = open();
        drag(c.x, 130);
        EXPECT_EQ(labelText(settings, 1), c.shown);
        EXPECT_EQ(labelText(settings, 18), c.shown);
        EXPECT_NEAR(settings->gameScale(), c.scale, 1e-5);
        EXPECT_NEAR(readBack([](SQLiteDatabase& db) { return db.GetVarAsFloat("scale", -1); }), c.scale, 1e-5);
    }
}

TEST_F(SettingsSceneTest, SlidersSwitchTheirSoundOnAndCancelStoresNothing) {
    GameData.MusicOn = false;
    GameData.SoundOn = false;
    SettingsScene* settings = open();
    drag(110, 230);  // music to 0: silent, but switched on
    EXPECT_TRUE(GameData.MusicOn);
    EXPECT_FLOAT_EQ(GameData.MusicVolume, 0);
    EXPECT_TRUE(frontend_test::endsWith(shownPicture(settings->musicMuteItem), "music_on.png"));
    EXPECT_TRUE(readBack([](SQLiteDatabase& db) { return db.GetVarAsBool("music_on", false); }));

    // A drag that starts outside every slider moves a knob once it enters one; a cancel
    // leaves what it changed in the game data and stores nothing.
    headless().touches(engine::TouchPhase::Began, {{0, 240, 300}});
    headless().touches(engine::TouchPhase::Moved, {{0, 245, 180}});
    EXPECT_TRUE(GameData.SoundOn);
    EXPECT_TRUE(frontend_test::endsWith(shownPicture(settings->soundMuteItem), "sound_on.png"));
    EXPECT_NEAR(GameData.SoundFxVolume, 0.75f, 1e-5);
    // Only a lifted finger stores, so the file and the game data differ from here on: 1 against
    // 0.75.
    headless().touches(engine::TouchPhase::Cancelled, {{0, 245, 180}});
    // Still the value the first lifted finger stored.
    EXPECT_FLOAT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVarAsFloat("soundfx_volume", -1); }), 1);
}

TEST_F(SettingsSceneTest, ButtonsTakeTouchesBeforeTheSliders) {
    SettingsScene* settings = open();
    engine::Node* zoomKnob = settings->childByTag(SettingsScene::gameScaleSliderSpec().knob);
    const float before = zoomKnob->position().x;
    // The change-squirrel button (160..310 x 67.5..112.5) reaches into the zoom rectangle.
    headless().tap(200, 111);
    EXPECT_FLOAT_EQ(zoomKnob->position().x, before);
    EXPECT_NE(requestedScreen<ChangePlayerScene>(), nullptr);
}

TEST_F(SettingsSceneTest, BackButtonsLeadToTheAdventureMenu) {
    for (const char* picture : {"backArrow.png", "menu.png"}) {
        SCOPED_TRACE(picture);
        // The tap of the previous round has already asked for another scene, so each button gets a
        // fresh screen.
        engine::Director::instance().reset();
        SettingsScene* settings = open();
        tapNode(rowButton(settings, picture));
        EXPECT_NE(requestedScreen<WorldMenuScene>(), nullptr);
    }
}

TEST_F(SettingsSceneTest, ChosenSquirrelIsStoredAndShownOnTheSettings) {
    SettingsScene* settings = open();
    // Finds the button by the frame name of its sprite, which begins with "sqrl" and ends with the
    // number of the squirrel and the frame. An empty result means that no such button is on the
    // screen.
    auto squirrelButton = [](engine::Node* screen) -> std::string {
        for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(screen))
            if (auto* sprite = dynamic_cast<engine::Sprite*>(item->normalImage()))
                if (sprite->frameName().rfind("sqrl", 0) == 0) return sprite->frameName();
        return "";
    };
    EXPECT_EQ(squirrelButton(settings), "sqrl1_1.png");  // no choice stored yet
    // The label sits inside the button, so the tap goes to its parent, the menu item.
    tapNode(labelsWith(settings, "Change Squirrel").front()->parent());
    finishSwitch();
    auto* choice = runningScreen<ChangePlayerScene>();
    ASSERT_NE(choice, nullptr);
    step();

    // Back stores nothing.
    tapNode(rowButton(choice, "backArrow.png"));
    EXPECT_NE(requestedScreen<SettingsScene>(), nullptr);
    EXPECT_FALSE(GameData.Database->VarExist("squirrel_name"));
    finishSwitch();

    // Choosing 3 twice covers a tap on the squirrel that is already stored; the 2 after it shows
    // that a later choice replaces an earlier one.
    for (int skin : {3, 3, 2}) {
        SCOPED_TRACE(skin);
        engine::Director::instance().reset();
        choice = runScreen<ChangePlayerScene>(ChangePlayerScene::scene());
        step();
        std::vector<engine::SpriteMenuItem*> buttons;
        // Only items whose sprite comes from a sheet have a frame name, which leaves out the
        // arrow. The remaining four stand in the order of the squirrels, so skin 3 is buttons[2].
        for (auto* item : engine::test::findAllOfType<engine::SpriteMenuItem>(choice))
            if (auto* sprite = dynamic_cast<engine::Sprite*>(item->normalImage()))
                if (!sprite->frameName().empty()) buttons.push_back(item);
        ASSERT_EQ(buttons.size(), 4u);
        tapNode(buttons[static_cast<size_t>(skin - 1)]);
        EXPECT_EQ(readBack([](SQLiteDatabase& db) { return db.GetVar("squirrel_name", ""); }),
                  string_format("squirrel%d", skin));
        finishSwitch();
        ASSERT_NE(runningScreen<SettingsScene>(), nullptr);
        EXPECT_EQ(squirrelButton(screenLayer()), string_format("sqrl%d_1.png", skin));
    }
}
