#pragma once
// Where a picture has anything to show. Many pictures are largely transparent (the sky above
// a hill, the ends of a branch); filling those pixels costs the software rasteriser as much
// as visible ones and changes nothing. So a picture's rows go in a few bands, each cut to the
// columns holding a visible texel, and a quad showing the picture draws only those bands.
#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace engine {

// A band of the picture in texture coordinates (fractions, v from the top).
struct CoverageBand {
    float u0, u1, v0, v1;
};

// The bands of a width × height RGBA8 picture, with a texel of margin all round so that
// filtering at their edges reads the same texels as before; bands with nothing visible are
// left out. Empty when cutting would not save much: then the whole picture is drawn.
std::vector<CoverageBand> coverageBands(const uint8_t* rgba, uint32_t width, uint32_t height);

// One piece of a cut quad: corners and texture coordinates in a TexturedQuad's order.
struct BandQuad {
    Vec2 corners[4];
    Vec2 texCoords[4];
};

// A quad showing the whole picture, upright (edges along the window's axes, mirrored or
// not), cut into one quad per band: `out` gets them, and true. False, with `out` untouched,
// for any other quad, which must then be drawn whole.
bool cutIntoBands(const Vec2 corners[4], const Vec2 texCoords[4], const std::vector<CoverageBand>& bands,
                  std::vector<BandQuad>& out);

}  // namespace engine
