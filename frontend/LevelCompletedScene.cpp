#include "frontend/LevelCompletedScene.h"

#include <cctype>

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "frontend/MenuScene.h"
#include "frontend/ScreenKit.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"
#include "state/PlatformHelpers.h"

namespace {

float s() { return GameData.Scale; }
engine::Size window() { return engine::Director::instance().windowSize(); }

}  // namespace

LevelCompletedScene* LevelCompletedScene::create() { return engine::createWith<LevelCompletedScene>(); }

engine::Scene* LevelCompletedScene::scene() { return sceneWithScreen<LevelCompletedScene>(); }

// The equality test comes first, so a level without enemies (0 of 0) gives gold and never reaches
// the division. The limits are inclusive: with 25 enemies, 15 destroyed is 0.6 and silver, 14 is
// 0.56 and bronze, 7 is 0.28 and normal.
std::string LevelCompletedScene::levelMedal(int enemiesKilled, int enemyCount) {
    if (enemiesKilled == enemyCount) return "gold";
    float r = enemyCount > 0 ? static_cast<float>(enemiesKilled) / static_cast<float>(enemyCount) : 0.0f;
    if (r >= 0.6f) return "silver";
    if (r >= 0.3f) return "bronze";
    return "normal";
}

// Returns the total for the level, not how many are still to go. Adding 9 before the division by
// 10 rounds up: with 25 enemies, bronze needs (75 + 9) / 10 = 8 and silver (150 + 9) / 10 = 15.
// These must stay in step with the 0.3 and 0.6 limits in levelMedal, or the hint would promise a
// medal that is not given.
int LevelCompletedScene::enemiesForNextMedal(const std::string& medal, int enemyCount) {
    // Whole-number ceilings of 30 %, 60 % and 100 %: a float product would ask for one
    // enemy too many at some counts (25 x 0.6f).
    if (medal == "normal") return (3 * enemyCount + 9) / 10;
    if (medal == "bronze") return (6 * enemyCount + 9) / 10;
    if (medal == "silver") return enemyCount;
    return 0;
}

// On small levels the rounded-up count can be the whole level, which levelMedal grades as gold, so
// the text then names Gold. With one enemy and none destroyed, n is (3 + 9) / 10 = 1, equal to the
// count, and the line reads "Destroy 1 enemy for Gold."
std::string LevelCompletedScene::nextMedalHint(int enemiesKilled, int enemyCount) {
    std::string medal = levelMedal(enemiesKilled, enemyCount);
    if (medal == "gold") return "";
    int n = enemiesForNextMedal(medal, enemyCount);
    const char* next = "Bronze";
    if (medal == "bronze") next = "Silver";
    if (medal == "silver" || n == enemyCount) next = "Gold";
    return string_format("Destroy %d %s for %s.", n, n <= 1 ? "enemy" : "enemies", next);
}

bool LevelCompletedScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Size win = window();

    engine::Sprite* rays = engine::Sprite::createOrEmpty("rotateBK.png");
    rays->setPosition(win.width / 2, win.height / 2);
    rays->setScale(win.width / 700 * 1.75f);
    rays->setOpacity(50);
    addChild(rays, 1);
    // 45 degrees a second, so a full turn takes eight seconds.
    rays->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 45)));

    addPicture(this, "rewardSign.png", {win.width / 2, win.height / 2 + 2 * s()}, 1);

    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // The volume is set before the music starts, so the first notes already play at the player's
    // setting.
    audio.setMusicVolume(settingsMusicVolume());
    audio.playMusic(kResultsMusic, true);

    loadData();
    AppiraterHelper::UserDidSignificantEvent(true);
    return true;
}

void LevelCompletedScene::loadData() {
    engine::Size win = window();
    if (GameData.KiipEnabled) KiipHelper::saveMoment("Playing Brambleshot");

    addDropShadowTitle(this,
                       string_format("Level %d.%d Completed", GameData.CurrentWorld,
                                     levelpaths::shownNumber(GameData.CurrentLevel).level),
                       eFontLarge, {win.width / 2, win.height / 2 + 120 * s()});

    std::string medal = levelMedal(GameData.EnemiesKilled, GameData.EnemyCount);
    setBG(medal);

    ShadowedLabelStyle style = resultsLabelStyle();
    addShadowedLabel(this,
                     string_format("%d of %d enemies destroyed.", GameData.EnemiesKilled,
                                   GameData.EnemyCount),
                     style, {win.width / 2, win.height / 2 + 80 * s()});

    if (medal != "normal") {
        std::string word = medal;
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        addShadowedLabel(this, string_format("%s Acorn achieved!", word.c_str()), style,
                         {win.width / 2, win.height / 2 + 30 * s()});
        std::string picture = string_format("acorn_%s.png", medal.c_str());
        int x = static_cast<int>(win.width / 2);
        int y = static_cast<int>(win.height / 2 - 20 * s());
        addBKImage(picture, x, y, false, 0);
        addImage(picture, x, y, false, 0);
    }

    std::string hint = nextMedalHint(GameData.EnemiesKilled, GameData.EnemyCount);
    if (!hint.empty())
        addShadowedLabel(this, hint, style, {win.width / 2, win.height / 2 - 70 * s()});

    addBottomButtonRow(this,
                       {
                           {"reload.png", [this](engine::Ref* r) { onReplay(r); }},
                           {"menu.png", [this](engine::Ref* r) { onMenu(r); }},
                           {"backArrow.png", [this](engine::Ref* r) { onNext(r); }, true},
                       },
                       {win.width / 2, win.height / 2 - 130 * s()}, 2);
}

// The medal is not used: each result gets the same two-band sky.
void LevelCompletedScene::setBG(std::string) { addTwoBandSky(this, -1); }

// Adds three layers in order: a black burst at 1.55, the burst itself at 1.45, which leaves a dark
// rim around it, and a black copy of the picture at 1.05 as its shadow. Flip and rotation apply to
// the shadow alone, since the burst does not follow the picture.
void LevelCompletedScene::addBKImage(std::string picture, int x, int y, bool flipX, float rotation) {
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    engine::Sprite* outer = addPicture(this, "pop.png", {fx - 3 * s(), fy - 6 * s()}, 1, 1.55f);
    outer->setColor(engine::Color3B(0, 0, 0));
    outer->setOpacity(200);
    addPicture(this, "pop.png", {fx - 4 * s(), fy - 5 * s()}, 1, 1.45f);
    engine::Sprite* shade = addPicture(this, picture, {fx + s(), fy - s()}, 1, 1.05f);
    shade->setColor(engine::Color3B(0, 0, 0));
    shade->setOpacity(200);
    shade->setFlipX(flipX);
    shade->setRotation(rotation);
}

void LevelCompletedScene::addImage(std::string picture, int x, int y, bool flipX, float rotation) {
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    engine::Sprite* image = addPicture(this, picture, {fx, fy}, 1);
    image->setFlipX(flipX);
    image->setRotation(rotation);
    // Start delays of 0, 3 and 6 stagger the three sparkles; the offsets are scaled with the
    // screen so they stay on the same spots of the acorn.
    addSparkle({fx + 7 * s(), fy + 2 * s()}, 0, 6);
    addSparkle({fx - 14 * s(), fy + 6 * s()}, 3, 6);
    addSparkle({fx - 8 * s(), fy - 17 * s()}, 6, 6);
}

// The call needs its leading colons: without them the name would find this member, which takes no
// layer argument, and not the free function.
void LevelCompletedScene::addSparkle(engine::Vec2 position, float startDelay, float pause) {
    ::addSparkle(this, position, startDelay, pause);
}

void LevelCompletedScene::onReplay(engine::Ref*) {
    switchToScene(LevelScene::scene(levelpaths::path(GameData.CurrentWorld, GameData.CurrentLevel)));
}

void LevelCompletedScene::onMenu(engine::Ref*) {
    engine::AudioEngine::instance().stopMusic();
    switchToScene(MenuScene::scene());
}

void LevelCompletedScene::onNext(engine::Ref*) {
    engine::log("CurrentWorld = %d", GameData.CurrentWorld);
    engine::log("CurrentLevel = %d", GameData.CurrentLevel);
    engine::log("NextLevel = %d", GameData.NextLevel);
    if (GameData.NextLevel == -1) {
        engine::log("onNext CurrentWorld = %d, MenuGridStartPage = %d", GameData.CurrentWorld,
                    GameData.MenuGridStartPage);
        GameData.CurrentWorld += 1;
        GameData.MenuGridStartPage = GameData.CurrentWorld - 1;
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        if (audio.isMusicPlaying()) audio.stopMusic();
        switchToScene(WorldMenuScene::scene());
        return;
    }
    GameData.CurrentLevel += 1;
    switchToScene(LevelScene::scene(levelpaths::path(GameData.CurrentWorld, GameData.CurrentLevel)));
}
