/*
 * Holds the aim angle and the null-tolerant sprite helpers that the squirrel's code shares.
 */
#include "entities/SquirrelSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "entities/SpriteEX.h"
#include "state/GameData.h"

namespace squirrel_support {

float aimDegrees(engine::Vec2 squirrel, engine::Vec2 p) {
    // Subtracting p from the squirrel makes a point straight below give atan2(0, positive) = 0,
    // and one level to the left 90.
    return std::atan2(squirrel.x - p.x, squirrel.y - p.y) * kRadiansToDegrees;
}

engine::Sprite* pictureSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!sprite) engine::log("Squirrel: no picture %s", picture);
    return sprite;
}

void setOpacityOf(engine::Sprite* sprite, int opacity) {
    if (sprite) sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}

}  // namespace squirrel_support
