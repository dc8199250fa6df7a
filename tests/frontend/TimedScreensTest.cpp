// The loading and title screens: their timed switches on the whole-second clock, the
// loading screen's preloads and the title screen's rewards switch, music and ground.
#include <functional>

#include "engine/AudioEngine.h"
#include "engine/TextureCache.h"
#include "frontend/LoadingScene.h"
#include "frontend/SplashScene.h"
#include "frontend/WorldMenuScene.h"
#include "tests/frontend/FrontendTestSupport.h"

using frontend_test::FrontendTest;
using frontend_test::kFrame;

namespace {

// Drives the loading and title screens frame by frame against a simulated clock and reads what
// they leave behind: the director's running fade, the calls recorded by the audio backend, the
// texture cache and GameData. A screen is built by its static scene() and handed to the director,
// either directly or through runScreen. The director, cache, audio engine and GameData are shared,
// so settings are put in place before a screen is built, and a test that runs several screens
// resets the director between them.
class TimedScreensTest : public FrontendTest {
protected:
    // Null means no switch has begun: the cast fails while an ordinary scene is running.
    engine::TransitionFade* runningFade() {
        return dynamic_cast<engine::TransitionFade*>(engine::Director::instance().runningScene());
    }
    engine::RecordingAudioBackend& audio() { return *engine::AudioEngine::instance().recorder(); }
};

}  // namespace

TEST_F(TimedScreensTest, SwitchInTheFirstFrameAfterTheWait) {
    struct Case {
        const char* what;
        std::function<engine::Scene*()> make;
        // Compared with differences of whole seconds, so the switch is due once the clock reads
        // more than this, not when it reaches it.
        double waitSeconds;
        // Asked twice: of the fade's incoming scene while it is still fading in, and of the screen
        // layer once the fade is over.
        std::function<bool(engine::Node*)> isNext;
    } cases[] = {
        {"loading screen to the title", [] { return LoadingScene::scene(); }, 2,
         [](engine::Node* n) { return dynamic_cast<SplashScene*>(n) != nullptr; }},
        {"title to the adventure menu", [] { return SplashScene::scene(); }, 3,
         [](engine::Node* n) { return dynamic_cast<WorldMenuScene*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        // Half a second into a wall-clock second, so that whole seconds tick mid-run.
        clock.setWallSeconds(1'700'000'000);
        // Started at half past a second, a wait of 2 ends when the clock has ticked three times,
        // which is 2.5 s into the run rather than 2 or 3.
        clock.advance(0.5);
        engine::Director::instance().run(c.make());
        const time_t start = engine::Clock::wallSeconds();

        // Holds a reference, so the pointer comparison further down cannot be met by a new fade at
        // a reused address.
        engine::RefPtr<engine::TransitionFade> fade;
        int frame = 0;
        // The frame limit turns a screen that never switches into a failed assertion instead of an
        // endless loop.
        for (; frame < 400 && !fade; ++frame) {
            clock.advance(kFrame);
            step();
            fade = runningFade();
            if (!fade) {
                // Catches a late switch: a frame without a fade must not yet read more than the
                // wait. An early one is caught by the exact second checked after the loop.
                EXPECT_LE(engine::Clock::diffSeconds(engine::Clock::wallSeconds(), start), c.waitSeconds);
            }
        }
        ASSERT_TRUE(fade) << "no switch";
        // The frame in which the whole-second clock first reads more than the wait.
        EXPECT_EQ(engine::Clock::wallSeconds(), start + static_cast<time_t>(c.waitSeconds) + 1);
        EXPECT_DOUBLE_EQ(fade->duration(), 0.5);
        ASSERT_FALSE(fade->incomingScene()->children().empty());
        EXPECT_TRUE(c.isNext(fade->incomingScene()->children().front()));

        // The outgoing screen keeps updating through the fade but starts no second switch.
        for (int i = 0; i < 29; ++i) {
            clock.advance(kFrame);
            step();
            EXPECT_EQ(runningFade(), fade.get());
        }
        // The 29 frames before this one fall short of the fade's 0.5 s; this one completes it and
        // leaves the new screen alone on the stage.
        clock.advance(kFrame);
        step();
        EXPECT_TRUE(c.isNext(screenLayer()));
    }
}

TEST_F(TimedScreensTest, LoadingPreloadsEveryEffectAndPictureOnce) {
    const auto& pictures = LoadingScene::preloadedPictures();
    ASSERT_EQ(pictures.size(), 44u);
    // The list has 44 names but 42 distinct ones, so two files are simply written again.
    for (const std::string& name : pictures) assets.writePng(name, 8, 8);
    // Emptied so that the count below covers nothing but what the loading screen brings in.
    engine::TextureCache::instance().removeAll();

    LoadingScene* loading = runScreen<LoadingScene>(LoadingScene::scene());
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->switched);

    std::vector<std::string> preloaded;
    for (const auto& call : audio().callsOf("preloadEffect")) preloaded.push_back(call.path);
    // Compares the order as well as the names, so an effect preloaded twice or skipped fails here.
    EXPECT_EQ(preloaded, LoadingScene::soundEffects());
    EXPECT_EQ(preloaded.size(), 16u);
    EXPECT_TRUE(audio().callsOf("playMusic").empty());

    // 42 distinct pictures plus the loading picture itself.
    EXPECT_EQ(engine::TextureCache::instance().count(), 43u);
    for (const std::string& name : pictures)
        EXPECT_NE(engine::TextureCache::instance().get(name), nullptr) << name;
    EXPECT_EQ(engine::TextureCache::instance().get("acorn_silver.png"), nullptr);

    // The white backdrop under the centred loading picture.
    auto* white = dynamic_cast<engine::GradientLayer*>(loading->childByTag(999));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->startColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(white->endColor(), engine::Color3B(255, 255, 255));
    // The backdrop is a gradient layer and not a sprite, so the loading picture is the one sprite
    // found.
    auto sprites = engine::test::findAllOfType<engine::Sprite>(loading);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->position(), engine::Vec2(240, 160));
}

TEST_F(TimedScreensTest, PicturesComeFromTheDevicesFolderAndSoundsFromAudio) {
    // Must be set before scene() is called, because the preloads build their paths from it.
    GameData.ResourceFolder = engine::String::create("IPad/");
    assets.writePng("IPad/acorn.png", 8, 8);
    assets.writePng("IPad/world_bg.png", 8, 8);
    engine::TextureCache::instance().removeAll();
    runScreen<LoadingScene>(LoadingScene::scene());
    EXPECT_NE(engine::TextureCache::instance().get("IPad/acorn.png"), nullptr);
    EXPECT_NE(engine::TextureCache::instance().get("IPad/world_bg.png"), nullptr);
    // The folder is part of the cache key: the bare name must not be found.
    EXPECT_EQ(engine::TextureCache::instance().get("acorn.png"), nullptr);
    EXPECT_EQ(audio().callsOf("preloadEffect").front().path, "Audio/Beehive.mp3");
}

TEST_F(TimedScreensTest, TitleMirrorsTheRewardsSwitch) {
    struct Case {
        const char* what;
        const char* stored;  // null: no row
        bool enabled;
    } cases[] = {
        {"first run stores it as off", nullptr, false},
        {"stored on stays on", "true", true},
        {"stored off stays off", "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::instance().reset();
        GameData.Database->Reset();
        if (c.stored) GameData.Database->SetVar("kiip_enabled", c.stored);
        // Starts from the opposite value, so the check passes only if the title really writes the
        // switch.
        GameData.KiipEnabled = !c.enabled;
        runScreen<SplashScene>(SplashScene::scene());
        EXPECT_EQ(GameData.KiipEnabled, c.enabled);
        ASSERT_TRUE(GameData.Database->VarExist("kiip_enabled"));
        // The default of true would expose a missing row in the cases that expect off.
        EXPECT_EQ(GameData.Database->GetVarAsBool("kiip_enabled", true), c.enabled);
        if (c.stored) {
            EXPECT_EQ(GameData.Database->GetVar("kiip_enabled", ""), c.stored);
        }
    }
}

TEST_F(TimedScreensTest, TitleStartsTheMenuMusicOnlyWhenNothingPlays) {
    // Music switched off still starts the track, but at volume 0; the 0.8 must not come through
    // until the switch is on.
    GameData.MusicOn = false;
    GameData.MusicVolume = 0.8f;
    runScreen<SplashScene>(SplashScene::scene());
    EXPECT_EQ(audio().musicTrack(), "Audio/Comedic Juggernaut.mp3");
    EXPECT_TRUE(audio().musicLoops());
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0);

    // A tune already playing (say a level's) runs on, at the volume of the settings.
    engine::Director::instance().reset();
    GameData.MusicOn = true;
    engine::AudioEngine::instance().playMusic("Audio/FluffingADuck.mp3");
    // Forgets the first title's start and the test's own playMusic, so that a recorded call could
    // come only from the second title.
    audio().clearCalls();
    runScreen<SplashScene>(SplashScene::scene());
    EXPECT_TRUE(audio().callsOf("playMusic").empty());
    EXPECT_EQ(audio().musicTrack(), "Audio/FluffingADuck.mp3");
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.8f);
}

TEST_F(TimedScreensTest, TitleMeasuresAndTilesTheGround) {
    // Cleared first, so the 64 must have been measured by the title screen.
    GameData.GroundHeight = 0;
    SplashScene* title = runScreen<SplashScene>(SplashScene::scene());
    EXPECT_EQ(GameData.GroundHeight, 64);
    engine::Sprite* ground = nullptr;
    for (auto* sprite : engine::test::findAllOfType<engine::Sprite>(title))
        if (frontend_test::endsWith(sprite->textureName(), "ground.png")) ground = sprite;
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->zOrder(), 2);
    // 960 is two window widths; the Repeat wrapping checked below is what lets a rectangle run on
    // past the picture's edge.
    EXPECT_EQ(ground->textureRect(), engine::Rect(0, 1, 960, 64));
    EXPECT_EQ(ground->position(), engine::Vec2(0, 31));
    EXPECT_EQ(ground->texture()->params().wrapS, engine::TexWrap::Repeat);
    EXPECT_EQ(ground->texture()->params().wrapT, engine::TexWrap::Repeat);

    // The title on its sign, over its shadow.
    EXPECT_EQ(frontend_test::labelsWith(title, "Brambleshot").size(), 2u);
}
