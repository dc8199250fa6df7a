// What reaches the renderer: quads wholly outside the window are dropped, judged by each
// quad's own corners after every transform above it, never by a parent's bounds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

class CullingTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        assets.writePng("bar.png", 100, 4, {255, 255, 255, 255});
        assets.writePng("box.png", 20, 20, {255, 255, 255, 255});
    }
    // Steps a frame; the quads that reached the renderer, checked against its own counts.
    size_t submitted() {
        // The counts and the command list describe the last frame, so the step has to come before
        // either is read.
        headless().step();
        const RenderStats& stats = headless().renderer().lastFrameStats();
        EXPECT_EQ(size_t(stats.quadsSubmitted), headless().renderer().commands().size());
        return headless().renderer().commands().size();
    }
};

struct CullCase {
    const char* name;
    const char* picture;
    Vec2 position;
    float rotation, scale;
    bool drawn;
};

// Joins the scene fixture with the parameter interface, so a case can use both submitted() and
// GetParam().
class CullCaseTest : public CullingTest, public ::testing::WithParamInterface<CullCase> {};

// Some cases in numbers: the box at x -11 spans -21 to -1 and is dropped, while at -9 it reaches 1
// and is kept. At 490 it starts at 480, just touching the edge, and is dropped. The bar at -10
// spans -60 to 40, but turned upright it spans only -12 to -8. The box at -15 ends at -5, yet
// scaled by 3 it reaches 15.
TEST_P(CullCaseTest, AQuadIsSubmittedOnlyWhenItsTransformedCornersReachTheWindow) {
    const CullCase& c = GetParam();
    Sprite* s = Sprite::create(c.picture);
    ASSERT_NE(s, nullptr);
    s->setPosition(c.position);
    s->setRotation(c.rotation);
    s->setScale(c.scale);
    scene->addChild(s);
    EXPECT_EQ(submitted(), c.drawn ? 1u : 0u);
    // The sprite is the only quad in the scene, so it is counted either as submitted or as culled.
    EXPECT_EQ(headless().renderer().lastFrameStats().quadsCulled, c.drawn ? 0 : 1);
}

// The window is 480 × 320; bar.png is 100 × 4 and box.png 20 × 20, both centred on their position.
INSTANTIATE_TEST_SUITE_P(
    Cases, CullCaseTest,
    ::testing::Values(CullCase{"centre", "box.png", {240, 160}, 0, 1, true},
                      CullCase{"left_of_the_window", "box.png", {-11, 160}, 0, 1, false},
                      CullCase{"one_pixel_in_from_the_left", "box.png", {-9, 160}, 0, 1, true},
                      CullCase{"touching_the_right_edge_only", "box.png", {490, 160}, 0, 1, false},
                      CullCase{"above_the_window", "box.png", {240, 331}, 0, 1, false},
                      CullCase{"below_the_window", "box.png", {240, -11}, 0, 1, false},
                      CullCase{"across_the_left_edge", "bar.png", {-10, 160}, 0, 1, true},
                      CullCase{"turned_upright_off_the_left_edge", "bar.png", {-10, 160}, 90, 1, false},
                      CullCase{"turned_upright_into_the_top", "bar.png", {240, 360}, 90, 1, true},
                      CullCase{"off_the_left_edge_until_scaled", "box.png", {-15, 160}, 0, 3, true},
                      CullCase{"off_the_left_edge_unscaled", "box.png", {-15, 160}, 0, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CullingTest, ChildrenAreJudgedByTheirOwnPlaceNotTheirParents) {
    // A parent far off screen whose child reaches back into the window, and an on-screen
    // parent whose child is far out.
    Sprite* away = Sprite::create("box.png");
    away->setPosition(-500, -500);
    Sprite* back = Sprite::create("box.png");
    // A child's position counts from its parent's lower left corner. The parent's corner is at
    // (-510, -510), so this child is centred on (230, 150) and its left edge is at 220.
    back->setPosition(740, 660);
    away->addChild(back);
    Sprite* here = Sprite::create("box.png");
    here->setPosition(240, 160);
    Sprite* gone = Sprite::create("box.png");
    // The parent's corner is at x 230, so this child is centred on x -770, far outside.
    gone->setPosition(-1000, 0);
    here->addChild(gone);
    scene->addChild(away);
    scene->addChild(here);
    ASSERT_EQ(submitted(), 2u);
    const auto commands = headless().renderer().commands();
    // Commands follow the order in which the parents were added, so the far parent's child comes
    // first.
    EXPECT_NEAR(commands[0].quad.corners[0].x, 220, 1e-3) << "the child of the far parent";
    EXPECT_NEAR(commands[1].quad.corners[0].x, 230, 1e-3) << "the on-screen parent";
    // The far parent and the far child are each dropped alone, without affecting the quad they are
    // tied to.
    EXPECT_EQ(headless().renderer().lastFrameStats().quadsCulled, 2);
}

// A layer is placed by its lower left corner, not its centre. At x -50 the 50 wide layer ends at 0
// and only touches the window; at -49 one pixel reaches in. At y 320 it starts on the top edge and
// is dropped, while at (470, 310) a 10 × 10 corner still shows.
TEST_F(CullingTest, ColourLayersOutsideTheWindowAreNotSubmitted) {
    const struct {
        Vec2 position;
        bool drawn;
    } cases[] = {{{0, 0}, true}, {{-50, 0}, false}, {{-49, 0}, true}, {{0, 320}, false}, {{470, 310}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
        // Removes the previous case's layer, so the count concerns the current one alone.
        scene->removeAllChildren();
        ColorLayer* layer = ColorLayer::create({10, 20, 30, 255}, 50, 50);
        layer->setPosition(c.position);
        scene->addChild(layer);
        EXPECT_EQ(submitted(), c.drawn ? 1u : 0u);
    }
}

}  // namespace
