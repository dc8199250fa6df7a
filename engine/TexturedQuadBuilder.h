#pragma once
// Fills a TexturedQuad for a rectangle of a node's own space showing a texel rectangle.
#include "engine/AffineTransform.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {

class Texture;

// `local` is in the node's content space (y up); `texels` is in texture pixels with its
// origin at the picture's top-left. Coordinates past the texture are kept (repeat tiling;
// the clamp wrap holds the edge texels). The name is copied only when it changed.
void buildTexturedQuad(TexturedQuad& quad, const AffineTransform& toWorld, const Rect& local,
                       const Texture* texture, const Rect& texels, bool flipX, bool flipY,
                       const Color4B& color);

// The colour a node's tint and opacity give its texels.
inline Color4B tintColor(const Color3B& c, uint8_t opacity) { return {c.r, c.g, c.b, opacity}; }

}  // namespace engine
