#pragma once
// Small pieces shared by the entities: the short-lived effect pictures that fade and remove
// themselves, and mask-bit edits of an entity body's only fixture.
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Types.h"

// A picture (through the resource folder) at `at` on `layer`, fading out in `seconds` and then
// removing itself. Nothing when the picture or the layer is missing.
void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds);
// The picture a running shield shows on what it zaps: "pop.png" for the acorn shield,
// "zap.png" for every other kind.
const char* shieldZapPicture();

void addMaskBits(b2Body* body, uint16_t bits);
void removeMaskBits(b2Body* body, uint16_t bits);
