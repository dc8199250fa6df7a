// Places on a shared texture page, and the repeated edge around a packed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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
    // The snuggest place for a picture of that size is the one let go.
    auto c = packer.place(32, 32);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, *a);
    EXPECT_FALSE(overlap(*c, *b));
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

TEST(AtlasPacker, PlacesLetGoBesideEachOtherJoin) {
    // Four places of 16 × 40 in a row on a page too low for a second row of them.
    AtlasPacker packer(64);
    std::vector<AtlasSlot> row;
    for (int i = 0; i < 4; ++i) row.push_back(*packer.place(16, 40));
    struct Case {
        const char* what;
        std::vector<int> letGo;
        uint32_t width;  // a picture this wide now fits at x
        uint32_t x;
    };
    const Case cases[] = {
        {"the last two", {2, 3}, 32, 32},
        {"the last two, the other way round", {3, 2}, 32, 32},
        {"the last three", {3, 1, 2}, 48, 16},
        {"all four", {1, 3, 0, 2}, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasPacker p = packer;
        EXPECT_FALSE(p.place(c.width, 40));
        for (int i : c.letGo) p.release(row[size_t(i)]);
        auto wide = p.place(c.width, 40);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->x, c.x);
        EXPECT_EQ(wide->y, 0u);
    }
}

TEST(AtlasPacker, APageWhollyLetGoIsAsGoodAsNewWhateverTheOrder) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        AtlasPacker packer(256);
        std::vector<AtlasSlot> placed;
        for (int i = 0; i < 60; ++i) {
            if (auto p = packer.place(8 + rng() % 40, 8 + rng() % 40)) placed.push_back(*p);
        }
        std::shuffle(placed.begin(), placed.end(), rng);
        for (const AtlasSlot& s : placed) packer.release(s);
        EXPECT_TRUE(packer.empty());
        auto whole = packer.place(256, 256);
        ASSERT_TRUE(whole);
        EXPECT_EQ(*whole, (AtlasSlot{0, 0, 256, 256}));
    }
}

TEST(AtlasPacker, TheSamePlacesFollowWhateverOrderTheOthersWereLetGoIn) {
    // Two packers given the same places; the same half let go in two orders; then the same
    // new pictures land on the same places in both.
    std::mt19937 rng(3);
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (int i = 0; i < 40; ++i) sizes.push_back({8 + rng() % 40, 8 + rng() % 40});
    AtlasPacker a(256), b(256);
    std::vector<AtlasSlot> placed;
    for (auto [w, h] : sizes) {
        auto pa = a.place(w, h);
        auto pb = b.place(w, h);
        ASSERT_EQ(pa, pb);
        if (pa) placed.push_back(*pa);
    }
    std::vector<AtlasSlot> half(placed.begin(), placed.begin() + std::ptrdiff_t(placed.size() / 2));
    for (const AtlasSlot& s : half) a.release(s);
    std::shuffle(half.begin(), half.end(), rng);
    for (const AtlasSlot& s : half) b.release(s);
    for (int i = 0; i < 30; ++i) {
        const uint32_t w = 8 + rng() % 60, h = 8 + rng() % 60;
        ASSERT_EQ(a.place(w, h), b.place(w, h)) << i;
    }
}

TEST(AtlasPacker, APlaceLetGoTwiceOrNeverHandedOutFreesNothingMore) {
    AtlasPacker packer(64);
    auto a = packer.place(64, 40);
    auto b = packer.place(64, 24);
    ASSERT_TRUE(a && b);
    packer.release(*a);
    packer.release(*a);
    packer.release(AtlasSlot{0, 50, 8, 8});
    packer.release(AtlasSlot{0, 40, 64, 20});  // inside a place, not one
    // What was let go holds one such picture, and no more; the other place stays taken.
    auto again = packer.place(64, 40);
    ASSERT_TRUE(again);
    EXPECT_FALSE(overlap(*again, *b));
    EXPECT_FALSE(packer.place(8, 8));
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
