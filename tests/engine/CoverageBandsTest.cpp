// The bands of a picture worth filling, and quads cut to them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/CoverageBands.h"

using namespace engine;

namespace {

// Only alpha differs between texels, 200 or 0, while the colour bytes stay 0. The bands must
// therefore come from alpha alone, and a texel that is not fully opaque still counts as visible.
std::vector<uint8_t> picture(uint32_t w, uint32_t h, const std::function<bool(uint32_t, uint32_t)>& visible) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) rgba[(size_t(y) * w + x) * 4 + 3] = visible(x, y) ? 200 : 0;
    return rgba;
}

// The cut field says whether bands are expected at all; an empty list means the picture is left
// whole.
struct Shape {
    const char* name;
    uint32_t w, h;
    std::function<bool(uint32_t, uint32_t)> visible;
    bool cut;
};

class CoverageShapes : public ::testing::TestWithParam<Shape> {};

// Every texel a filtered sample could read next to a visible one lies in a band.
TEST_P(CoverageShapes, BandsHoldEveryVisibleTexelWithAMarginOfOne) {
    const Shape& s = GetParam();
    const auto rgba = picture(s.w, s.h, s.visible);
    const auto bands = coverageBands(rgba.data(), s.w, s.h);
    EXPECT_EQ(!bands.empty(), s.cut);
    if (bands.empty()) return;
    auto inBand = [&](int x, int y) {
        for (const CoverageBand& b : bands) {
            // Bands are stored as fractions of the picture. Rounding after the multiplication
            // restores whole texel edges, since a value such as 20/300 times 300 may land slightly
            // beside 20. The upper edges are exclusive.
            if (x >= std::lround(b.u0 * float(s.w)) && x < std::lround(b.u1 * float(s.w)) &&
                y >= std::lround(b.v0 * float(s.h)) && y < std::lround(b.v1 * float(s.h)))
                return true;
        }
        return false;
    };
    for (int y = 0; y < int(s.h); ++y) {
        for (int x = 0; x < int(s.w); ++x) {
            if (!s.visible(uint32_t(x), uint32_t(y))) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Neighbours beyond the picture do not exist, so a visible texel on the border
                    // needs no margin on that side.
                    if (nx < 0 || ny < 0 || nx >= int(s.w) || ny >= int(s.h)) continue;
                    ASSERT_TRUE(inBand(nx, ny)) << nx << "," << ny << " next to visible " << x << "," << y;
                }
        }
    }
    float area = 0;
    for (const CoverageBand& b : bands) area += (b.u1 - b.u0) * (b.v1 - b.v0);
    // The areas are fractions of a whole picture of area 1, so cutting must leave out more than 15
    // percent. Overlapping bands would be counted twice.
    EXPECT_LT(area, 0.85f) << "cutting saves something";
}

// The hill shows 9801 of 20000 texels, about 49 percent, and the branch 2960 of 19200, about 15
// percent, so both are worth cutting. The solid and the invisible picture give no bands, and
// neither does the 24 × 24 one, although just one of its columns is visible.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CoverageShapes,
    ::testing::Values(
        // A hill: a triangle standing on the bottom edge.
        Shape{"hill", 200, 100, [](uint32_t x, uint32_t y) { return std::abs(int(x) - 100) < int(y); }, true},
        // A branch: a thin bar along the middle, with a leaf hanging at one end.
        Shape{"branch", 300, 64,
              [](uint32_t x, uint32_t y) { return (y >= 28 && y < 36) || (x < 20 && y >= 36); }, true},
        Shape{"solid", 64, 64, [](uint32_t, uint32_t) { return true; }, false},
        Shape{"nothing_visible", 64, 64, [](uint32_t, uint32_t) { return false; }, false},
        Shape{"too_small_to_cut", 24, 24, [](uint32_t x, uint32_t) { return x == 3; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CutIntoBands, PartsKeepTheQuadsMappingForEveryMirroring) {
    const std::vector<CoverageBand> bands = {{0.25f, 0.75f, 0, 0.5f}, {0, 1, 0.5f, 1}};
    // A quad 100 wide and 50 high, listed from its low x, low y corner along the lower edge first.
    // The texture corners below follow the same order.
    const Vec2 corners[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (bool flipX : {false, true}) {
        for (bool flipY : {false, true}) {
            SCOPED_TRACE(testing::Message() << "flipX " << flipX << " flipY " << flipY);
            // Unmirrored, v is 0 at the high y edge, because v grows downwards in the picture
            // while y grows upwards. Each flip swaps the two ends of its axis.
            const float u0 = flipX ? 1.f : 0.f, u1 = 1 - u0, vTop = flipY ? 1.f : 0.f, vBottom = 1 - vTop;
            const Vec2 tex[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
            std::vector<BandQuad> parts;
            ASSERT_TRUE(cutIntoBands(corners, tex, bands, parts));
            ASSERT_EQ(parts.size(), 2u);
            for (const BandQuad& p : parts) {
                for (int i = 0; i < 4; ++i) {
                    // The whole quad's mapping: x from u, y from v.
                    const float u = p.texCoords[i].x, v = p.texCoords[i].y;
                    // With u 0.25 this gives x 35, or 85 when mirrored. Each part must lie exactly
                    // where the uncut quad would have shown those texels.
                    const float x = 10 + 100 * (flipX ? 1 - u : u);
                    const float y = 20 + 50 * (flipY ? v : 1 - v);
                    EXPECT_FLOAT_EQ(p.corners[i].x, x);
                    EXPECT_FLOAT_EQ(p.corners[i].y, y);
                }
            }
            // Band 0 (the picture's top half, middle columns) and band 1 (its bottom half).
            float top0 = -1, bottom1 = 1000;
            for (int i = 0; i < 4; ++i) {
                // The largest distance from the middle column: u 0.25 and 0.75 both lie 0.25 away.
                top0 = std::max(top0, std::abs(parts[0].texCoords[i].x - 0.5f));
                bottom1 = std::min(bottom1, parts[1].corners[i].y);
            }
            EXPECT_FLOAT_EQ(top0, 0.25f);
            // Band 1 spans v 0.5 to 1. Unmirrored that is y 45 down to 20, mirrored it is 45 up to
            // 70, so the lowest y is 20 or 45.
            EXPECT_FLOAT_EQ(bottom1, flipY ? 45.f : 20.f);
        }
    }
}

TEST(CutIntoBands, OnlyUprightQuadsOfTheWholePictureAreCut) {
    const std::vector<CoverageBand> bands = {{0, 0.5f, 0, 1}};
    const Vec2 upright[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The lower edge climbs from y 0 to y 1, so the sides are not parallel to the axes.
    const Vec2 turned[4] = {{0, 0}, {10, 1}, {9, 11}, {-1, 10}};
    const Vec2 whole[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Shows only a quarter of the picture, while bands are fractions of all of it.
    const Vec2 part[4] = {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}};
    std::vector<BandQuad> out;
    EXPECT_TRUE(cutIntoBands(upright, whole, bands, out));
    // Emptied after the successful cut, so the last check proves that refused calls add no parts.
    out.clear();
    EXPECT_FALSE(cutIntoBands(turned, whole, bands, out));
    EXPECT_FALSE(cutIntoBands(upright, part, bands, out));
    EXPECT_FALSE(cutIntoBands(upright, whole, {}, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
