#include "state/AppDelegate.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UrlOpener.h"
#include "engine/View.h"
#include "frontend/LoadingScene.h"
#include "frontend/SplashScene.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"

// The loading screen (the title screen on iOS, which preloads differently).
engine::Scene* firstScene() { return GameData.IsIOS ? SplashScene::scene() : LoadingScene::scene(); }

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setView(&engine::View::shared());
    // Must come before firstScene, which reads the IsIOS flag set here. It also opens the store
    // and loads the settings that scenes may ask for.
    GameData.setDeviceSize(director.windowSize());
    KiipHelper::init();
    AppiraterHelper::AppLaunched(false);
    director.setShowStats(false);
    director.setFrameInterval(1.0 / 60);
    director.run(firstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A phone may end the game in the background without a word: what the disk refused so far
    // gets another try now.
    if (GameData.Database) GameData.Database->WriteHeld();
    engine::Director::instance().stopLoop();
    engine::AudioEngine::instance().pauseMusic();
    AppiraterHelper::AppEnteredForeground(false);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startLoop();
    engine::AudioEngine::instance().resumeMusic();
}

void AppDelegate::openURL(const std::string& url) { engine::openURLThroughBridge(url); }
