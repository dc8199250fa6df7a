// Acorn objects: pick-ups, keys, the golden acorn with its lock and halo, thrown acorns and
// eggs, impacts, the blast and the rings.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/TextureCache.h"
#include "entities/Acorn.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "tests/entities/LevelFixture.h"

namespace entity_test {
namespace {

using engine::AudioEngine;

// Sets up the kinds of Acorn the tests work on and reads back their side effects. The helpers add
// the acorn to the level before giving it a body. Positions are in pixels for the picture and in
// metres for Box2D, at 32 pixels to the metre.
class AcornTest : public LevelTest {
protected:
    Acorn* addLevelAcorn(float x, float y, bool golden, int angle = 0) {
        Acorn* acorn = Acorn::create("acorn.png");
        level->addChild(acorn, 40);
        acorn->addAcorn(x, y, angle, golden, nullptr);
        return acorn;
    }
    // Builds the key's body by hand instead of through addAcorn, and moves the picture to the same
    // place so that both agree from the start.
    Acorn* addKey(float x, float y) {
        Acorn* key = Acorn::create("key.png");
        key->setTag(eTagKey);
        level->addChild(key, 40);
        addBox(key, b2_staticBody, x / 32, y / 32, 0.3f, 0.3f, eCategoryAcorn, eCategoryWall | eCategorySquirrel);
        key->setPosition(x, y);
        return key;
    }
    Acorn* addThrown(int tag, float x, float y) {
        Acorn* acorn = Acorn::create(tag == eTagEgg ? "egg.png" : "acorn.png");
        acorn->setTag(tag);
        // Set for eggs and acorns alike; tests that need a dropped object clear it afterwards.
        acorn->thrown = true;
        level->addChild(acorn, 98);
        addBox(acorn, b2_dynamicBody, x / 32, y / 32, 0.2f, 0.2f, eCategoryAcorn, 19);
        acorn->setPosition(x, y);
        return acorn;
    }
    size_t effectsPlayed(const std::string& file) {
        size_t n = 0;
        for (const auto& call : AudioEngine::instance().recorder()->callsOf("playEffect")) n += call.path == file;
        return n;
    }
    uint16_t mask(Acorn* a) { return a->GetFixtureList()->GetFilterData().maskBits; }
    // The flying copies: plain entity pictures on the level at z 49.
    size_t flyingCopies() {
        size_t n = 0;
        // The type check keeps out other nodes that happen to share the z order.
        for (engine::Node* child : level->children()) n += child->zOrder() == 49 && dynamic_cast<SpriteEX*>(child);
        return n;
    }
};

// ---- pick-ups ----

TEST_F(AcornTest, CreateOfAMissingPictureGivesNull) {
    EXPECT_EQ(Acorn::create("no acorn.png"), nullptr);
    Acorn* acorn = Acorn::create("acorn.png");
    ASSERT_NE(acorn, nullptr);
    EXPECT_EQ(acorn->hitsLeft, 1);
    // (-999, -999) means that no blast is pending. A bomb impact puts its position here and the
    // next tick resets it.
    EXPECT_EQ(acorn->blastPoint, b2Vec2(-999, -999));
    EXPECT_EQ(acorn->body, nullptr);
}

TEST_F(AcornTest, PickUpBody) {
    Acorn* acorn = addLevelAcorn(100, 300, false, 30);
    EXPECT_EQ(acorn->tag(), eTagAcorn);
    EXPECT_FALSE(acorn->thrown);
    EXPECT_EQ(acorn->goldGlow, nullptr);
    ASSERT_NE(acorn->body, nullptr);
    EXPECT_EQ(bodyEntity(acorn->body), acorn);
    EXPECT_EQ(acorn->body->GetType(), b2_staticBody);
    EXPECT_TRUE(acorn->body->IsBullet());
    b2Fixture* f = acorn->GetFixtureList();
    // The 16 px picture is 0.5 m wide, so the radius is 1.25 m or 40 px. The squirrel collects the
    // acorn well before the pictures overlap.
    EXPECT_NEAR(f->GetShape()->m_radius, 16.0f / 32 * 2.5f, 1e-6);
    EXPECT_EQ(f->GetFilterData().categoryBits, eCategoryAcorn);
    EXPECT_EQ(mask(acorn), 18);
    EXPECT_FLOAT_EQ(f->GetDensity(), 1);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
    // Top-left (100, 300) of a 16 × 16 picture: centre (108, 292) px.
    EXPECT_NEAR(acorn->GetPosition().x, 108.0f / 32, 1e-5);
    EXPECT_NEAR(acorn->GetPosition().y, 292.0f / 32, 1e-5);
    EXPECT_NEAR(acorn->GetAngle(), 30 * 0.017453292f, 1e-6);
    EXPECT_FLOAT_EQ(acorn->position().x, 108);
    EXPECT_EQ(level->acornsPlaced, 1);
}

TEST_F(AcornTest, PickUpIsCountedOnce) {
    Squirrel* squirrel = addSquirrel(200, 200);
    Acorn* acorn = addLevelAcorn(300, 300, false);
    int ammo = level->acornAmmo, total = level->acornsCollectedTotal;
    EXPECT_TRUE(acorn->OnPreContact(squirrel));
    // Still returns true, so the return value does not say whether anything was collected. The
    // counters below must have moved once only.
    EXPECT_TRUE(acorn->OnPreContact(squirrel));  // a second touch in the same step
    EXPECT_EQ(level->acornsCollectedTotal, total + 1);
    EXPECT_EQ(level->acornAmmo, ammo + 1);
    EXPECT_EQ(effectsPlayed("Audio/beep.wav"), 1u);
    // The original is hidden at once, and the copy flying to the squirrel takes its place on
    // screen.
    EXPECT_EQ(acorn->opacity(), 0);
    EXPECT_EQ(flyingCopies(), 1u);

    // The tick switches the body off and unlinks it.
    acorn->OnTick();
    EXPECT_FALSE(acorn->body->IsEnabled());
    EXPECT_EQ(bodyEntity(acorn->body), nullptr);
    EXPECT_EQ(mask(acorn) & eCategorySquirrel, 0);
    // Runs past the end of the copy's flight, to show that its arrival does not count the acorn
    // again.
    headless().runFor(0.3f);
    EXPECT_EQ(level->acornAmmo, ammo + 1);
    EXPECT_EQ(level->acornsCollectedTotal, total + 1);
}

TEST_F(AcornTest, PickUpCollectedInTheWorldStep) {
    Squirrel* squirrel = addSquirrel(200, 200);
    // The 16 px picture has its top-left corner here, so its centre is (200, 212), only 12 px from
    // the squirrel and well inside the 40 px radius. The contact comes from the physics step and
    // not from a direct call.
    Acorn* acorn = addLevelAcorn(192, 220, false);
    int ammo = level->acornAmmo;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(level->acornAmmo, ammo + 1);
    EXPECT_EQ(bodyEntity(acorn->body), nullptr);
    EXPECT_EQ(effectsPlayed("Audio/beep.wav"), 1u);
    (void)squirrel;
}

TEST_F(AcornTest, ThrownAndDroppedAcornsAreNoPickUps) {
    Squirrel* squirrel = addSquirrel(200, 200);
    // The acorn sits right on the squirrel, so only the thrown flag can keep it from being
    // collected.
    Acorn* thrown = addThrown(eTagAcorn, 200, 200);
    int ammo = level->acornAmmo;
    EXPECT_TRUE(thrown->OnPreContact(squirrel));
    EXPECT_EQ(level->acornAmmo, ammo);
    EXPECT_FALSE(thrown->done);
    // Anything but the squirrel is solid and collects nothing.
    Acorn* pickUp = addLevelAcorn(300, 300, false);
    EXPECT_TRUE(pickUp->OnPreContact(thrown));
    EXPECT_FALSE(pickUp->done);
}

TEST_F(AcornTest, CopyFliesToHalfTheSquirrelWidthBehindIt) {
    for (bool flipped : {false, true}) {
        Squirrel* squirrel = addSquirrel(200, 200);
        squirrel->setFlipX(flipped);
        Acorn* acorn = addLevelAcorn(300, 300, false);
        acorn->OnPreContact(squirrel);
        SpriteEX* copy = nullptr;
        for (engine::Node* child : level->children())
            if (child->zOrder() == 49) copy = static_cast<SpriteEX*>(child);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->position(), acorn->position());
        headless().runFor(0.3f);
        // Half of the 16 px width is 8, so the copy ends at 200 - 8 = 192, or at 200 + 8 = 208
        // when the squirrel is flipped.
        EXPECT_FLOAT_EQ(copy->position().x, flipped ? 208 : 192);
        EXPECT_FLOAT_EQ(copy->position().y, 200);
        EXPECT_EQ(copy->opacity(), 0);
        // The next pass searches for a child at z 49 again and must not find this one.
        copy->removeFromParent();
    }
}

// ---- keys ----

TEST_F(AcornTest, KeyFliesToTheSquirrelAndIsTaken) {
    Squirrel* squirrel = addSquirrel(200, 200);
    Acorn* key = addKey(260, 200);
    int ammo = level->acornAmmo, total = level->acornsCollectedTotal;
    // Returns false where an acorn pick-up returns true. The touch sets fading, which blocks a
    // second collection, but keyTaken waits until the flying copy arrives.
    EXPECT_FALSE(key->OnPreContact(squirrel));
    EXPECT_TRUE(key->fading);
    EXPECT_EQ(key->opacity(), 0);
    EXPECT_EQ(flyingCopies(), 1u);
    // A second touch collects nothing more.
    key->OnPreContact(squirrel);
    EXPECT_EQ(flyingCopies(), 1u);
    EXPECT_FALSE(key->keyTaken);

    headless().runFor(0.3f);
    EXPECT_TRUE(key->keyTaken);
    EXPECT_EQ(mask(key) & eCategorySquirrel, 0);
    // A key goes through the same contact call as an acorn but adds no ammunition, does not count
    // as an acorn and plays no beep.
    EXPECT_EQ(level->acornAmmo, ammo);
    EXPECT_EQ(level->acornsCollectedTotal, total);
    EXPECT_EQ(effectsPlayed("Audio/beep.wav"), 0u);
}

TEST_F(AcornTest, KeyWithoutItsFlyingPictureIsTakenAtOnce) {
    Squirrel* squirrel = addSquirrel(200, 200);
    Acorn* key = addKey(260, 200);
    std::filesystem::remove(assets_.root() + "/key.png");
    // Deleting the file is not enough, because the cached texture would still supply the picture
    // for the copy.
    engine::TextureCache::instance().removeAll();
    key->OnPreContact(squirrel);
    // keyTaken is normally set at the end of the flight. With no copy to fly it has to be set
    // right here, or the key would be gone from view without ever counting.
    EXPECT_TRUE(key->keyTaken);
}

// ---- golden acorn ----

TEST_F(AcornTest, GoldenAcornBodyHaloAndLock) {
    Acorn* golden = addLevelAcorn(100, 300, true, 45);
    EXPECT_EQ(golden->tag(), eTagGoldenAcorn);
    EXPECT_EQ(golden->hitsLeft, 100);
    ASSERT_NE(golden->goldGlow, nullptr);
    EXPECT_EQ(golden->goldGlow->parent(), golden);
    EXPECT_EQ(golden->goldGlow->zOrder(), -1);
    EXPECT_EQ(golden->goldGlow->opacity(), 0);
    EXPECT_EQ(golden->goldGlow->position(), engine::Vec2(8, 8));
    EXPECT_TRUE(golden->isFlipX());
    EXPECT_TRUE(golden->goldGlow->isFlipX());
    // The squirrel's bit is absent at first, which is what keeps the acorn locked; the tick adds
    // it once the keys are found.
    EXPECT_EQ(mask(golden), 20);
    // 0.5 m × 0.4 = 0.2 m, much tighter than the 1.25 m of an ordinary pick-up, so the squirrel
    // has to come right up to it.
    EXPECT_NEAR(golden->GetFixtureList()->GetShape()->m_radius, 16.0f / 32 * 0.4f, 1e-6);
    EXPECT_NEAR(golden->GetAngle(), -60 * 0.017453292f, 1e-6);
    // Centre (108, 292) moved by (22, 14).
    EXPECT_NEAR(golden->GetPosition().x, 130.0f / 32, 1e-5);
    EXPECT_NEAR(golden->GetPosition().y, 306.0f / 32, 1e-5);
    ASSERT_NE(GameData.LockSprite, nullptr);
    EXPECT_EQ(GameData.LockSprite->parent(), level);
    EXPECT_EQ(GameData.LockSprite->zOrder(), 50);
    // Ten pixels below the acorn's own centre at (130, 306).
    EXPECT_EQ(GameData.LockSprite->position(), engine::Vec2(130, 296));
    EXPECT_EQ(level->acornsPlaced, 1);
}

TEST_F(AcornTest, GoldenAcornOpensOnlyWithAllKeys) {
    Squirrel* squirrel = addSquirrel(500, 500);
    Acorn* golden = addLevelAcorn(100, 300, true);
    level->keysTotal = 2;
    level->keysFound = 1;
    golden->OnTick();
    EXPECT_EQ(golden->goldGlow->opacity(), 0);
    EXPECT_EQ(mask(golden) & eCategorySquirrel, 0);
    // Called directly, past the collision mask, to show that the contact handler checks the lock
    // as well.
    golden->OnContactSquirrel(squirrel);
    EXPECT_FALSE(GameData.LevelEnding);

    level->keysFound = 2;
    golden->OnTick();
    EXPECT_EQ(golden->goldGlow->opacity(), 255);
    EXPECT_NE(mask(golden) & eCategorySquirrel, 0);
    golden->OnBeginContact(squirrel, 0);
    EXPECT_TRUE(GameData.LevelEnding);
    // The first contact takes the squirrel's bit away again, so the same touch cannot start the
    // ending twice before the next tick.
    EXPECT_EQ(mask(golden) & eCategorySquirrel, 0);
    EXPECT_EQ(countPictures("sparkle.png"), 18u);
    auto calls = AudioEngine::instance().recorder()->callsOf("playEffect");
    ASSERT_EQ(effectsPlayed("Audio/reward.mp3"), 1u);
    EXPECT_FLOAT_EQ(calls.back().pitch, 1.5f);
    // The golden acorn is never collected as a pick-up.
    EXPECT_TRUE(golden->OnPreContact(squirrel));
    EXPECT_FALSE(golden->done);
    // The next tick gives the squirrel's bit back.
    golden->OnTick();
    EXPECT_NE(mask(golden) & eCategorySquirrel, 0);
}

TEST_F(AcornTest, GoldenAcornWithoutKeysIsOpenFromTheFirstTick) {
    addSquirrel(500, 500);
    Acorn* golden = addLevelAcorn(100, 300, true);
    golden->OnTick();
    EXPECT_EQ(golden->goldGlow->opacity(), 255);
    // One tick of growth takes the halo to 1.008, a step the pulse test below relies on for its
    // margin.
    EXPECT_FLOAT_EQ(golden->goldGlow->scale(), 1.008f);
}

TEST_F(AcornTest, GoldenAcornNearBelow250) {
    GameData.Scale = 1;
    Squirrel* squirrel = addSquirrel(0, 0);
    Acorn* golden = addLevelAcorn(100, 300, true);
    level->keysTotal = 1;  // locked: written all the same
    golden->setPosition(400, 300);
    squirrel->setPosition(150, 300);
    // The distance is exactly 250 here and does not count as near; 249.99 in the next step does.
    // At 400 the flag goes back to false, so each tick writes the result either way.
    golden->OnTick();
    EXPECT_FALSE(GameData.GoldenAcornNear);
    squirrel->setPosition(150.01f, 300);
    golden->OnTick();
    EXPECT_TRUE(GameData.GoldenAcornNear);
    squirrel->setPosition(0, 300);
    golden->OnTick();
    EXPECT_FALSE(GameData.GoldenAcornNear);
}

TEST_F(AcornTest, HaloPulsesBetweenItsBounds) {
    addSquirrel(500, 500);
    Acorn* golden = addLevelAcorn(100, 300, true);
    float low = 10, high = 0;
    std::vector<float> turns;
    bool growing = true;
    float last = golden->goldGlow->scale();
    for (int i = 0; i < 400; ++i) {
        golden->OnTick();
        float s = golden->goldGlow->scale();
        low = std::min(low, s);
        high = std::max(high, s);
        // Notes the scale at which the direction changes. Equal neighbours are skipped, as they
        // say nothing about the direction.
        if (s != last && (s > last) != growing) {
            growing = s > last;
            turns.push_back(last);
        }
        last = s;
    }
    EXPECT_GT(high, 1.21f);
    // The halo turns only after passing a bound, so it may overshoot by one step. The margin of
    // 0.009 is just above the 0.008 step. Growing from 1, it passes 1.21 after 27 ticks, so 400
    // ticks leave ample time for several turns.
    EXPECT_LT(high, 1.21f + 0.009f);
    EXPECT_LT(low, 0.85f);
    EXPECT_GT(low, 0.85f - 0.009f);
    EXPECT_GE(turns.size(), 3u);
}

TEST_F(AcornTest, LockIsForgottenOnlyByTheAcornThatPlacedIt) {
    Acorn* golden = Acorn::create("acorn.png");
    // Keeps the acorn alive after it leaves the level, so the test decides when its destructor
    // runs.
    golden->retain();
    level->addChild(golden);
    golden->addAcorn(100, 300, 0, true, nullptr);
    engine::Node* lock = GameData.LockSprite;
    ASSERT_NE(lock, nullptr);
    golden->removeFromParent();

    // Another level's lock is left alone.
    engine::RefPtr<engine::Sprite> other = engine::Sprite::create("lock.png");
    GameData.LockSprite = other.get();
    golden->release();
    // The pool still holds the reference from create, so the acorn dies here and not at the
    // release above. Its destructor finds a lock that it did not place and must leave the pointer
    // as it is.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(GameData.LockSprite, other.get());

    Acorn* second = Acorn::create("acorn.png");
    second->retain();
    level->addChild(second);
    second->addAcorn(100, 300, 0, true, nullptr);
    second->removeFromParent();
    second->release();
    // The pool's reference still keeps the second acorn alive. The pointer is cleared only when
    // the drain destroys it, this time because the lock is its own.
    EXPECT_NE(GameData.LockSprite, nullptr);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(GameData.LockSprite, nullptr);
}

// ---- thrown acorns and eggs ----

TEST_F(AcornTest, ThrownAcornFadesOnceOnTheGround) {
    Acorn* acorn = addThrown(eTagAcorn, 200, 200);
    acorn->OnBeginContact(nullptr, eFixtureGroundEdge);
    acorn->OnEndContact(nullptr, eFixtureGroundEdge);
    // Bouncing makes the ground contact begin again while the fade is running. A second fade must
    // not be started.
    acorn->OnBeginContact(nullptr, eFixtureGroundEdge);
    EXPECT_EQ(acorn->numberOfRunningActions(), 1u);
    EXPECT_TRUE(acorn->onGroundEdge);
    headless().runFor(0.9f);
    // The fade lasts 1 s: unfinished at 0.9 s, done at 1.05 s. Only the tick after that unlinks
    // and disables the body.
    EXPECT_FALSE(acorn->done);
    headless().runFor(0.15f);
    EXPECT_TRUE(acorn->done);
    acorn->OnTick();
    EXPECT_EQ(bodyEntity(acorn->body), nullptr);
    EXPECT_FALSE(acorn->body->IsEnabled());
}

TEST_F(AcornTest, UnthrownObjectsDoNotFadeOnTheGround) {
    Acorn* dropped = addThrown(eTagAcorn, 200, 200);
    // Two separate conditions are checked: an acorn that was not thrown does not fade, and neither
    // does a blast, even with the flag set.
    dropped->thrown = false;
    dropped->OnBeginContact(nullptr, eFixtureGroundEdge);
    EXPECT_FALSE(dropped->fading);
    Acorn* blast = addThrown(eTagBlast, 200, 200);
    blast->OnBeginContact(nullptr, eFixtureGroundEdge);
    EXPECT_FALSE(blast->fading);
}

// Objects that leave the level (800 × 640 px unless a width is given) through a side or
// under its bottom end as a grounded one does: faded in 1 s, then switched off. Velocities
// in m/s; gravity pulls 29 m/s² down.
struct LeaveCase {
    const char* name;
    int tag;
    bool thrown;
    float x, y, vx, vy;
    bool removed;
    // Zero stands for an unknown width. It turns off the check at the sides, while the one at the
    // bottom still works.
    float levelWidth = 800;
    // GoogleTest calls this to show a case by its name instead of dumping its bytes.
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeavingTheLevel : public AcornTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheLevel, EndsWithinASecondAndAFrameOnlyOutside) {
    const LeaveCase& c = GetParam();
    saved_.keep(GameData.LevelWidth);
    GameData.LevelWidth = c.levelWidth;
    GameData.LevelHeight = 640;
    Acorn* acorn = addThrown(c.tag, c.x, c.y);
    acorn->thrown = c.thrown;
    acorn->SetLinearVelocity(c.vx, c.vy);
    // The object has to leave, fade for 1 s and be switched off in these frames. At 1/60 s each
    // they make 1.1 s. At 12 m/s it covers 6.4 px a frame, so the 20 px to the wall take about
    // four frames.
    for (int i = 0; i < 66; ++i) frame();
    b2Body* body = acorn->body;
    EXPECT_EQ(!body->IsEnabled(), c.removed) << "at " << body->GetPosition().x * 32 << ", "
                                             << body->GetPosition().y * 32 << " px";
    EXPECT_EQ(bodyEntity(body) == nullptr, c.removed);
    if (c.removed) {
        EXPECT_EQ(acorn->opacity(), 0);
    }
}

// The cases that stay are chosen to be inside at the end. After 1.1 s, 16 m/s upwards and gravity
// nearly cancel (17.6 m against 17.5 m), so that acorn is back near its starting height. The one
// above the top has fallen about 6.5 m or 209 px, from 700 to roughly 491. Being over the top edge
// does not end an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingTheLevel,
    ::testing::Values(LeaveCase{"ThrownPastTheRightWall", eTagAcorn, true, 780, 400, 12, 10, true},
                      LeaveCase{"ThrownPastTheLeftWall", eTagAcorn, true, 20, 400, -12, 10, true},
                      LeaveCase{"EggPastTheRightWall", eTagEgg, true, 780, 400, 12, 0, true},
                      LeaveCase{"DroppedPastTheLeftWall", eTagAcorn, false, 20, 400, -12, 3, true},
                      LeaveCase{"ThrownUnderTheFloor", eTagAcorn, true, 400, 20, 0, -10, true},
                      LeaveCase{"ThrownInsideTheLevel", eTagAcorn, true, 400, 300, 2, 16, false},
                      LeaveCase{"ThrownOverTheTopFallsBackIn", eTagAcorn, true, 400, 700, 0, 10, false},
                      LeaveCase{"EggJustInsideTheRightWall", eTagEgg, true, 795, 400, 0, 16, false},
                      LeaveCase{"NoWidthKnownKeepsTheSides", eTagAcorn, true, 780, 400, 12, 10, false, 0},
                      LeaveCase{"NoWidthKnownStillEndsUnderTheBottom", eTagAcorn, true, 400, 20, 0, -10, true, 0}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(AcornTest, LeavingWhileFadingOnTheGroundStartsNoSecondFade) {
    saved_.keep(GameData.LevelWidth);
    GameData.LevelWidth = 800;
    Acorn* acorn = addThrown(eTagAcorn, 790, 200);
    acorn->OnBeginContact(nullptr, eFixtureGroundEdge);
    acorn->SetLinearVelocity(20, 0);
    for (int i = 0; i < 10; ++i) frame();
    // At 20 m/s it moves about 10.7 px a frame, which puts it near 897 after ten frames. It is
    // clearly outside, so the leaving check has had its chance to add a second fade.
    EXPECT_GT(acorn->body->GetPosition().x * 32, 820);
    EXPECT_EQ(acorn->numberOfRunningActions(), 1u);
}

TEST_F(AcornTest, PickUpOutsideTheLevelStays) {
    saved_.keep(GameData.LevelWidth);
    GameData.LevelWidth = 800;
    // The thrown flag alone cannot be what spares this one, since a dropped acorn without the flag
    // is ended outside the level in the cases above.
    Acorn* acorn = addLevelAcorn(900, 300, false);
    for (int i = 0; i < 66; ++i) frame();
    EXPECT_TRUE(acorn->body->IsEnabled());
    EXPECT_EQ(acorn->numberOfRunningActions(), 0u);
}

struct EnemyCase {
    int tag;
    bool turnsAway;
};

class EnemyContact : public AcornTest, public ::testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyContact, ReboundsAndLosesTheEnemyBitExceptOnBees) {
    GameData.Weapon = eWeaponSingle;
    Acorn* acorn = addThrown(eTagAcorn, 200, 200);
    acorn->SetLinearVelocity(10, -5);
    SpriteEX* enemy = SpriteEX::create("box.png");
    enemy->setTag(GetParam().tag);
    acorn->OnBeginContact(enemy, 0);
    if (GetParam().turnsAway) {
        // The velocity is multiplied by -0.1, so (10, -5) becomes (-1, 0.5): a weak bounce back.
        // Losing the enemy bit keeps the same acorn from hitting an enemy twice.
        EXPECT_NEAR(acorn->GetLinearVelocity().x, -1, 1e-5);
        EXPECT_NEAR(acorn->GetLinearVelocity().y, 0.5f, 1e-5);
        EXPECT_EQ(mask(acorn) & eCategoryEnemy, 0);
    } else {
        // A bee neither deflects the acorn nor uses it up, so it can go on to hit other enemies.
        EXPECT_EQ(acorn->GetLinearVelocity(), b2Vec2(10, -5));
        EXPECT_NE(mask(acorn) & eCategoryEnemy, 0);
    }
    // Every entity but the squirrel is an impact.
    EXPECT_TRUE(acorn->impacted);
}

INSTANTIATE_TEST_SUITE_P(Tags, EnemyContact,
                         ::testing::Values(EnemyCase{eTagBird, true}, EnemyCase{eTagSpider, true},
                                           EnemyCase{eTagBeehive, true}, EnemyCase{eTagEgg, true},
                                           EnemyCase{eTagBee, false}));

struct EggZapCase {
    int shieldType;
    const char* picture;
};

class EggZap : public AcornTest, public ::testing::WithParamInterface<EggZapCase> {};

TEST_P(EggZap, ShieldZapsAThrownEggOnce) {
    GameData.ShieldType = GetParam().shieldType;
    Squirrel* squirrel = addSquirrel(200, 200);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 30;
    Acorn* egg = addThrown(eTagEgg, 230, 200);  // 30 < 30 + 8
    // This tick only marks the egg as done and shows the picture. Disabling the body is left to
    // the next tick, which must not add a second picture.
    egg->OnTick();
    EXPECT_TRUE(egg->done);
    EXPECT_EQ(countPictures(GetParam().picture), 1u);
    // The next tick switches it off; the level ticks it no more after that.
    egg->OnTick();
    EXPECT_EQ(countPictures(GetParam().picture), 1u);
    EXPECT_EQ(bodyEntity(egg->body), nullptr);
    EXPECT_FALSE(egg->body->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EggZap,
                         ::testing::Values(EggZapCase{eShieldElectric, "zap.png"}, EggZapCase{eShieldAcorn, "pop.png"},
                                           EggZapCase{eShieldSuperElectric, "zap.png"}));

TEST_F(AcornTest, EggOutsideTheShieldFliesOn) {
    Squirrel* squirrel = addSquirrel(200, 200);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 30;
    // The distance of 39 is more than the shield's 30 plus the egg's half width of 8, so this is
    // just out of reach.
    Acorn* egg = addThrown(eTagEgg, 239, 200);
    egg->OnTick();
    EXPECT_FALSE(egg->done);
}

// ---- impacts ----

TEST_F(AcornTest, SingleAcornBurstsOnce) {
    GameData.Weapon = eWeaponSingle;
    Acorn* acorn = addThrown(eTagAcorn, 200, 200);
    SpriteEX* bird = SpriteEX::create("box.png");
    bird->setTag(eTagBird);
    acorn->Pow(bird);
    // Several contacts can report the same impact. The impacted flag set by the first call makes
    // the second do nothing, hence one flash and one ring of 36 rays.
    acorn->Pow(bird);
    EXPECT_TRUE(acorn->impacted);
    EXPECT_EQ(countPictures("bam.png"), 1u);
    EXPECT_EQ(countPictures("sparkle.png"), 36u);
    EXPECT_EQ(acorn->blastPoint.x, -999);
    // Longer than the 0.6 s the rays travel, so they have removed themselves by then.
    headless().runFor(0.7f);
    EXPECT_EQ(countPictures("bam.png"), 0u);
    EXPECT_EQ(countPictures("sparkle.png"), 0u);
}

TEST_F(AcornTest, UnthrownObjectsMakeNoImpact) {
    GameData.Weapon = eWeaponSingle;
    Acorn* acorn = addThrown(eTagAcorn, 200, 200);
    acorn->thrown = false;
    acorn->Pow(nullptr);
    EXPECT_FALSE(acorn->impacted);
    EXPECT_EQ(countPictures("bam.png"), 0u);
}

TEST_F(AcornTest, BombMakesSmokeAndSoundThenTheBlastNextTick) {
    GameData.Weapon = eWeaponBomb;
    Acorn* acorn = addThrown(eTagAcorn, 320, 160);
    acorn->Pow(nullptr);
    // Unlike a single acorn, a bomb is not finished at the impact. The flag stays clear until the
    // tick has made the blast, because Box2D does not allow new bodies while the world is
    // stepping.
    EXPECT_FALSE(acorn->impacted);
    // The impact point is stored in metres: 320 / 32 = 10 and 160 / 32 = 5.
    EXPECT_EQ(acorn->blastPoint, b2Vec2(10, 5));
    EXPECT_EQ(countPictures("smoke.png"), 36u);
    EXPECT_EQ(countPictures("bam.png"), 0u);
    EXPECT_EQ(countPictures("sparkle.png"), 0u);
    EXPECT_EQ(effectsPlayed("Audio/KABLOOM.wav"), 1u);

    int bodies = level->world->GetBodyCount();
    acorn->OnTick();
    EXPECT_TRUE(acorn->impacted);
    EXPECT_EQ(acorn->blastPoint.x, -999);
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 1);
    Acorn* blast = nullptr;
    for (engine::Node* child : level->children())
        if (child->tag() == eTagBlast) blast = static_cast<Acorn*>(child);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->zOrder(), 100);
    EXPECT_FALSE(blast->thrown);
    EXPECT_EQ(blast->hitsLeft, 1);
    EXPECT_EQ(blast->opacity(), 100);
    ASSERT_NE(blast->body, nullptr);
    EXPECT_EQ(bodyEntity(blast->body), blast);
    EXPECT_EQ(blast->body->GetType(), b2_dynamicBody);
    EXPECT_FALSE(blast->body->IsBullet());
    EXPECT_EQ(blast->GetPosition(), b2Vec2(10, 5));
    b2Fixture* f = blast->GetFixtureList();
    EXPECT_NEAR(f->GetShape()->m_radius, 16.0f / 32 * 1.2f, 1e-6);
    EXPECT_FLOAT_EQ(f->GetDensity(), 1000);
    // The blast touches enemies only, so its great density cannot push the squirrel or be stopped
    // by walls.
    EXPECT_EQ(f->GetFilterData().maskBits, eCategoryEnemy);
    // Drawn at the impact point at once.
    EXPECT_EQ(blast->position(), engine::Vec2(320, 160));
    // One blast only.
    acorn->OnTick();
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 1);
}

TEST_F(AcornTest, SilentBombStillBlasts) {
    // The sound setting must silence the explosion without skipping the smoke or the pending
    // blast.
    GameData.SoundOn = false;
    GameData.Weapon = eWeaponBomb;
    Acorn* acorn = addThrown(eTagAcorn, 320, 160);
    acorn->Pow(nullptr);
    EXPECT_TRUE(AudioEngine::instance().recorder()->callsOf("playEffect").empty());
    EXPECT_EQ(countPictures("smoke.png"), 36u);
    acorn->OnTick();
    EXPECT_TRUE(acorn->impacted);
}

TEST_F(AcornTest, WeaponIsReadAtTheImpact) {
    GameData.Weapon = eWeaponSingle;
    Acorn* acorn = addThrown(eTagAcorn, 320, 160);
    // Changed while the acorn is in the air: the weapon selected at the impact decides the effect,
    // not the one it was thrown with.
    GameData.Weapon = eWeaponBomb;
    acorn->Pow(nullptr);
    EXPECT_EQ(countPictures("smoke.png"), 36u);
    EXPECT_EQ(countPictures("bam.png"), 0u);
}

TEST_F(AcornTest, BlastRisesUntilItsFlashEndsThenSwitchesOff) {
    GameData.Weapon = eWeaponBomb;
    Acorn* acorn = addThrown(eTagAcorn, 320, 160);
    // Setting the point directly skips the impact effects. The tick reacts to any point other than
    // the marker.
    acorn->blastPoint = b2Vec2(10, 5);
    acorn->OnTick();
    Acorn* blast = nullptr;
    for (engine::Node* child : level->children())
        if (child->tag() == eTagBlast) blast = static_cast<Acorn*>(child);
    ASSERT_NE(blast, nullptr);
    blast->OnTick();
    EXPECT_EQ(blast->GetLinearVelocity(), b2Vec2(0, 1.2f));
    EXPECT_TRUE(blast->isVisible());
    headless().runFor(0.62f);
    // The flash raises the opacity from 100 to 255, and full opacity signals its end. The blast
    // stays visible and enabled until the tick after that.
    EXPECT_EQ(blast->opacity(), 255);
    blast->OnTick();
    EXPECT_FALSE(blast->isVisible());
    EXPECT_FALSE(blast->body->IsEnabled());
    EXPECT_EQ(bodyEntity(blast->body), nullptr);
}

TEST_F(AcornTest, MissingBlastPictureDropsTheBlast) {
    std::filesystem::remove(assets_.root() + "/pow.png");
    engine::TextureCache::instance().removeAll();
    Acorn* acorn = addThrown(eTagAcorn, 320, 160);
    int bodies = level->world->GetBodyCount();
    acorn->blastPoint = b2Vec2(10, 5);
    acorn->OnTick();
    // The acorn still counts as spent and its point is reset, or each later tick would try to make
    // the blast again. No body is left behind without a picture to own it.
    EXPECT_TRUE(acorn->impacted);
    EXPECT_EQ(acorn->blastPoint.x, -999);
    EXPECT_EQ(level->world->GetBodyCount(), bodies);
}

// ---- rings ----

class RingTest : public AcornTest {
protected:
    // The rays showing `picture`, held so they can be read after they go.
    std::vector<engine::RefPtr<engine::Sprite>> rays(const std::string& picture) {
        std::vector<engine::RefPtr<engine::Sprite>> found;
        for (engine::Node* child : level->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->textureName().find(picture) != std::string::npos)
                found.emplace_back(s);
        return found;
    }
    // Runs the rays almost to the end of their 0.6 s move: the first frame starts them.
    void runRaysToTheirEnd() {
        headless().step(kFrame);
        // Stops 0.1 ms before the end, because finished rays leave the level and their last state
        // should be read while they are still moving. Callers then step one more frame to check
        // the removal.
        headless().step(0.6f - 1e-4f);
    }
};

class Rings : public RingTest, public ::testing::WithParamInterface<float> {};

TEST_P(Rings, SparkRaysAlternate65And85AndShrink) {
    const float scale = GetParam();
    Acorn* acorn = addThrown(eTagAcorn, 0, 0);
    GameData.Scale = scale;
    acorn->explode(engine::Vec2(500, 500));
    auto sparks = rays("sparkle");
    ASSERT_EQ(sparks.size(), 36u);
    EXPECT_EQ(sparks[1]->color(), engine::Color3B(255, 250, 170));
    EXPECT_EQ(sparks[1]->opacity(), 255);
    runRaysToTheirEnd();
    for (size_t i = 0; i < sparks.size(); ++i) {
        float r = sparks[i]->rotation();
        EXPECT_FLOAT_EQ(r, i * 10.0f);
        // Even rays go 65 and odd ones 85, times the scale and cut to whole pixels: 130 and 170 at
        // scale 2.
        float d = std::trunc((i % 2 ? 85 : 65) * scale);
        float a = r * 0.017453292f;
        engine::Vec2 off = sparks[i]->position() - engine::Vec2(500, 500);
        EXPECT_NEAR(off.x, d * std::sin(a), 0.05f) << i;
        // The ray at 0° ends straight below the centre, at (0, -d), and the one at 90° ends at (d,
        // 0).
        EXPECT_NEAR(off.y, -d * std::cos(a), 0.05f) << i;
        // The final size is divided by the scale while the distance is multiplied by it: 0.25 at
        // scale 2.
        EXPECT_NEAR(sparks[i]->scale(), 0.5f / scale, 1e-4);
        EXPECT_EQ(sparks[i]->opacity(), 0);
    }
    headless().step(kFrame);
    EXPECT_EQ(countPictures("sparkle.png"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, Rings, ::testing::Values(1.0f, 2.0f));

TEST_F(RingTest, StarRingRaysAllGo100) {
    Acorn* acorn = addThrown(eTagAcorn, 0, 0);
    acorn->endingExplosion(engine::Vec2(500, 500));
    auto stars = rays("sparkle");
    ASSERT_EQ(stars.size(), 18u);
    EXPECT_EQ(stars[0]->color(), engine::Color3B(255, 255, 175));
    // 18 rays stand 20° apart, so the last is at 17 × 20 = 340. Unlike the sparks, they share one
    // distance and end at full size.
    EXPECT_FLOAT_EQ(stars[17]->rotation(), 340);
    runRaysToTheirEnd();
    for (auto& ray : stars) {
        EXPECT_NEAR((ray->position() - engine::Vec2(500, 500)).length(), 100, 0.05f);
        EXPECT_NEAR(ray->scale(), 1, 1e-4);
    }
    headless().step(kFrame);
    EXPECT_EQ(countPictures("sparkle.png"), 0u);
}

TEST_F(AcornTest, SmokeRingFromTheAssetRoot) {
    Acorn* acorn = addThrown(eTagAcorn, 0, 0);
    // Selects a picture folder first, to show that the ring still gets its 36 smoke pictures when
    // one is set.
    GameData.ResourceFolder = engine::String::create("IPhone/");
    acorn->largeExplosion(engine::Vec2(10, 10));
    EXPECT_EQ(countPictures("smoke.png"), 36u);
}

}  // namespace
}  // namespace entity_test
