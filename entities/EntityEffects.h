#pragma once
// Small pieces shared by the entities: the short-lived effect pictures that fade and remove
// themselves, the one-circle bodies of acorn objects, and mask-bit edits of an entity body's
// only fixture.
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Types.h"

class SpriteEX;

// A picture (through the resource folder) at `at` on `layer`, fading out in `seconds` and then
// removing itself. Nothing when the picture or the layer is missing.
void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds);
// The picture a running shield shows on what it zaps: "pop.png" for the acorn shield,
// "zap.png" for every other kind.
const char* shieldZapPicture();

struct CircleBodySpec {
    b2BodyType type = b2_staticBody;
    b2Vec2 position = b2Vec2(0, 0);  // metres
    bool bullet = false;
    bool fixedRotation = false;
    float radius = 0;  // metres
    float density = 1, friction = 0, restitution = 0;
    uint16_t category = 0, mask = 0;
};
// A body of one circle fixture in `world`, linked both ways with `entity`, whose picture is
// placed on it at once: the level's body walk does not reach a body made during it until the
// next frame.
b2Body* makeCircleBody(b2World* world, SpriteEX* entity, const CircleBodySpec& spec);
// The picture at its body's position (pixels) and angle (degrees, clockwise).
void placeOnBody(SpriteEX* entity, b2Body* body);

void addMaskBits(b2Body* body, uint16_t bits);
void removeMaskBits(b2Body* body, uint16_t bits);
