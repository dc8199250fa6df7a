#pragma once
// The title screen: a daytime scene with the title sign, the golden acorn, birds, a peeking
// squirrel and spiders on a ground strip; a little over three seconds later the adventure
// menu. It also mirrors the rewards switch and measures the ground picture.
#include <ctime>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class GradientLayer;
class Scene;
class Sprite;
}  // namespace engine

class SplashScene : public engine::Layer {
public:
    static SplashScene* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;

    void addGround();
    engine::Sprite* addSquirrelTL();
    engine::Sprite* addBlueBird();
    engine::Sprite* addRedBird();
    engine::Sprite* addBlackSpider();
    engine::Sprite* addTanSpider();
    void addSparkle(engine::Sprite* parent, engine::Vec2 position, float startDelay, float pause);

    engine::GradientLayer* skyUpper = nullptr;
    engine::GradientLayer* skyLower = nullptr;
    time_t startTime = 0;
    bool switched = false;

private:
    void mirrorRewardsSwitch();
};
