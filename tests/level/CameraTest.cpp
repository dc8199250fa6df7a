// The level layer's camera: following the squirrel inside the level, the hills' parallax,
// zoom requests with their limits and snapping, the pull-back and the HUD buttons' scale.
#include "level/LevelHudTags.h"
#include "tests/level/SquirrelTestSupport.h"

using engine::Vec2;

namespace squirrel_test {
namespace {

// A 1000 × 600 level in a 480 × 320 window, frozen so that only the calls under test move it.
class CameraTest : public SquirrelTest {
protected:
    void SetUp() override {
        SquirrelTest::SetUp();
        start(branchLevel(squirrelAt(100, 60)));
        ASSERT_NE(hero(), nullptr);
        level_->paused = true;
    }
};

struct FollowCase {
    float scale;
    Vec2 squirrel;     // level points
    Vec2 layer;        // expected layer position
    float hillHeight;  // expected y of both hill layers
};

class Follow : public CameraTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follow, CentresTheSquirrelInsideTheLevel) {
    const FollowCase c = GetParam();
    level_->setScale(c.scale);
    level_->setPosition({-80, -40});
    hero()->setPosition(c.squirrel);
    level_->updateBackgroundPos();
    // Whole pixels, truncated: allow the last one for the float products of a zoom.
    EXPECT_NEAR(level_->position().x, c.layer.x, 1.0f);
    EXPECT_NEAR(level_->position().y, c.layer.y, 1.0f);
    EXPECT_EQ(level_->position().x, static_cast<int>(level_->position().x));
    // The hills follow the position the previous frame left, at 1/8 and 1/4 of its x.
    EXPECT_EQ(level_->farHillsLayer->position(), Vec2(-10, c.hillHeight));
    EXPECT_EQ(level_->nearHillsLayer->position(), Vec2(-20, c.hillHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Follow,
    ::testing::Values(
        // Near the bottom-left corner: the layer stays at the origin; hills 10 below their base.
        FollowCase{1, {100, 51}, {0, 0}, -10},
        // Mid-level: centred; hills lowered by 6% of the squirrel's height.
        FollowCase{1, {600, 400}, {-360, -240}, -24},
        // Top-right corner: held at the level's far edges; hills stop at the top.
        FollowCase{1, {950, 590}, {-520, -280}, -26},
        // Zoomed out: 240 − 605·0.7 and 160 − 405·0.7, then kept inside the scaled level.
        FollowCase{0.7f, {605, 405}, {-183, -100}, -15},
        FollowCase{0.7f, {950, 100}, {-220, 0}, -10}));

struct ZoomCase {
    float scale;        // before the request
    float lastRequest;  // the previous request
    float windowHeight;
    bool mapMode;
    float request;
    float expectedScale;
    float expectedLast;
};

class Zoom : public CameraTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(Zoom, ClampsAndSnaps) {
    const ZoomCase c = GetParam();
    level_->windowSize = {c.windowHeight * 1.5f, c.windowHeight};
    level_->mapMode = c.mapMode;
    level_->setScale(c.scale);
    level_->farHillsLayer->setScale(0.9f);
    level_->lastZoomRequest = c.lastRequest;
    level_->zoomLayer(c.request);
    EXPECT_FLOAT_EQ(level_->scale(), c.expectedScale);
    EXPECT_FLOAT_EQ(level_->lastZoomRequest, c.expectedLast);
    EXPECT_FLOAT_EQ(level_->minZoom, (c.mapMode || c.windowHeight >= 768) ? 0.5f : 0.7f);
    // The hills take the new scale, except in map mode.
    EXPECT_FLOAT_EQ(level_->farHillsLayer->scale(), c.mapMode ? 0.9f : c.expectedScale);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Zoom,
    ::testing::Values(ZoomCase{1, 1, 320, false, 0.3f, 0.7f, 0.7f},        // clamped to 0.7
                      ZoomCase{1, 1, 768, false, 0.3f, 0.5f, 0.5f},        // tall window: 0.5
                      ZoomCase{0.8f, 0.8f, 320, false, 1.4f, 1, 1},        // clamped to 1
                      ZoomCase{0.98f, 0.9f, 320, false, 0.95f, 1, 0.95f},  // in, snapped to 1
                      ZoomCase{0.72f, 0.8f, 320, false, 0.75f, 0.7f, 0.75f},  // out, snapped
                      ZoomCase{0.85f, 0.85f, 320, false, 0.85f, 0.85f, 0.85f},  // repeat: left alone
                      ZoomCase{0.8f, 0.85f, 320, false, 0.8f, 0.8f, 0.8f},
                      ZoomCase{1, -1, 320, false, 0.8f, 1, 0.8f},          // first request counts as in
                      ZoomCase{0.8f, 0.9f, 320, true, 0.55f, 0.55f, 0.55f}));  // map mode: down to 0.5

TEST_F(CameraTest, ZoomKeepsTheLayerInsideTheLevel) {
    level_->lastZoomRequest = 1;
    level_->setPosition({-600, -300});
    level_->zoomLayer(0.7f);
    // Scaled level 700 × 420: x in [−220, 0], y in [−100, 0].
    EXPECT_GE(level_->position().x, 480 - 1000 * 0.7f);
    EXPECT_GE(level_->position().y, 320 - 600 * 0.7f);
    EXPECT_LE(level_->position().x, 0);
    EXPECT_LE(level_->position().y, 0);
}

struct PullCase {
    float scale;
    float levelWidth;
    Vec2 from;
    Vec2 to;
};

class PullBack : public CameraTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullBack, AxisByAxis) {
    const PullCase c = GetParam();
    GameData.LevelWidth = c.levelWidth;
    level_->setScale(c.scale);
    level_->setPosition(c.from);
    level_->viewOffsetX = 3;
    level_->viewOffsetY = 4;
    level_->resetLayerPosition();
    EXPECT_NEAR(level_->position().x, c.to.x, 1e-3f);
    EXPECT_NEAR(level_->position().y, c.to.y, 1e-3f);
    EXPECT_EQ(level_->viewOffsetX, 0);
    EXPECT_EQ(level_->viewOffsetY, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PullBack,
    ::testing::Values(PullCase{1, 1000, {50, 20}, {0, 0}},
                      PullCase{1, 1000, {-600, -300}, {-520, -280}},
                      // Between (W − LW)·k and W − LW·k the pull-back leaves it.
                      PullCase{0.7f, 1000, {-300, -150}, {-300, -150}},
                      PullCase{0.7f, 1000, {-400, -250}, {-220, -100}},
                      // A level narrower than the window sits at x 0.
                      PullCase{1, 400, {-50, -10}, {0, -10}}));

TEST_F(CameraTest, FrameStepFollowsTheSquirrel) {
    level_->paused = false;
    hero()->body->SetTransform({600 / kPtm, 300 / kPtm}, 0);
    step();
    const Vec2 q = hero()->position();
    EXPECT_NEAR(level_->position().x, static_cast<int>(240 - q.x), 1.0f);
    EXPECT_NEAR(level_->position().y, static_cast<int>(160 - q.y), 1.0f);
}

TEST_F(CameraTest, HudButtonsFollowTheZoom) {
    engine::Node* pause = hud(kTagPauseSprite);
    engine::Node* shield = hud(kTagShieldSprite);
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(shield, nullptr);
    level_->setScale(1);
    level_->updateMenuScale();
    EXPECT_FLOAT_EQ(pause->scale(), 1);
    EXPECT_FLOAT_EQ(shield->scale(), 0.8f);
    EXPECT_FLOAT_EQ(pause->position().y, pause->boundingBox().size.height / 2);
    level_->setScale(0.5f);
    level_->updateMenuScale();
    EXPECT_FLOAT_EQ(pause->scale(), 0.725f);
    EXPECT_FLOAT_EQ(shield->scale(), 0.8f * 0.725f);
    EXPECT_FLOAT_EQ(pause->position().y, pause->boundingBox().size.height / 2);
    EXPECT_FLOAT_EQ(shield->position().y, shield->boundingBox().size.height / 2 + 2);
    if (engine::Node* menu = hud(kTagPauseMenu)) {
        EXPECT_FLOAT_EQ(menu->position().y, pause->position().y);
    }
}

}  // namespace
}  // namespace squirrel_test
