#pragma once
// A texture and a rectangle of it (texels, origin top-left). Sprites showing a frame and
// animations listing it keep it alive.
#include <string>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Autoreleased; null when the texture is null.
    static SpriteFrame* create(Texture* texture, const Rect& texelRect, const std::string& name = "");
    bool init(Texture* texture, const Rect& texelRect, const std::string& name);

    Texture* texture() const { return texture_.get(); }
    const Rect& texelRect() const { return texelRect_; }
    // The rectangle in node units (texels ÷ content scale factor).
    Rect rect() const;
    const std::string& name() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect texelRect_;
    std::string name_;
};

}  // namespace engine
