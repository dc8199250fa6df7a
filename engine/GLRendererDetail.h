#pragma once
// Limits and small GL helpers shared by the GL renderer's files (frame and quads, the
// shader program, the texture pages, the batches). Private to the renderer.
#include <cstddef>
#include <cstdint>

#include "engine/Texture.h"

namespace engine::gl_detail {

// Quads per draw call at most: four vertices each must stay within 16-bit indices.
constexpr size_t kMaxQuads = 4096;
// Shared pages at most.
constexpr size_t kMaxPages = 4;
// Texels of repeated edge around each picture on a page, so filtering never reaches a
// neighbour; places are rounded up so that a picture remade a little larger still fits.
constexpr uint32_t kPad = 2;
constexpr uint32_t kPlaceStep = 8;
constexpr uint32_t kWhitePatch = 4;

// The GL filter for ours.
int glFilter(TexFilter filter);
// Reads and drops the errors the GL has kept so far, so that the next check sees only the
// call it follows.
void drainGLErrors();

}  // namespace engine::gl_detail
