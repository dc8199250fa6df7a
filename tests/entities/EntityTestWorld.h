#pragma once
// A running scene, a temporary asset root with small pictures, and a Box2D world with the
// game's contact listener, for the entity tests. Each step runs the level's own two walks
// after it (contacts, then bodies), so hooks arrive as they do in play.
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/String.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/MyContactListener.h"
#include "entities/SpriteEX.h"
#include "state/GameData.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/Headless.h"

namespace entity_test {

constexpr float kFrame = 1.0f / 60;

class EntityTest : public engine::test::HeadlessTest {
protected:
    void SetUp() override {
        // The game data fields the entities read, put back after each test.
        saved_.keep(GameData.Scale, GameData.PtmRatio, GameData.SoundOn, GameData.SoundFxVolume, GameData.Weapon,
                    GameData.ShieldType, GameData.LevelHeight, GameData.LevelEnding, GameData.GoldenAcornNear,
                    GameData.LockSprite, GameData.ResourceFolder);
        HeadlessTest::SetUp();
        GameData.ResourceFolder = engine::String::create("");
        GameData.Scale = 1;
        GameData.PtmRatio = 32;
        GameData.SoundOn = true;
        GameData.SoundFxVolume = 0.8f;
        for (const char* name : {"box.png", "acorn.png", "key.png", "egg.png", "pow.png", "bam.png",
                                 "sparkle.png", "smoke.png", "zap.png", "pop.png", "lock.png",
                                 "gold glow.png", "arrow.png", "8x42-pipe.png"})
            assets_.writePng(name, 16, 16);
        scene_ = engine::Scene::create();
        engine::Director::instance().run(scene_.get());
    }
    void TearDown() override {
        scene_ = nullptr;
        world_.reset();
        saved_.restore();
        HeadlessTest::TearDown();
    }

    // A world with the game's gravity and listener; the one set by useWorld instead.
    b2World& world() {
        if (external_) return *external_;
        if (!world_) {
            world_ = std::make_unique<b2World>(b2Vec2(0, -29));
            world_->SetContactListener(&listener_);
        }
        return *world_;
    }

    // Steps and builds in `w` (owned elsewhere), reporting to this test's listener.
    void useWorld(b2World* w) {
        external_ = w;
        if (w) w->SetContactListener(&listener_);
    }

    // A box body of half sizes hx × hy metres at (x, y), carrying `entity` (or nothing).
    b2Body* addBox(SpriteEX* entity, b2BodyType type, float x, float y, float hx, float hy,
                   uint16_t category = 0xFFFF, uint16_t mask = 0xFFFF) {
        return game_test::addTestBox(world(), entity, type, x, y, hx, hy, category, mask);
    }

    // One frame of play: the world step, then the walks the level does after it.
    void stepWorld(float dt = kFrame) {
        world().Step(dt, 8, 1);
        dispatchContacts(listener_);
        walkBodies(world(), dt, [](SpriteEX* e) { e->OnTick(); });
    }

    // A world frame followed by an engine frame (actions, autorelease).
    void frame(float dt = kFrame) {
        stepWorld(dt);
        headless().step(dt);
    }

    game_test::KeptValues saved_;
    engine::test::AssetTree assets_;
    engine::RefPtr<engine::Scene> scene_;
    MyContactListener listener_;
    std::unique_ptr<b2World> world_;
    b2World* external_ = nullptr;
};

}  // namespace entity_test
