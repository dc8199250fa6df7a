/*
 * Holds a texture with a rectangle of it in texels and converts that to node units on request, so
 * the stored values do not depend on the content scale.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& texelRect, const std::string& name) {
    return createWith<SpriteFrame>(texture, texelRect, name);
}

bool SpriteFrame::init(Texture* texture, const Rect& texelRect, const std::string& name) {
    if (!texture) return false;
    texture_ = texture;
    texelRect_ = texelRect;
    name_ = name;
    return true;
}

Rect SpriteFrame::rect() const {
    // At a content scale of 2, 100 × 40 texels at (20, 10) give 50 × 20 units at (10, 5).
    float csf = contentScale();
    return {texelRect_.origin.x / csf, texelRect_.origin.y / csf, texelRect_.size.width / csf,
            texelRect_.size.height / csf};
}

}  // namespace engine
