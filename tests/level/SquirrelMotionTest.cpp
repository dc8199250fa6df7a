// The squirrel standing, jumping, boosting and walking in a stepped level.
#include <algorithm>
#include <cmath>

#include "tests/level/SquirrelTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;

namespace squirrel_test {
namespace {

class SquirrelMotionTest : public SquirrelTest {};

TEST_F(SquirrelMotionTest, LandsAndStandsOnABranchBlock) {
    Squirrel* squirrel = start(branchLevel(squirrelAt(400, 260)));
    ASSERT_NE(squirrel, nullptr);
    ASSERT_NE(squirrel->body, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(centre().y, 194 + kHalfHeight, 1.0f);
    EXPECT_NEAR(centre().x, 400, 4.0f);
    EXPECT_TRUE(squirrel->grounded);
    EXPECT_FALSE(squirrel->isDead());
    // It keeps standing.
    step(60);
    EXPECT_NEAR(centre().y, 194 + kHalfHeight, 1.0f);
}

TEST_F(SquirrelMotionTest, StandsOnTheGroundWhenBelowEveryBranch) {
    start(branchLevel(squirrelAt(100, 80)));
    ASSERT_TRUE(settle());
    EXPECT_NEAR(centre().y, 44 + kHalfHeight, 1.0f);
    EXPECT_EQ(hero()->branchIndex, -1);
}

// A tap straight above a standing squirrel: launch 1.3 × min(16, max(9, 2Δ + 5)) m/s from
// 0.2 m higher, Δ the tap's height above the centre in metres; gravity 29 m/s².
struct JumpCase {
    float tapAbove;       // points above the body centre
    float launchSpeed;    // m/s
};

class JumpHeight : public SquirrelMotionTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpHeight, ReachesTheHeightTheLaunchGives) {
    const JumpCase c = GetParam();
    start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    const Vec2 s = centre();
    tapAt({s.x, s.y + c.tapAbove});
    EXPECT_NEAR(hero()->body->GetLinearVelocity().y, c.launchSpeed, 1e-3f);
    EXPECT_NEAR(hero()->body->GetLinearVelocity().x, 0, 1e-4f);

    float top = centre().y;
    for (int i = 0; i < 120; ++i) {
        step();
        top = std::max(top, centre().y);
    }
    const float expected = s.y + (0.2f + c.launchSpeed * c.launchSpeed / (2 * 29)) * kPtm;
    const float frameTravel = c.launchSpeed * kFrame * kPtm;
    EXPECT_NEAR(top, expected, frameTravel);
    // And it comes back down to stand on the ground.
    EXPECT_TRUE(settle());
    EXPECT_NEAR(centre().y, s.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Taps, JumpHeight,
                         ::testing::Values(JumpCase{64, 1.3f * 9}, JumpCase{96, 1.3f * 11},
                                           JumpCase{128, 1.3f * 13}, JumpCase{200, 1.3f * 16}));

// The launch velocity for releases around a grounded squirrel (direct calls, body placed).
struct LaunchCase {
    b2Vec2 body;   // metres
    Vec2 release;  // level points
    b2Vec2 velocity;
    bool flipped;
};

class Launch : public SquirrelMotionTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, VelocityFollowsTheAngleTable) {
    const LaunchCase c = GetParam();
    start(branchLevel(squirrelAt(100, 60), 2000, 1000));
    ASSERT_TRUE(settle());
    level_->paused = true;
    Squirrel* squirrel = hero();
    squirrel->body->SetTransform(c.body, 0);
    squirrel->grounded = true;
    squirrel->touchesBegan({c.body.x * kPtm + 200, c.body.y * kPtm + 200});
    squirrel->touchesEnded(c.release);
    EXPECT_NEAR(squirrel->body->GetLinearVelocity().x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(squirrel->body->GetLinearVelocity().y, c.velocity.y, 1e-3f);
    EXPECT_EQ(squirrel->isFlipX(), c.flipped);
    EXPECT_NEAR(squirrel->body->GetPosition().y, c.body.y + 0.2f, 1e-4f);
    EXPECT_TRUE(squirrel->landPending);
    EXPECT_EQ(squirrel->bodyFixture->GetFilterData().maskBits & eCategoryBlock, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, Launch,
    ::testing::Values(
        // Up and right: vx 1.9 × 3, vy raised to 9, angle 108° → × 1.05.
        LaunchCase{{5, 3}, {256, 128}, {7.7805f, 11.7f}, true},
        // Below and right: angle 33.7°, 3 m below → × 0.85.
        LaunchCase{{5, 6}, {224, 96}, {2.21f, 5.2f}, true},
        // Below and left: the extra 1.75 applies to the left only.
        LaunchCase{{5, 6}, {96, 96}, {-6.0775f, 5.2f}, false},
        // Straight above: × 0.5 of nothing; vy 2·5 + 5 = 15.
        LaunchCase{{5, 3}, {160, 256}, {0, 19.5f}, true},
        // Far right, just above: vx 22.8 clamped to 9, angle 90.6° → × 1.05, vy raised to 9.
        LaunchCase{{5, 3}, {544, 100}, {1.3f * 9 * 1.05f, 11.7f}, true},
        // Left and a little below: (1 + 1.75) × −2, angle 84.6° and not far below → × 1.15.
        LaunchCase{{5, 3}, {96, 90}, {-1.3f * 5.5f * 1.15f, 11.7f}, false},
        // Very high: 2·10 + 5 = 25 flown as 16.
        LaunchCase{{5, 3}, {192, 416}, {1.3f * 1.9f * 0.5f, 20.8f}, true}));

TEST_F(SquirrelMotionTest, SecondTapBoostsOnceThirdDoesNothing) {
    GameData.SoundOn = true;
    start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    const Vec2 s = centre();
    tapAt({s.x + 100, s.y + 150});
    EXPECT_EQ(effectsPlayed("Audio/boing.wav"), 1u);
    step(6);
    ASSERT_FALSE(hero()->grounded);

    // In the air: a boost from the tap's velocity, without the ground jump's minimums.
    const Vec2 a = centre();
    const Vec2 tap{a.x + 64, a.y + 64};
    tapAt(tap);
    const float dx = 2, dy2 = 4;  // metres to the tap, twice the height
    EXPECT_NEAR(hero()->body->GetLinearVelocity().x, 1.3f * 1.9f * dx, 1e-3f);
    EXPECT_NEAR(hero()->body->GetLinearVelocity().y, 1.3f * (dy2 + 5), 1e-3f);
    EXPECT_TRUE(hero()->boostUsed);
    EXPECT_EQ(effectsPlayed("Audio/boost.wav"), 1u);

    step(2);
    const b2Vec2 before = hero()->body->GetLinearVelocity();
    tapAt({centre().x - 100, centre().y + 100});
    EXPECT_EQ(hero()->body->GetLinearVelocity().x, before.x);
    EXPECT_EQ(hero()->body->GetLinearVelocity().y, before.y);
    EXPECT_EQ(effectsPlayed("Audio/boost.wav"), 1u);

    // Landing gives the next ground jump its boost back.
    ASSERT_TRUE(settle());
    tapAt({centre().x, centre().y + 96});
    EXPECT_FALSE(hero()->boostUsed);
}

TEST_F(SquirrelMotionTest, HeldFingerWalksToTheBranchTipAndStops) {
    start(branchLevel(squirrelAt(400, 210)));
    ASSERT_TRUE(settle());
    const float startX = centre().x;
    touch(TouchPhase::Began, {600, 260});
    // Nine held ticks pass before the first step.
    step(9);
    EXPECT_FALSE(hero()->walking);
    EXPECT_NEAR(centre().x, startX, 0.01f);
    step(2);
    EXPECT_TRUE(hero()->walking);
    EXPECT_GT(centre().x, startX);
    EXPECT_TRUE(hero()->isFlipX());

    step(120);
    const float stopped = centre().x;
    step(30);
    EXPECT_EQ(centre().x, stopped);
    // On the tip block (484–500), still on the branch.
    EXPECT_GE(stopped, 484);
    EXPECT_LE(stopped, 500);
    EXPECT_NEAR(centre().y, 194 + kHalfHeight, 1.0f);
    EXPECT_FALSE(hero()->walkRequested);

    // The release after a walk does not jump.
    touch(TouchPhase::Ended, {600, 260});
    step();
    EXPECT_TRUE(hero()->grounded);
    EXPECT_LT(std::fabs(hero()->body->GetLinearVelocity().y), 1.0f);
}

TEST_F(SquirrelMotionTest, HeldFingerStopsAtTheTipWhenTheViewHasScrolled) {
    // A wide level: the camera follows, so the layer is far from the window's origin.
    start(level_test::levelXml(squirrelAt(1400, 210) +
                                   "\n<branch x=\"1300\" y=\"200\" image=\"branch.png\" flipX=\"false\"/>"
                                   "\n<block x=\"20\" y=\"-6\" width=\"70\" height=\"4\" angle=\"0\" tag=\"2\"/>"
                                   "\n<block x=\"184\" y=\"-6\" width=\"8\" height=\"4\" angle=\"0\" tag=\"22\"/>",
                               5, 3000, 600));
    ASSERT_TRUE(settle());
    ASSERT_LT(level_->position().x, -1000);
    touch(TouchPhase::Began, {centre().x + 200, 260});
    step(200);
    EXPECT_GE(centre().x, 1484);
    EXPECT_LE(centre().x, 1500);
    EXPECT_NEAR(centre().y, 194 + kHalfHeight, 1.0f);
}

TEST_F(SquirrelMotionTest, FacingAwayPastATipBlockHopsBack) {
    start(branchLevel(squirrelAt(400, 210)));
    ASSERT_TRUE(settle());
    level_->paused = true;
    auto* tip = dynamic_cast<SpriteEX*>(level_->childByTag(eTagLeftBlock));
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->body, nullptr);
    Squirrel* squirrel = hero();
    const b2Vec2 blockPos = tip->body->GetPosition();

    // Facing left (unflipped) with the centre more than 0.4 m right of the tip block.
    squirrel->setFlipX(false);
    squirrel->body->SetTransform({blockPos.x + 0.5f, bodyPos().y}, 0);
    squirrel->blockContactCount = 1;
    squirrel->OnContactBlock(tip);
    EXPECT_EQ(squirrel->body->GetLinearVelocity(), b2Vec2(-4, 7));
    EXPECT_EQ(squirrel->hopTicks, 1);
    EXPECT_TRUE(squirrel->standingNow);

    // Facing right, nothing hops; the walk target is held at the tip's right edge on screen.
    squirrel->hopTicks = 0;
    squirrel->setFlipX(true);
    squirrel->body->SetLinearVelocity({0, 0});
    squirrel->walkTargetX = 5000;
    squirrel->OnContactBlock(tip);
    EXPECT_EQ(squirrel->body->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(squirrel->hopTicks, 0);
    EXPECT_EQ(squirrel->walkTargetX,
              static_cast<int>(tip->position().x) + 8 + static_cast<int>(level_->position().x));
}

TEST_F(SquirrelMotionTest, WalkTouchReleasedEarlyJumps) {
    start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    const Vec2 s = centre();
    touch(TouchPhase::Began, {s.x + 150, s.y + 100});
    step(5);
    EXPECT_FALSE(hero()->walking);
    touch(TouchPhase::Ended, {s.x + 150, s.y + 100});
    EXPECT_GT(hero()->body->GetLinearVelocity().y, 5);
}

TEST_F(SquirrelMotionTest, WalkTouchBesideTheSquirrelEndsWithoutAStepAndDoesNotJump) {
    start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    const Vec2 s = centre();
    // Far enough not to aim, but within 8 points of the squirrel on screen horizontally.
    touch(TouchPhase::Began, {s.x + 5, s.y + 70});
    step(12);
    EXPECT_NEAR(centre().x, s.x, 0.01f);
    EXPECT_FALSE(hero()->walkRequested);
    EXPECT_EQ(hero()->frameName(), "sqrl1_1.png");
    touch(TouchPhase::Ended, {s.x + 5, s.y + 70});
    EXPECT_LT(std::fabs(hero()->body->GetLinearVelocity().y), 1.0f);
}

TEST_F(SquirrelMotionTest, WalkStopsShortOfTheLevelEdge) {
    start(branchLevel(squirrelAt(60, 60)));
    ASSERT_TRUE(settle());
    touch(TouchPhase::Began, {5, 150});
    step(120);
    EXPECT_GE(centre().x, 30 - 6);
    EXPECT_LT(centre().x, 60);
    EXPECT_FALSE(hero()->isFlipX());
}

TEST_F(SquirrelMotionTest, TapBelowOnABranchDropsThroughIt) {
    start(branchLevel(squirrelAt(400, 210)));
    ASSERT_TRUE(settle());
    const Vec2 s = centre();
    tapAt({s.x + 80, 60});
    ASSERT_TRUE(settle(300));
    EXPECT_NEAR(centre().y, 44 + kHalfHeight, 1.0f);
}

}  // namespace
}  // namespace squirrel_test
