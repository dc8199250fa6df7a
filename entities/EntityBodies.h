#pragma once
// The Box2D bodies of the entities: the one-fixture body factory (with its circle and box
// forms), the picture placed on its body, the level's body walk after a step, and mask-bit
// edits of an entity body's only fixture.
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/Ref.h"
#include "entities/SpriteEX.h"

// What every one-fixture entity body is made from: the body's kind, place and motion flags,
// and its fixture's material and collision bits.
struct BodyPlan {
    b2BodyType type = b2_staticBody;
    b2Vec2 position = b2Vec2(0, 0);  // metres
    float angleDegrees = 0;
    bool bullet = false;
    bool fixedRotation = false;
    bool allowSleep = true;
    float density = 1, friction = 0, restitution = 0;
    uint16_t category = 0, mask = 0;
};
// A body of the one fixture `shape` in `world`, linked both ways with `entity`, whose picture
// is placed on it at once: the level's body walk does not reach a body made during it until
// the next frame. Null (logged) while the world is stepping, and null without a world.
b2Body* makeEntityBody(b2World* world, SpriteEX* entity, const BodyPlan& plan, const b2Shape& shape);

struct CircleBodyPlan : BodyPlan {
    float radius = 0;  // metres
};
b2Body* makeCircleBody(b2World* world, SpriteEX* entity, const CircleBodyPlan& plan);

struct BoxBodyPlan : BodyPlan {
    float halfWidth = 0, halfHeight = 0;  // metres
};
b2Body* makeBoxBody(b2World* world, SpriteEX* entity, const BoxBodyPlan& plan);

// The picture at its body's position (pixels) and angle (degrees, clockwise).
void placeOnBody(SpriteEX* entity, b2Body* body);

// The level's body walk after a step: for each body carrying an entity, the entity's frameDt
// is set and its picture placed on the body, then `tick` runs on it, kept alive meanwhile.
// The next body is read first, as `tick` may unlink or disable the body.
template <typename Tick>
void walkBodies(b2World& world, float dt, Tick tick) {
    b2Body* next = nullptr;
    for (b2Body* body = world.GetBodyList(); body; body = next) {
        next = body->GetNext();
        SpriteEX* entity = bodyEntity(body);
        if (!entity) continue;
        engine::RefPtr<SpriteEX> keep(entity);
        entity->frameDt = dt;
        placeOnBody(entity, body);
        tick(entity);
    }
}

// Edits of the mask bits of the body's only fixture; nothing without a body or fixture.
void setMaskBits(b2Body* body, uint16_t mask);
void addMaskBits(b2Body* body, uint16_t bits);
void removeMaskBits(b2Body* body, uint16_t bits);
