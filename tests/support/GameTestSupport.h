#pragma once
// Test helpers shared by the game's fixtures and benchmarks: game data fields put back after
// a test, plain box bodies linked with an entity, and a squirrel that is only a body.
#include <cstdint>
#include <functional>
#include <vector>

#include <box2d/box2d.h>

#include "entities/SpriteEX.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"

namespace game_test {

// Remembers fields (of GameData mostly) and puts them back, newest first, on restore() or
// at the end of its life, whichever comes first.
class KeptValues {
public:
    KeptValues() = default;
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;
    ~KeptValues() { restore(); }

    template <typename... T>
    void keep(T&... fields) {
        (undo_.push_back([&fields, value = fields] { fields = value; }), ...);
    }
    void restore() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
        undo_.clear();
    }

private:
    std::vector<std::function<void()>> undo_;
};

// A box body of half sizes hx × hy metres at (x, y) in `world`, of density 1 and Box2D's
// default friction, carrying `entity` (or nothing).
inline b2Body* addTestBox(b2World& world, SpriteEX* entity, b2BodyType type, float x, float y, float hx, float hy,
                          uint16_t category = 0xFFFF, uint16_t mask = 0xFFFF) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(x, y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    body->CreateFixture(&fixture);
    if (entity) {
        setBodyEntity(body, entity);
        entity->body = body;
    }
    return body;
}

// A squirrel without pictures, health 3: only its dynamic 0.8 m box body at (x, y) metres.
// It becomes the level's squirrel, so the level steps.
inline Squirrel* addBareSquirrel(LevelScene& level, float x, float y, uint16_t category, uint16_t mask) {
    Squirrel* hero = new Squirrel();
    hero->init();
    hero->autorelease();
    hero->health = 3;
    hero->setTag(eTagSquirrel);
    level.addChild(hero, 99);
    addTestBox(*level.world, hero, b2_dynamicBody, x, y, 0.4f, 0.4f, category, mask);
    level.squirrel = hero;
    return hero;
}

}  // namespace game_test
