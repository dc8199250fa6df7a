// Sky decorations: the sun, drifting clouds, twinkling stars with the moon, and rain.
#include "level/LevelScene.h"

#include <cstdint>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "state/GameData.h"

namespace {

// Dresses a level with sprites and a particle system that the engine then animates by itself;
// nothing here runs per frame. The sun, clouds, stars and moon go onto skyLayer and are skipped
// when it is absent, while rain hangs on the level layer. Sprite positions come in unscaled units
// and are multiplied by GameData.Scale. A picture that fails to load leaves its decoration out
// without stopping the level.
constexpr unsigned kTwinkles = 100000;

}  // namespace

void LevelScene::addSun(float x, float y, std::string path) {
    if (!skyLayer) return;
    engine::Sprite* sun = engine::Sprite::create(path);
    if (!sun) return;
    const float S = GameData.Scale;
    sun->setAnchorPoint({0, 0.99f});
    sun->setPosition({x * S, y * S});
    sun->setOpacity(255);
    skyLayer->addChild(sun, 39);
}

void LevelScene::addCloud(float x, float y, std::string image) {
    if (!skyLayer) return;
    engine::Sprite* cloud = engine::Sprite::create(GameData.getResourcePath(image));
    if (!cloud) return;
    const float S = GameData.Scale;
    // At scale 1 the cloud hangs below y; at other scales it is centred vertically on y.
    cloud->setAnchorPoint({0, S != 1 ? 0.5f : 1.0f});
    cloud->setOpacity(180);
    cloud->setPosition({x * S, y * S});
    skyLayer->addChild(cloud, 40);
    cloud->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, {2 * S, 0})));
}

void LevelScene::addStars(int brightness) {
    if (!skyLayer) return;
    const float S = GameData.Scale;
    engine::Size window = windowSize;
    // windowSize is filled in by loadSettings, so the director is asked when that has not happened
    // yet.
    if (window.width <= 0 || window.height <= 0) window = engine::Director::instance().windowSize();
    const int W = static_cast<int>(window.width);
    const int H = static_cast<int>(window.height);
    if (W <= 0 || H <= 0) return;

    // The count grows with the window's area: 480 x 320 at scale 1 gives 153600 / 32 / 250 = 19.2,
    // so 19 stars.
    const int count = static_cast<int>((window.width * window.height / 32) / (S * 250));
    const auto dim = static_cast<uint8_t>(static_cast<unsigned>(brightness * 0.7));
    for (int i = 0; i < count; ++i) {
        const int x = engine::Random::below(W) + 10;
        const int y = static_cast<int>(S * 50 + engine::Random::below(H));
        const int size = 4 + engine::Random::below(7);
        engine::Sprite* star = engine::Sprite::create(GameData.getResourcePath("star.png"));
        if (!star) break;
        star->setPosition({static_cast<float>(x), static_cast<float>(y)});
        star->setScale(size * 0.1f);
        star->setOpacity(static_cast<uint8_t>(brightness));
        const float t = (2 + engine::Random::below(10)) * 0.2f;
        // The second fade starts at dim already, so it acts as a pause before the star brightens
        // to 255. The random t keeps the stars out of step.
        star->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::FadeTo::create(t, dim), engine::FadeTo::create(t, dim),
                                     engine::FadeTo::create(t, 255)),
            kTwinkles));
        skyLayer->addChild(star, 10);
    }

    if (engine::Sprite* moon = engine::Sprite::create(GameData.getResourcePath("moon.png"))) {
        moon->setPosition({330 * S, 250 * S});
        skyLayer->addChild(moon, 11);
    }
}

void LevelScene::addRain(int angleOffset, int speed, int rate, int) {
    engine::ParticleSystem* rain = engine::ParticleSystem::createRain(1000);
    if (!rain) return;
    const float S = GameData.Scale;
    const float LW = GameData.LevelWidth;
    const float LH = GameData.LevelHeight;
    rain->setTotalParticles(1000);
    rain->setStartSize(10 * S);
    rain->setStartSizeVar(2 * S);
    rain->setEndSize(10 * S);
    rain->setEndSizeVar(2 * S);
    // Taller levels need longer-lived drops: a height of 960 gives 6 seconds, 1920 gives 12.
    rain->setLife(LH / 960 * 6);
    // The rate follows the level's width, so a wide level is not rained on more thinly.
    rain->setEmissionRate(rate * (LW / 480 / GameData.WidthScale));
    rain->setSpeed(speed * GameData.WidthScale);
    rain->setAutoRemoveOnFinish(true);
    rain->setAngle(rain->angle() + angleOffset);
    rain->setAngleVar(10);
    rain->setPositionType(engine::ParticleSystem::PositionType::Grouped);
    rain->setPosition({LW / 2, LH});
    // The emitter reaches a quarter of the level's width past each side, so slanted rain still
    // covers the edges.
    rain->setPosVar({LW / 2 + LW / 4, 0});
    // Shared by every device, so it sits at the asset root.
    rain->setTextureFile("Raindrop.png");
    addChild(rain, 1);
}
