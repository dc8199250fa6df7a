#pragma once
// Small pieces the squirrel's files share: its aim geometry and its pictures.
#include <cmath>

#include "engine/Sprite.h"
#include "engine/Types.h"

namespace squirrel_support {

inline float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Degrees from the squirrel toward p: 0 straight down, 180 straight up, positive to the left.
float aimDegrees(engine::Vec2 squirrel, engine::Vec2 p);

// A picture through the resource folder; null (logged) when it is missing.
engine::Sprite* pictureSprite(const char* picture);

// Sets a sprite's opacity clamped to 0..255; nothing for a missing sprite.
void setOpacityOf(engine::Sprite* sprite, int opacity);

}  // namespace squirrel_support
