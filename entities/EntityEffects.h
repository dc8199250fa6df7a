#pragma once
// Small pieces shared by the entities: the short-lived effect pictures that fade and remove
// themselves, the one-fixture entity bodies, and mask-bit edits of an entity body's only
// fixture.
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "entities/SpriteEX.h"

class LevelScene;

// The level layer an entity lives in (its parent), or null when it has none yet.
LevelScene* levelOf(const engine::Node* node);

// Plays an effect at the settings' volume (times gainFactor) when sound is on; the effect
// id, or -1.
int playEntityEffect(const std::string& file, float pitch, float gainFactor = 1);

// A picture (through the resource folder) at `at` on `layer`, fading out in `seconds` and then
// removing itself. Nothing when the picture or the layer is missing.
void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds);
// The picture a running shield shows on what it zaps: "pop.png" for the acorn shield,
// "zap.png" for every other kind.
const char* shieldZapPicture();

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

// One frame of a living creature's blink on its `eyes` picture, by `timer` (seconds since the
// last change): shown eyes go to `fullBlink` after 0.1 s and hide after 0.25 s; hidden eyes
// come back as `halfBlink` once `interval` has passed, and a new interval is drawn then.
void stepBlink(engine::Sprite* eyes, float& timer, float& interval, float (*nextInterval)(),
               const char* fullBlink, const char* halfBlink);
// Puts the picture (through the resource folder) on `eyes`; nothing when it is missing.
void showEyePicture(engine::Sprite* eyes, const char* picture);
void removeMaskBits(b2Body* body, uint16_t bits);
