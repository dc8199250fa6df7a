/*
 * Shows the loading picture, fills the sound and texture caches, and hands over to the splash
 * scene. init does all the loading in one blocking run and only then takes the start time, and
 * update checks on each frame whether the wait is over. startTime and switched are the state that
 * links the two.
 */
#include "frontend/LoadingScene.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "frontend/ScreenKit.h"
#include "frontend/SplashScene.h"
#include "state/GameData.h"

namespace {

// Seconds of wall-clock time (whole seconds) that must have passed before the switch.
constexpr double kWaitSeconds = 2.0;

}  // namespace

LoadingScene* LoadingScene::create() { return engine::createWith<LoadingScene>(); }

engine::Scene* LoadingScene::scene() { return sceneWithScreen<LoadingScene>(); }

const std::vector<std::string>& LoadingScene::soundEffects() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for callers.
    static const std::vector<std::string> effects = {
        "Audio/Beehive.mp3",      "Audio/beep.wav",          "Audio/Bird_death_scream.wav",
        "Audio/Bird_scream.mp3",  "Audio/boing.wav",         "Audio/boost.wav",
        "Audio/hatch.mp3",        "Audio/KABLOOM.wav",       "Audio/long_scream.mp3",
        "Audio/Punch.mp3",        "Audio/reward.mp3",        "Audio/short_scream.wav",
        "Audio/Splatz.mp3",       "Audio/Thud.wav",          "Audio/Twang.wav",
        "Audio/wilhelm.wav",
    };
    return effects;
}

const std::vector<std::string>& LoadingScene::preloadedPictures() {
    // Also built once. achievements.png and sun.png are listed twice, so init passes each of them
    // to the texture cache twice.
    static const std::vector<std::string> pictures = {
        "achievements.png", "acorn.png", "acorn_bronze.png", "acorn_gold.png", "acorn_icon.png",
        "acorn_icon_grey.png", "acorn_selected_icon.png", "acorn_shield_powerup.png",
        "Birdnest.png", "Birdnest2.png", "sparkle.png", "star.png", "bam.png", "pow.png",
        "pop.png", "sun.png", "splat.png", "bee.png", "beehive.png", "bird_blue.png",
        "bird_purple.png", "bird_red.png", "bird_yellow.png", "bumble_bee.png",
        "bumble_beehive.png", "green_spider_egg_hatched.png", "red_spider_egg_hatched.png",
        "spider_egg_hatched.png", "spider_black.png", "spider_green.png", "spider_red.png",
        "spider_tan.png", "tan_spider_egg_hatched.png", "world_bg.png", "achievements.png",
        "facebook.png", "info.png", "mail.png", "settings.png", "unselected_page.png",
        "selected_page.png", "sun.png", "target_ring.png", "target_ring_red.png",
    };
    return pictures;
}

bool LoadingScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Size win = engine::Director::instance().windowSize();

    // A gradient between two equal colours gives plain white; it lies at 0, below the picture at
    // 1.
    addChild(engine::GradientLayer::create({255, 255, 255, 255}, {255, 255, 255, 255}), 0, 999);
    engine::Sprite* picture = makePicture("Default.png");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture, 1);

    // All of it blocks here, before the first frame, so play and menus find it cached.
    for (const std::string& effect : soundEffects())
        engine::AudioEngine::instance().preloadEffect(effect);
    for (const std::string& name : preloadedPictures())
        engine::TextureCache::instance().add(GameData.getResourcePath(name));

    // Taken after the preloads, so the time they need does not count towards the wait. Taken
    // before them, a slow load could use up the two seconds and the picture would be gone almost
    // as soon as it appeared.
    startTime = engine::Clock::wallSeconds();
    switched = false;
    // Comes last, once the start time and the flag that update reads are set. Without it update
    // would not run and the game would stay on this screen.
    scheduleFrameUpdate();
    return true;
}

// The frame time is ignored, as the wait is measured on the wall clock; slow or uneven frames
// therefore do not stretch it.
void LoadingScene::update(float) {
    if (timedSwitchDue(startTime, kWaitSeconds, switched)) switchToScene(SplashScene::scene());
}
