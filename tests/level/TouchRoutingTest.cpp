// The level layer's touch routing: window points to level points, the pinch zoom and its
// stored "scale", two-finger sets, the paused and instruction states, a level without or with
// a dead squirrel, and the armed shield.
#include <cmath>

#include "engine/Layer.h"
#include "level/LevelHudTags.h"
#include "tests/level/SquirrelTestSupport.h"

using engine::TouchPhase;
using engine::TouchPoint;
using engine::Vec2;

namespace squirrel_test {
namespace {

class TouchRoutingTest : public SquirrelTest {
protected:
    Squirrel* ready() {
        Squirrel* squirrel = start(branchLevel(squirrelAt(600, 60)));
        EXPECT_TRUE(settle());
        return squirrel;
    }
    void send(TouchPhase phase, std::vector<TouchPoint> points) { headless().touches(phase, points); }
    float storedScale() const { return GameData.Database->GetVarAsFloat("scale", -1); }
};

TEST_F(TouchRoutingTest, WindowPointBecomesLevelPoint) {
    Squirrel* squirrel = ready();
    level_->paused = true;  // keep the camera where the test puts it
    level_->setScale(0.7f);
    level_->setPosition({-183, -100});
    level_->paused = false;
    const Vec2 window{100, 50};
    const Vec2 expected{(100 + 183) / 0.7f, (50 + 100) / 0.7f};
    // The conversion agrees with how the layer is drawn.
    const Vec2 drawn = level_->toNodeSpace(window);
    EXPECT_NEAR(drawn.x, expected.x, 1e-2f);
    EXPECT_NEAR(drawn.y, expected.y, 1e-2f);

    send(TouchPhase::Began, {{0, window.x, window.y}});
    ASSERT_TRUE(squirrel->walkRequested);
    EXPECT_NEAR((squirrel->walkOffset + squirrel->body->GetPosition().x) * kPtm, expected.x, 1e-2f);
    // The walk target stays a screen x.
    EXPECT_NEAR(squirrel->walkTargetX, expected.x - 183, 1e-2f);
}

TEST_F(TouchRoutingTest, AimingTouchArrivesAtTheSquirrelsPoint) {
    Squirrel* squirrel = ready();
    const Vec2 s = centre();
    touch(TouchPhase::Began, {s.x + 10, s.y - 20});
    ASSERT_TRUE(squirrel->aiming);
    EXPECT_NEAR(squirrel->aimAngle, std::atan2(-10.0f, 20.0f) * 57.29578f, 0.05f);
}

TEST_F(TouchRoutingTest, PinchZoomsAndStoresTheScaleWhenTheFingersLift) {
    GameData.PinchZoom = true;
    ready();
    level_->lastZoomRequest = 1;
    level_->zoomLayer(0.7f);
    ASSERT_FLOAT_EQ(level_->scale(), 0.7f);

    send(TouchPhase::Began, {{1, 200, 160}, {2, 280, 160}});
    EXPECT_TRUE(level_->pinching);
    EXPECT_EQ(level_->pinchStart[0], Vec2(200, 160));
    EXPECT_FLOAT_EQ(level_->pinchStartScale, 0.7f);
    // Spread by 40 pixels: 40 × 0.005 more.
    send(TouchPhase::Moved, {{1, 180, 160}, {2, 300, 160}});
    EXPECT_NEAR(level_->scale(), 0.9f, 1e-5f);
    // A change below 0.005 is ignored.
    const float last = level_->lastZoomRequest;
    send(TouchPhase::Moved, {{1, 179.7f, 160}, {2, 300, 160}});
    EXPECT_EQ(level_->lastZoomRequest, last);
    send(TouchPhase::Ended, {{1, 179.7f, 160}, {2, 300, 160}});
    EXPECT_NEAR(storedScale(), 0.9f, 1e-5f);

    // Pinching in from there zooms out.
    send(TouchPhase::Began, {{3, 200, 160}, {4, 280, 160}});
    send(TouchPhase::Moved, {{3, 210, 160}, {4, 250, 160}});
    EXPECT_NEAR(level_->scale(), 0.7f, 1e-5f);
    send(TouchPhase::Ended, {{3, 210, 160}, {4, 250, 160}});
    EXPECT_NEAR(storedScale(), 0.7f, 1e-5f);
}

TEST_F(TouchRoutingTest, PinchStartsAtTheFirstTwoFingerMoveAndBlocksTheLastFinger) {
    GameData.PinchZoom = true;
    Squirrel* squirrel = ready();
    const Vec2 near = toWindow({centre().x + 100, centre().y + 100});
    // Fingers one after the other: the squirrel gets each began.
    send(TouchPhase::Began, {{1, near.x, near.y}});
    EXPECT_TRUE(squirrel->walkRequested);
    send(TouchPhase::Began, {{2, near.x + 80, near.y}});
    EXPECT_FALSE(squirrel->touchCancelled);
    // Their first move together cancels the squirrel's touch and records the start.
    send(TouchPhase::Moved, {{1, near.x, near.y}, {2, near.x + 80, near.y}});
    EXPECT_TRUE(squirrel->touchCancelled);
    EXPECT_TRUE(level_->pinching);
    EXPECT_EQ(level_->pinchStart[0], near);

    // One finger lifts: the zoom is stored; the other is ignored until a new touch begins.
    send(TouchPhase::Ended, {{2, near.x + 80, near.y}});
    EXPECT_NEAR(storedScale(), level_->scale(), 1e-6f);
    squirrel->touchCancelled = false;
    const b2Vec2 v = squirrel->body->GetLinearVelocity();
    send(TouchPhase::Moved, {{1, near.x + 30, near.y}});
    send(TouchPhase::Ended, {{1, near.x + 30, near.y}});
    EXPECT_EQ(squirrel->body->GetLinearVelocity().y, v.y);
    EXPECT_FALSE(squirrel->landPending);
}

TEST_F(TouchRoutingTest, TwoFingersWithoutPinchZoomOnlyCancel) {
    GameData.PinchZoom = false;
    Squirrel* squirrel = ready();
    const float k = level_->scale();
    const Vec2 a = toWindow({centre().x + 100, centre().y + 100});
    send(TouchPhase::Began, {{1, a.x, a.y}, {2, a.x + 60, a.y}});
    EXPECT_TRUE(squirrel->touchCancelled);
    EXPECT_FALSE(squirrel->walkRequested);
    EXPECT_FALSE(level_->pinching);
    send(TouchPhase::Moved, {{1, a.x + 10, a.y}, {2, a.x + 90, a.y}});
    EXPECT_EQ(level_->scale(), k);
    // Lifting both: cancelled, then ended with the last touch, which does not jump.
    send(TouchPhase::Ended, {{1, a.x + 10, a.y}, {2, a.x + 90, a.y}});
    EXPECT_FALSE(squirrel->landPending);
    EXPECT_LT(std::fabs(squirrel->body->GetLinearVelocity().y), 0.5f);
}

TEST_F(TouchRoutingTest, PausedLevelGivesTheSquirrelNothing) {
    Squirrel* squirrel = ready();
    // Paused without the pause menu, as at the level's end: no slider, no squirrel.
    level_->paused = true;
    const Vec2 a = toWindow({centre().x + 100, centre().y + 100});
    headless().tap(a.x, a.y);
    EXPECT_FALSE(squirrel->walkRequested);
    EXPECT_FALSE(squirrel->landPending);
    // With the pause menu open the touches are the sliders'.
    auto* dimmer = engine::ColorLayer::create({0, 0, 0, 230});
    level_->parent()->addChild(dimmer, 1000, 1000);
    headless().tap(a.x, a.y);
    send(TouchPhase::Moved, {{0, a.x + 5, a.y}});
    EXPECT_FALSE(squirrel->walkRequested);
    EXPECT_FALSE(squirrel->landPending);
    // A pinch does nothing while the menu shows.
    GameData.PinchZoom = true;
    const float k = level_->scale();
    send(TouchPhase::Began, {{1, 200, 160}, {2, 280, 160}});
    send(TouchPhase::Moved, {{1, 150, 160}, {2, 330, 160}});
    EXPECT_EQ(level_->scale(), k);
}

TEST_F(TouchRoutingTest, InstructionBlocksEveryTouchAndKeepsTheShieldArmed) {
    Squirrel* squirrel = ready();
    level_->instructionShowing = true;
    level_->shieldArmed = true;
    const Vec2 a = toWindow({centre().x + 100, centre().y + 100});
    headless().tap(a.x, a.y);
    EXPECT_FALSE(squirrel->walkRequested);
    EXPECT_FALSE(squirrel->landPending);
    EXPECT_TRUE(level_->shieldArmed);
}

TEST_F(TouchRoutingTest, AnyTouchDisarmsTheShield) {
    ready();
    engine::Node* glow = hud(kTagShieldGlow);
    ASSERT_NE(glow, nullptr);
    glow->setOpacity(255);
    level_->shieldArmed = true;
    level_->paused = true;  // in the pause state too
    headless().tap(5, 300);
    EXPECT_FALSE(level_->shieldArmed);
    EXPECT_EQ(glow->opacity(), 0);
    if (engine::Node* label = glow->childByTag(kTagShieldUseLabel)) {
        EXPECT_EQ(label->opacity(), 0);
    }
}

TEST_F(TouchRoutingTest, DeadSquirrelGetsNoReleaseButThePinchIsStored) {
    GameData.PinchZoom = true;
    Squirrel* squirrel = ready();
    send(TouchPhase::Began, {{1, 200, 160}, {2, 280, 160}});
    send(TouchPhase::Moved, {{1, 150, 160}, {2, 330, 160}});
    squirrel->health = 0;
    send(TouchPhase::Ended, {{1, 150, 160}});
    EXPECT_NEAR(storedScale(), level_->scale(), 1e-6f);
    EXPECT_NE(level_->pinchStart[0].x, -999);
}

TEST_F(TouchRoutingTest, LevelWithoutSquirrelIgnoresTouches) {
    GameData.PinchZoom = true;
    startLevelText(level_test::levelXml(""));
    ASSERT_NE(level_, nullptr);
    ASSERT_EQ(level_->squirrel, nullptr);
    headless().tap(100, 100);
    send(TouchPhase::Began, {{1, 100, 100}});
    send(TouchPhase::Moved, {{1, 120, 100}});
    send(TouchPhase::Ended, {{1, 120, 100}});
    send(TouchPhase::Began, {{1, 100, 100}, {2, 200, 100}});
    send(TouchPhase::Moved, {{1, 90, 100}, {2, 230, 100}});
    send(TouchPhase::Ended, {{1, 90, 100}, {2, 230, 100}});
    step(3);
    SUCCEED();
}

TEST_F(TouchRoutingTest, MapModeReleasesPullTheLayerBack) {
    ready();
    level_->paused = true;
    level_->mapMode = true;
    level_->setPosition({60, 40});
    headless().tap(100, 100);
    EXPECT_EQ(level_->position(), Vec2(0, 0));
}

}  // namespace
}  // namespace squirrel_test
