/*
 * Builds the title screen in one pass and then only waits: init() settles the rewards switch,
 * starts the music, lays out the sky, sign, creatures and ground, and starts the clock last. From
 * then on update() polls that clock each frame and changes to the adventure menu once the wait is
 * over. Positions on the sign are in the sign's own space, the others in the screen's, and the
 * fixed distances are design points multiplied by GameData.Scale. addGround() also leaves the
 * ground height in GameData.GroundHeight, which outlives this screen.
 */
#include "frontend/SplashScene.h"

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "frontend/ScreenKit.h"
#include "frontend/WorldMenuScene.h"
#include "state/GameData.h"

namespace {

constexpr double kWaitSeconds = 3.0;
constexpr const char* kRewardsVar = "kiip_enabled";

float s() { return GameData.Scale; }
engine::Size window() { return engine::Director::instance().windowSize(); }

// Frame numbers start at 1: "flyB%d.png" with a count of 5 gives flyB1.png to flyB5.png. A count
// of 0 gives an empty list.
std::vector<std::string> frameNames(const char* format, int count) {
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back(string_format(format, k));
    return names;
}

engine::FiniteTimeAction* flip(bool on) { return engine::Flip::create(on); }
// The offsets are relative, so a looped list of moves must add up to zero or the creature drifts a
// little further on every round.
engine::FiniteTimeAction* moveBy(float seconds, float dx, float dy) {
    return engine::MoveBy::create(seconds, {dx * s(), dy * s()});
}

}  // namespace

SplashScene* SplashScene::create() { return engine::createWith<SplashScene>(); }

engine::Scene* SplashScene::scene() { return sceneWithScreen<SplashScene>(); }

// A saved value wins. When there is none the switch is off, and that is written back so that the
// next start finds the variable; without a database it is off for this run only.
void SplashScene::mirrorRewardsSwitch() {
    SQLiteDatabase* db = GameData.Database;
    if (db && db->VarExist(kRewardsVar)) {
        GameData.KiipEnabled = db->GetVarAsBool(kRewardsVar, true);
        return;
    }
    GameData.KiipEnabled = false;
    if (db) db->SetVarAsBool(kRewardsVar, false);
}

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    mirrorRewardsSwitch();
    startMenuMusic();

    engine::Size win = window();
    SkyDecor decor;
    decor.sunPosition = {win.width / 1.2f, win.height / 1.2f};
    decor.cloud2Position = {win.width / 3.6f, win.height / 1.5f};
    decor.cloud4Position = {win.width / 1.5f, win.height / 2.5f};
    decor.cloud4Scale = 1.0f;
    decor.z = 1;
    TwoBandSky sky = addTwoBandSky(this, 999, &decor);
    skyUpper = sky.upper;
    skyLower = sky.lower;

    engine::Sprite* sign = addPicture(this, "rewardSign.png", {win.width / 2, win.height / 1.65f}, 3);
    float sw = sign->boundingBox().size.width;
    sign->addChild(addBlueBird(), 3);

    // The shadow is the same picture tinted black, slightly larger (1.35 against 1.3) and one
    // design point right and down. It shares z 0 with the acorn, so it has to be added first to
    // stay underneath.
    engine::Sprite* shadow = addPicture(sign, "acorn_gold.png", {sw / 2 + s(), 100 * s()}, 0, 1.35f);
    shadow->setOpacity(200);
    shadow->setColor(engine::Color3B(0, 0, 0));
    engine::Sprite* acorn = addPicture(sign, "acorn_gold.png", {sw / 2, 101 * s()}, 0, 1.3f);
    engine::Size acornBox = acorn->boundingBox().size;
    float hw = acornBox.width / 2, hh = acornBox.height / 2;
    // Start delays of 0, 3 and 6 keep the three sparkles from flashing together.
    addSparkle(acorn, {hw + 7 * s(), hh + 2 * s()}, 0, 6);
    addSparkle(acorn, {hw - 14 * s(), hh + 6 * s()}, 3, 6);
    addSparkle(acorn, {hw - 8 * s(), hh - 17 * s()}, 6, 6);

    sign->addChild(addRedBird(), 0);
    // At z -1 the squirrel is drawn behind the sign and comes into view as it slides past the
    // edge.
    sign->addChild(addSquirrelTL(), -1);
    addChild(addBlackSpider(), 3);
    addChild(addTanSpider(), 3);

    engine::Sprite* post = addPicture(this, "wood plank.png", {win.width / 2, win.height / 2.5f}, 1);
    post->setRotation(90);

    addShadowedLabel(sign, "Brambleshot", titleSignLabelStyle(), {sw / 2, 165 * s()});
    addGround();

    // Taken after everything is loaded, so slow loading does not eat into the wait.
    startTime = engine::Clock::wallSeconds();
    switched = false;
    scheduleFrameUpdate();
    return true;
}

void SplashScene::update(float) {
    // The menu scene is built only in the frame where the wait is reported over, not on every
    // frame.
    if (timedSwitchDue(startTime, kWaitSeconds, switched)) switchToScene(WorldMenuScene::scene());
}

void SplashScene::addGround() {
    std::string path = GameData.getResourcePath("ground.png");
    {
        // The probe sprite exists only to measure the picture and is released at the end of this
        // block. The height is stored before the texture is checked, so it is set even when no
        // strip can be added.
        engine::RefPtr<engine::Sprite> probe(engine::Sprite::createOrEmpty(path));
        GameData.GroundHeight = static_cast<int>(probe->boundingBox().size.height);
    }
    engine::Texture* texture = engine::TextureCache::instance().add(path);
    if (!texture) return;
    // The strip is wider than one picture may be, so the texture has to repeat across it.
    texture->setParams(engine::TexParams::linearRepeat());
    float width = static_cast<float>(2 * static_cast<int>(window().width));
    engine::Sprite* ground = engine::Sprite::createWithTexture(
        texture, engine::Rect(0, 1, width, static_cast<float>(GameData.GroundHeight)));
    if (!ground) return;
    // The strip is two windows wide and centred on x 0, so its right half covers the window: with
    // a width of 960 it runs from -960 to 960.
    ground->setPosition(0, static_cast<float>(GameData.GroundHeight / 2 - 1));
    addChild(ground, 2);
}

engine::Sprite* SplashScene::addSquirrelTL() {
    engine::Sprite* squirrel =
        makeDecorCreature("squirrel1.plist", "sqrl1_1.png", {60 * s(), 140 * s()}, 1.0f, false);
    runDecorWalker(squirrel, 1.0f,
                   {moveBy(2.0f, -50, 0), moveBy(0.5f, 50, 0), engine::Delay::create(2.0f)});
    return squirrel;
}

engine::Sprite* SplashScene::addBlueBird() {
    engine::Sprite* bird =
        makeDecorCreature("bird_blue.plist", "flyB1.png", {50 * s(), 195 * s()}, 1.0f, false);
    // 22 strides of 0.35 seconds make 7.7 seconds, just under the 8 seconds of the two flights.
    // The picture faces right unflipped, so the flip is set before the flight left.
    runDecorPatroller(bird, frameNames("flyB%d.png", 5), 0.35f, 22,
                      {flip(false), moveBy(4, 350, 0), flip(true), moveBy(4, -350, 0)});
    return bird;
}

engine::Sprite* SplashScene::addRedBird() {
    engine::Sprite* bird =
        makeDecorCreature("bird_red.plist", "flyR1.png", {630 * s(), 20 * s()}, 1.0f, false);
    runDecorPatroller(bird, frameNames("flyR%d.png", 5), 0.35f, 22,
                      {flip(true), moveBy(4, -550, 100), flip(false), moveBy(4, 550, -100)});
    return bird;
}

engine::Sprite* SplashScene::addBlackSpider() {
    engine::Sprite* spider =
        makeDecorCreature("spider_black.plist", "spiderB1.png", {20 * s(), 55 * s()}, 1.0f, false);
    runDecorPatroller(spider, frameNames("spiderB%d.png", 2), 0.25f, 32,
                      {moveBy(4, 200, 0), flip(true), moveBy(4, -200, 0), flip(false)});
    return spider;
}

engine::Sprite* SplashScene::addTanSpider() {
    engine::Sprite* spider =
        makeDecorCreature("spider_tan.plist", "spiderT1.png", {400 * s(), 55 * s()}, 1.0f, false);
    // This spider sets off to the left, from 400 to 100, so it flips before the first leg; the
    // black one starts to the right and flips after it.
    runDecorPatroller(spider, frameNames("spiderT%d.png", 2), 0.25f, 32,
                      {flip(true), moveBy(4, -300, 0), flip(false), moveBy(4, 300, 0)});
    return spider;
}

void SplashScene::addSparkle(engine::Sprite* parent, engine::Vec2 position, float startDelay,
                             float pause) {
    ::addSparkle(parent, position, startDelay, pause);
}
