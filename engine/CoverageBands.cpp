#include "engine/CoverageBands.h"

#include <algorithm>

namespace engine {

namespace {

// Rows per band at least, bands at most, and the share of the picture the bands may keep for
// cutting to be worth the extra quads.
constexpr uint32_t kMinBandRows = 16;
constexpr uint32_t kMaxBands = 8;
constexpr double kWorthwhile = 0.85;

bool isFullRange(float a, float b) { return (a == 0 && b == 1) || (a == 1 && b == 0); }

}  // namespace

std::vector<CoverageBand> coverageBands(const uint8_t* rgba, uint32_t width, uint32_t height) {
    if (!rgba || width < 2 * kMinBandRows || height < 2 * kMinBandRows) return {};
    const uint32_t bands = std::min(kMaxBands, height / kMinBandRows);
    // Columns with a visible texel, row by row: first and one past the last (0, 0 when none).
    std::vector<uint32_t> first(height, 0), end(height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * width * 4;
        uint32_t x = 0;
        while (x < width && row[x * 4 + 3] == 0) ++x;
        if (x == width) continue;
        uint32_t last = width - 1;
        while (row[last * 4 + 3] == 0) --last;
        first[y] = x;
        end[y] = last + 1;
    }
    std::vector<CoverageBand> out;
    uint64_t kept = 0;
    for (uint32_t b = 0; b < bands; ++b) {
        const uint32_t top = height * b / bands, bottom = height * (b + 1) / bands;
        // The rows a filtered sample in the band can reach: one more above and below.
        uint32_t lo = width, hi = 0;
        for (uint32_t y = top == 0 ? 0 : top - 1; y < std::min(height, bottom + 1); ++y) {
            if (end[y] == 0) continue;
            lo = std::min(lo, first[y]);
            hi = std::max(hi, end[y]);
        }
        if (hi == 0) continue;
        lo = lo == 0 ? 0 : lo - 1;
        hi = std::min(width, hi + 1);
        kept += uint64_t(hi - lo) * (bottom - top);
        out.push_back({float(lo) / float(width), float(hi) / float(width), float(top) / float(height),
                       float(bottom) / float(height)});
    }
    if (double(kept) > kWorthwhile * double(width) * double(height)) return {};
    return out;
}

bool cutIntoBands(const Vec2 corners[4], const Vec2 texCoords[4], const std::vector<CoverageBand>& bands,
                  std::vector<BandQuad>& out) {
    const Vec2* c = corners;
    const Vec2* t = texCoords;
    // Bottom-left, bottom-right, top-right, top-left: upright means level bottom and top edges
    // and plumb sides; the whole picture means texture coordinates at its corners.
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
    const bool whole = isFullRange(t[0].x, t[1].x) && t[1].x == t[2].x && t[0].x == t[3].x &&
                       isFullRange(t[0].y, t[3].y) && t[0].y == t[1].y && t[2].y == t[3].y;
    if (bands.empty() || !upright || !whole) return false;
    out.clear();
    // Where texture coordinate u (v) lies along the bottom (left) edge, from its first corner,
    // 0 to 1. Upright and unmirrored, v runs from 1 at the bottom to 0 at the top.
    const bool mirroredX = t[0].x == 1, mirroredY = t[0].y == 1;
    auto along = [](float value, bool mirrored) { return mirrored ? 1 - value : value; };
    for (const CoverageBand& band : bands) {
        BandQuad part;
        const float a[2] = {along(band.u0, mirroredX), along(band.u1, mirroredX)};
        const float b[2] = {along(band.v0, mirroredY), along(band.v1, mirroredY)};
        const float ax[2] = {std::min(a[0], a[1]), std::max(a[0], a[1])};
        const float by[2] = {std::min(b[0], b[1]), std::max(b[0], b[1])};
        const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const float s = ax[corner[i][0]], r = by[corner[i][1]];
            part.corners[i] = {c[0].x + s * (c[1].x - c[0].x), c[0].y + r * (c[3].y - c[0].y)};
            part.texCoords[i] = {t[0].x + s * (t[1].x - t[0].x), t[0].y + r * (t[3].y - t[0].y)};
        }
        out.push_back(part);
    }
    return true;
}

}  // namespace engine
