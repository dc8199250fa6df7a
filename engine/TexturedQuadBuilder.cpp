/*
 * Turns a rectangle in node space and a texel rectangle into four world corners and their texture
 * coordinates, both ordered bottom-left, bottom-right, top-right, top-left before any flip.
 */
#include "engine/TexturedQuadBuilder.h"

#include <utility>

#include "engine/Texture.h"

namespace engine {

void buildTexturedQuad(TexturedQuad& quad, const AffineTransform& toWorld, const Rect& local,
                       const Texture* texture, const Rect& texels, bool flipX, bool flipY,
                       const Color4B& color) {
    quad.texture = texture;
    if (texture) {
        if (quad.textureName != texture->name()) quad.textureName = texture->name();
    } else {
        quad.textureName.clear();
    }
    float x0 = local.minX(), x1 = local.maxX(), y0 = local.minY(), y1 = local.maxY();
    quad.corners[0] = toWorld.apply({x0, y0});
    quad.corners[1] = toWorld.apply({x1, y0});
    quad.corners[2] = toWorld.apply({x1, y1});
    quad.corners[3] = toWorld.apply({x0, y1});

    // A missing texture or a zero side divides by 1 instead of 0.
    float tw = texture && texture->pixelsWide() ? float(texture->pixelsWide()) : 1.f;
    float th = texture && texture->pixelsHigh() ? float(texture->pixelsHigh()) : 1.f;
    // Texels 16 to 48 of a 64-wide texture give u from 0.25 to 0.75.
    float u0 = texels.minX() / tw, u1 = texels.maxX() / tw;
    float vTop = texels.minY() / th, vBottom = texels.maxY() / th;
    // Flips swap coordinates only; the corners stay where they are.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    quad.texCoords[0] = {u0, vBottom};
    quad.texCoords[1] = {u1, vBottom};
    quad.texCoords[2] = {u1, vTop};
    quad.texCoords[3] = {u0, vTop};
    quad.color = color;
}

}  // namespace engine
