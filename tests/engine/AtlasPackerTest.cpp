// Places on a shared texture page, and the repeated edge around a packed picture.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/AtlasPacker.h"

using namespace engine;

namespace {

// The comparisons are strict, so slots that only share an edge do not overlap: x 0 to 32 beside x
// 32 to 64 asks whether 32 < 32, which is false.
bool overlap(const AtlasSlot& a, const AtlasSlot& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(AtlasPacker, PlacesStayOnThePageAndNeverOverlap) {
    AtlasPacker packer(256);
    // The fixed seed gives the same sizes and releases on each run, so a failing index i can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<AtlasSlot> placed;
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        const uint32_t w = 1 + rng() % 60, h = 1 + rng() % 60;
        auto p = packer.place(w, h);
        if (!p) {
            ++refused;
            continue;
        }
        // A slot may be larger than the picture asked for, so the page and overlap checks use the
        // slot's own size, not w and h.
        EXPECT_GE(p->width, w);
        EXPECT_GE(p->height, h);
        EXPECT_LE(p->x + p->width, 256u);
        EXPECT_LE(p->y + p->height, 256u);
        for (const AtlasSlot& other : placed) ASSERT_FALSE(overlap(*p, other)) << i;
        placed.push_back(*p);
        // Now and then one is let go, and its place may go to another.
        if (rng() % 4 == 0) {
            // Release comes before erase because erase destroys the element being passed.
            // Afterwards placed holds only live slots, so a later picture may reuse this place
            // without failing the overlap check.
            packer.release(placed.front());
            placed.erase(placed.begin());
        }
    }
    EXPECT_GT(refused, 0) << "the page filled up";
    EXPECT_GT(placed.size(), 20u);
}

TEST(AtlasPacker, AFreedPlaceIsHandedOutAgain) {
    AtlasPacker packer(64);
    auto a = packer.place(32, 32);
    auto b = packer.place(32, 32);
    ASSERT_TRUE(a && b);
    packer.release(*a);
    auto c = packer.place(30, 30);
    ASSERT_TRUE(c);
    // The 30 × 30 request gets a slot equal to the freed 32 × 32 one, not one trimmed to its own
    // size.
    EXPECT_EQ(*c, *a);
    // A much smaller picture does not take a large freed place.
    packer.release(*c);
    auto d = packer.place(4, 4);
    ASSERT_TRUE(d);
    EXPECT_NE(*d, *a);
}

TEST(AtlasPacker, TooLargeOrEmptyIsRefusedAndClearFreesTheWholePage) {
    AtlasPacker packer(64);
    EXPECT_FALSE(packer.place(65, 1));
    EXPECT_FALSE(packer.place(0, 4));
    ASSERT_TRUE(packer.place(64, 64));
    EXPECT_FALSE(packer.place(1, 1));
    packer.clear();
    auto again = packer.place(64, 64);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (AtlasSlot{0, 0, 64, 64}));
}

TEST(AtlasPacker, PaddingRepeatsTheEdgeTexels) {
    // 2 × 2: texel value = 10 × (row + 1) + column.
    const std::vector<uint8_t> picture = {10, 0, 0, 1, 11, 0, 0, 1, 20, 0, 0, 1, 21, 0, 0, 1};
    std::vector<uint8_t> out;
    // Two texels of padding on each side turn 2 × 2 into 6 × 6, at 4 bytes each. Output columns 0
    // to 2 repeat source column 0 and columns 3 to 5 repeat column 1; rows work the same way.
    padWithEdges(picture.data(), 2, 2, 2, out);
    ASSERT_EQ(out.size(), 6u * 6 * 4);
    const int expected[6][6] = {{10, 10, 10, 11, 11, 11}, {10, 10, 10, 11, 11, 11}, {10, 10, 10, 11, 11, 11},
                                {20, 20, 20, 21, 21, 21}, {20, 20, 20, 21, 21, 21}, {20, 20, 20, 21, 21, 21}};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(out[size_t(y * 6 + x) * 4], expected[y][x]) << x << "," << y;
            EXPECT_EQ(out[size_t(y * 6 + x) * 4 + 3], 1);
        }
    }
}

}  // namespace
