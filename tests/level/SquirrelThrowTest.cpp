// Aiming and throwing through the level's touches: the aim radius, the arrow meter, the
// throws by weapon and ammunition, and a missing acorn picture.
#include <cmath>
#include <filesystem>

#include "tests/level/SquirrelTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;

namespace squirrel_test {
namespace {

// The ring picture's width sets the aim radius.
constexpr float kRingWidth = 80;

class SquirrelThrowTest : public SquirrelTest {
protected:
    // A squirrel standing on the ground, ready to aim.
    Squirrel* ready(int ammo, int weapon) {
        Squirrel* squirrel = start(branchLevel(squirrelAt(200, 60)));
        EXPECT_TRUE(settle());
        level_->acornAmmo = ammo;
        GameData.Weapon = weapon;
        return squirrel;
    }
    // Puts a finger on the squirrel, drags it to `to` and lifts it there.
    void aimAndRelease(Vec2 to) {
        const Vec2 s = centre();
        touch(TouchPhase::Began, s);
        touch(TouchPhase::Moved, to);
        touch(TouchPhase::Ended, to);
    }
};

TEST_F(SquirrelThrowTest, ThrowFliesTowardTheReleasePoint) {
    Squirrel* squirrel = ready(5, eWeaponSingle);
    const Vec2 s = centre();
    const b2Vec2 b = bodyPos();
    const Vec2 release{s.x - 120, s.y + 90};
    aimAndRelease(release);

    auto acorns = thrownAcorns();
    ASSERT_EQ(acorns.size(), 1u);
    Acorn* acorn = acorns[0];
    EXPECT_EQ(acorn->zOrder(), 98);
    EXPECT_EQ(acorn->hitsLeft, 1);
    const b2Vec2 v = acorn->body->GetLinearVelocity();
    EXPECT_NEAR(v.x, (release.x / kPtm - b.x) * 5, 1e-3f);
    EXPECT_NEAR(v.y, (release.y / kPtm - b.y) * 5 * 1.1f, 1e-3f);
    EXPECT_LT(v.x, 0);
    EXPECT_GT(v.y, 0);
    const b2Filter filter = acorn->body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, eCategoryAcorn);
    EXPECT_EQ(filter.maskBits, eCategoryEnemy | eCategorySquirrel | eCategoryWall);
    EXPECT_NEAR(acorn->body->GetFixtureList()->GetShape()->m_radius, 0.55f * 17 / kPtm, 1e-5f);
    // It starts at the ring's edge toward the release point.
    const float a = squirrel->aimAngle / 57.29578f;
    const float r = kRingWidth / 2 / kPtm;
    EXPECT_NEAR(acorn->body->GetPosition().x, b.x - 0.3f * r * std::sin(a), 1e-4f);
    EXPECT_NEAR(acorn->body->GetPosition().y, b.y - 0.3f * r * std::cos(a), 1e-4f);

    EXPECT_EQ(level_->acornAmmo, 4);
    EXPECT_EQ(squirrel->timeSinceThrow, 0);
    EXPECT_EQ(squirrel->aimRing->opacity(), 0);
    EXPECT_EQ(squirrel->aimRingRed->opacity(), 0);
    // Facing the release, and not jumping.
    EXPECT_FALSE(squirrel->isFlipX());
    EXPECT_LT(std::fabs(squirrel->body->GetLinearVelocity().y), 0.5f);

    // The acorn flies off in the next frames.
    step(10);
    EXPECT_LT(acorn->body->GetPosition().x, b.x - 0.5f);
}

TEST_F(SquirrelThrowTest, DownwardThrowIsDampedNotBoosted) {
    ready(5, eWeaponSingle);
    const b2Vec2 b = bodyPos();
    const Vec2 release{centre().x + 150, centre().y - 5};
    aimAndRelease(release);
    auto acorns = thrownAcorns();
    ASSERT_EQ(acorns.size(), 1u);
    EXPECT_NEAR(acorns[0]->body->GetLinearVelocity().y, (release.y / kPtm - b.y) * 5 * 0.9f, 1e-3f);
}

// Acorns spent and thrown per weapon and supply; the twang (sound on) when there are too few.
struct SpendCase {
    int weapon;
    int ammo;
    size_t thrown;
    int left;
    size_t twangs;
    float density;
};

class Spend : public SquirrelThrowTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(Spend, ByWeaponAndSupply) {
    const SpendCase c = GetParam();
    GameData.SoundOn = true;
    Squirrel* squirrel = ready(c.ammo, c.weapon);
    aimAndRelease({centre().x + 150, centre().y + 100});
    auto acorns = thrownAcorns();
    EXPECT_EQ(acorns.size(), c.thrown);
    EXPECT_EQ(level_->acornAmmo, c.left);
    EXPECT_EQ(effectsPlayed("Audio/Twang.wav"), c.twangs);
    for (Acorn* acorn : acorns) EXPECT_EQ(acorn->body->GetFixtureList()->GetDensity(), c.density);
    EXPECT_EQ(squirrel->aimRing->opacity(), 0);
    EXPECT_EQ(squirrel->aimRingRed->opacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Throws, Spend,
                         ::testing::Values(SpendCase{eWeaponSingle, 5, 1, 4, 0, 2},
                                           SpendCase{eWeaponSingle, 1, 1, 0, 0, 2},
                                           SpendCase{eWeaponSingle, 0, 0, 0, 1, 2},
                                           SpendCase{eWeaponDouble, 5, 2, 3, 0, 2},
                                           SpendCase{eWeaponDouble, 2, 2, 0, 0, 2},
                                           SpendCase{eWeaponDouble, 1, 0, 1, 1, 2},
                                           SpendCase{eWeaponDouble, 0, 0, 0, 2, 2},
                                           SpendCase{eWeaponBomb, 4, 1, 0, 0, 15},
                                           SpendCase{eWeaponBomb, 9, 1, 5, 0, 15},
                                           SpendCase{eWeaponBomb, 3, 0, 3, 1, 15}));

TEST_F(SquirrelThrowTest, DoubleThrowsTheSecondFourDegreesAround) {
    Squirrel* squirrel = ready(2, eWeaponDouble);
    const b2Vec2 b = bodyPos();
    const Vec2 s = centre();
    const Vec2 release{s.x + 150, s.y + 100};
    aimAndRelease(release);
    auto acorns = thrownAcorns();
    ASSERT_EQ(acorns.size(), 2u);
    const float d = std::hypot(release.x - s.x, release.y - s.y);
    const float turned = (squirrel->aimAngle + 4) / 57.29578f;
    const Vec2 second{s.x - d * std::sin(turned), s.y - d * std::cos(turned)};
    // Bodies are listed newest first: find the one aimed at the turned point.
    const b2Vec2 expected((second.x / kPtm - b.x) * 5, (second.y / kPtm - b.y) * 5 * 1.1f);
    bool found = false;
    for (Acorn* acorn : acorns) {
        const b2Vec2 v = acorn->body->GetLinearVelocity();
        if (std::fabs(v.x - expected.x) < 1e-3f && std::fabs(v.y - expected.y) < 1e-3f) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(SquirrelThrowTest, MissingAcornPictureSkipsTheThrow) {
    std::filesystem::remove(assets_.root() + "/acorn.png");
    Squirrel* squirrel = ready(3, eWeaponSingle);
    aimAndRelease({centre().x + 150, centre().y + 100});
    EXPECT_TRUE(thrownAcorns().empty());
    EXPECT_EQ(level_->acornAmmo, 3);
    EXPECT_EQ(squirrel->timeSinceThrow, 0);
    EXPECT_EQ(squirrel->aimRing->opacity(), 0);
    EXPECT_EQ(squirrel->aimRingRed->opacity(), 0);
    for (engine::Sprite* arrow : squirrel->aimArrows) EXPECT_EQ(arrow->opacity(), 0);
}

TEST_F(SquirrelThrowTest, ReleaseOnTheSquirrelCancelsWithoutThrowOrJump) {
    Squirrel* squirrel = ready(5, eWeaponSingle);
    const Vec2 s = centre();
    touch(TouchPhase::Began, s);
    touch(TouchPhase::Moved, {s.x + 100, s.y});
    touch(TouchPhase::Ended, {s.x + 40, s.y + 30});
    EXPECT_TRUE(thrownAcorns().empty());
    EXPECT_EQ(level_->acornAmmo, 5);
    EXPECT_FALSE(squirrel->aiming);
    EXPECT_LT(std::fabs(squirrel->body->GetLinearVelocity().y), 0.5f);
}

// Where a touch-down aims and where it walks: within 1.25 × k × ring width, k = 0.5, or 0.75
// for half a second after a throw.
struct AimCase {
    float distance;  // in ring widths
    bool justThrew;
    bool aims;
};

class AimStart : public SquirrelThrowTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimStart, ByDistanceAndTimeSinceThrow) {
    const AimCase c = GetParam();
    Squirrel* squirrel = ready(5, eWeaponSingle);
    if (c.justThrew) squirrel->timeSinceThrow = 0.3f;
    const Vec2 s = centre();
    touch(TouchPhase::Began, {s.x + c.distance * kRingWidth, s.y});
    EXPECT_EQ(squirrel->aiming, c.aims);
    EXPECT_EQ(squirrel->walkRequested, !c.aims);
    EXPECT_EQ(squirrel->aimRing->opacity(), c.aims ? 200 : 0);
    if (c.aims) {
        EXPECT_EQ(squirrel->aimRing->position(), s);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, AimStart,
                         ::testing::Values(AimCase{1.2f * 0.5f, false, true}, AimCase{1.3f * 0.5f, false, false},
                                           AimCase{1.3f * 0.5f, true, true}, AimCase{0.95f, true, false}));

// Arrows shown for a drag power (design points): 5, 10, 15, 20, 25 are the steps.
struct MeterCase {
    float powerX, powerY;
    int arrows;
};

class Meter : public SquirrelThrowTest, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(Meter, ShowsArrowsByPower) {
    const MeterCase c = GetParam();
    Squirrel* squirrel = ready(5, eWeaponSingle);
    for (engine::Sprite* arrow : squirrel->aimArrows) arrow->setOpacity(77);
    squirrel->setArrowMeter(c.powerX, c.powerY);
    for (int i = 0; i < 4; ++i) {
        const int expected = c.arrows < 0 ? 77 : (i < c.arrows ? 200 : 0);
        EXPECT_EQ(squirrel->aimArrows[i]->opacity(), expected) << "arrow " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Powers, Meter,
                         ::testing::Values(MeterCase{4.875f, 0, -1}, MeterCase{0, 5.5f, 0}, MeterCase{11.375f, 2, 1},
                                           MeterCase{3, 16, 2}, MeterCase{20.5f, 0, 3}, MeterCase{0, 30, 4}));

TEST_F(SquirrelThrowTest, DraggingOutsideTheRingShowsTheRedRingAndMeter) {
    Squirrel* squirrel = ready(5, eWeaponSingle);
    const Vec2 s = centre();
    touch(TouchPhase::Began, s);
    // 70 points straight below: power Y = 70 / 32 × 5.2 = 11.375, one arrow.
    touch(TouchPhase::Moved, {s.x, s.y - 70});
    EXPECT_EQ(squirrel->aimRingRed->opacity(), 200);
    EXPECT_EQ(squirrel->aimRing->opacity(), 0);
    EXPECT_EQ(squirrel->aimArrows[0]->opacity(), 200);
    EXPECT_EQ(squirrel->aimArrows[1]->opacity(), 0);
    EXPECT_NEAR(squirrel->aimAngle, 0, 1e-3f);
    // Back inside the ring: only the plain ring.
    touch(TouchPhase::Moved, {s.x + 10, s.y});
    EXPECT_EQ(squirrel->aimRing->opacity(), 200);
    EXPECT_EQ(squirrel->aimRingRed->opacity(), 0);
    EXPECT_EQ(squirrel->aimArrows[0]->opacity(), 0);
    // The aim follows the squirrel each tick.
    step();
    EXPECT_EQ(squirrel->aimRing->position(), centre());
}

TEST_F(SquirrelThrowTest, ReleaseToEitherSideTurnsTheSquirrelBeforeTheThrow) {
    Squirrel* squirrel = ready(5, eWeaponSingle);
    Vec2 s = centre();
    touch(TouchPhase::Began, s);
    touch(TouchPhase::Moved, {s.x + 150, s.y + 60});
    ASSERT_TRUE(squirrel->isFlipX());
    touch(TouchPhase::Ended, {s.x - 150, s.y + 60});
    EXPECT_FALSE(squirrel->isFlipX());
    EXPECT_NEAR(squirrel->anchorPoint().x, 0.45f, 1e-6f);
    ASSERT_EQ(thrownAcorns().size(), 1u);
    EXPECT_LT(thrownAcorns()[0]->body->GetLinearVelocity().x, 0);

    step(40);  // past the half second of the larger aim circle
    s = centre();
    touch(TouchPhase::Began, s);
    touch(TouchPhase::Moved, {s.x - 150, s.y + 60});
    ASSERT_FALSE(squirrel->isFlipX());
    touch(TouchPhase::Ended, {s.x + 150, s.y + 60});
    EXPECT_TRUE(squirrel->isFlipX());
    EXPECT_NEAR(squirrel->anchorPoint().x, 0.55f, 1e-6f);
    EXPECT_EQ(level_->acornAmmo, 3);
}

// The side walls stop only creatures and the squirrel: an acorn thrown over one ends as a
// grounded one does instead of falling below the level for ever. Thrown to the right it
// lands on the ground inside and ends there; both ways the body is off within two seconds.
TEST_F(SquirrelThrowTest, ThrownAcornEndsInsideOrPastTheSideWall) {
    for (const float dx : {-120.0f, 120.0f}) {
        SCOPED_TRACE(dx < 0 ? "over the left wall" : "onto the ground");
        ready(5, eWeaponSingle);
        const Vec2 s = centre();
        aimAndRelease({s.x + dx, s.y + 40});
        auto acorns = thrownAcorns();
        ASSERT_EQ(acorns.size(), 1u);
        b2Body* body = acorns[0]->body;
        bool left = false;
        for (int i = 0; i < 120 && body->IsEnabled(); ++i) {
            step();
            left = left || body->GetPosition().x < 0;
        }
        EXPECT_FALSE(body->IsEnabled()) << "at " << body->GetPosition().x * kPtm << ", "
                                        << body->GetPosition().y * kPtm;
        EXPECT_EQ(left, dx < 0);
    }
}

}  // namespace
}  // namespace squirrel_test
