// Nests (proximity flags, eggs taken once), beehives (hits, anger and buzz, the fall with
// its hop, the shield) and their bees (swarm layout, chase, guards, parking, stings).
#include <cmath>

#include <gtest/gtest.h>

#include "tests/entities/CreatureFixture.h"

namespace entity_test {
namespace {

// ---- nests ----

struct NearCase {
    // Straight up from the nest, so the vertical offset is the whole distance.
    float distance;  // points
    bool near, close;
};

class NestProximity : public CreatureTest, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NestProximity, FlagsFollowTheSquirrelsDistance) {
    NestSprite* nest = addNest(300, 300, 1);
    // Measured from the nest's actual position, which need not be the one passed to the factory.
    addStillSquirrel(nest->position().x, nest->position().y + GetParam().distance);
    tick(nest);
    EXPECT_EQ(nest->squirrelNear, GetParam().near);
    EXPECT_EQ(nest->squirrelClose, GetParam().close);
}

// The values sit on both sides of each limit: close holds below 45 and near below 200, and the
// limits themselves are already outside.
INSTANTIATE_TEST_SUITE_P(Distances, NestProximity,
                         ::testing::Values(NearCase{44, true, true}, NearCase{45, true, false},
                                           NearCase{199, true, false}, NearCase{200, false, false}));

TEST_F(CreatureTest, NestGivesItsEggsAndFullHealthOnceAndIsNeverSolid) {
    Squirrel* squirrel = addStillSquirrel(300, 300);
    NestSprite* nest = addNest(280, 310, 1);
    EXPECT_EQ(mask(nest), eCategorySquirrel | eCategoryBlock | eCategoryWall);
    EXPECT_FALSE(nest->OnPreContact(squirrel));
    squirrel->health = 1;
    // The squirrel's pre-contact hook is what takes the eggs. It refills health from 1 to 3, hides
    // the nest picture and shows the back layer, and returns false so that the nest does not block
    // the squirrel.
    EXPECT_FALSE(squirrel->OnPreContact(nest));
    EXPECT_EQ(squirrel->health, 3);
    EXPECT_TRUE(nest->eggsTaken);
    EXPECT_EQ(nest->opacity(), 0);
    EXPECT_EQ(nest->backLayer->opacity(), 255);
    // Health is lowered again to show that a second touch neither heals nor counts; takeEggs()
    // reports false once the eggs are gone.
    squirrel->health = 1;
    squirrel->OnPreContact(nest);
    EXPECT_FALSE(nest->takeEggs());
    EXPECT_EQ(squirrel->health, 1);
    EXPECT_EQ(level->eggsCollectedTotal, 1);
    EXPECT_EQ(effectsPlayed("Audio/beep.wav"), 1u);
}

// ---- beehives ----

class HiveTest : public CreatureTest {
protected:
    // Calls the hook directly, without a world step, so a test decides in which frame a hit lands.
    void hit(HiveSprite* hive, Acorn* acorn) { hive->OnContact(acorn); }
    // Ticks the hive alone: bees, the physics world and engine actions stand still meanwhile.
    void wait(HiveSprite* hive, int frames) {
        for (int i = 0; i < frames; ++i) tick(hive);
    }
    size_t buzzes() { return effectsPlayed("Audio/Beehive.mp3"); }
};

// The squirrel is kept far away so that the hits alone cause the anger. A hit sets the timer to 0
// and the length to 10, and the timer then counts up towards the length. Each of the first two
// hits plays the buzz again, even though the earlier sound is still held.
TEST_F(HiveTest, TwoHitsAngerAndReplayTheBuzzTheThirdKills) {
    addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    EXPECT_EQ(hive->health, 3);
    hit(hive, addThrown(280, 290));
    EXPECT_EQ(hive->health, 2);
    EXPECT_EQ(hive->angerTimer, 0);
    EXPECT_EQ(hive->angerLength, 10);
    EXPECT_EQ(buzzes(), 1u);
    EXPECT_EQ(effectsPlayed("Audio/Thud.wav"), 1u);

    // In the same frame a second acorn is spent but does no damage.
    Acorn* second = addThrown(280, 290);
    hit(hive, second);
    EXPECT_EQ(hive->health, 2);
    EXPECT_EQ(second->hitsLeft, -1);

    // Half a second of ticks lets the next acorn count, after the one in the same frame was spent
    // for nothing.
    wait(hive, 30);
    hit(hive, addThrown(280, 290));
    EXPECT_EQ(hive->health, 1);
    EXPECT_EQ(buzzes(), 2u);
    wait(hive, 30);
    hit(hive, addThrown(280, 290));
    EXPECT_EQ(hive->health, 0);
    EXPECT_EQ(hive->body->GetType(), b2_dynamicBody);
    // Death ends the anger by putting the timer at its full length, and gives up the held buzz,
    // for which an id of -1 means none.
    EXPECT_EQ(hive->angerTimer, 10);
    EXPECT_EQ(hive->buzzSoundId, -1);
    EXPECT_EQ(mask(hive) & (eCategorySquirrel | eCategoryAcorn), 0);
}

TEST_F(HiveTest, BombKillsAFullHiveWhichHopsUpsideDownAndDropsItsBees) {
    addStillSquirrel(3000, 1000);
    GameData.WidthScale = 1.5f;
    HiveSprite* hive = addHive(false, 300, 300);
    ASSERT_EQ(hive->bees.count(), 20u);
    GameData.Weapon = eWeaponBomb;
    hit(hive, addThrown(280, 290));
    // One bomb takes 4 from the full health of 3.
    EXPECT_EQ(hive->health, -1);
    EXPECT_EQ(hive->color(), engine::Color3B(50, 50, 50));
    EXPECT_EQ(effectsPlayed("Audio/Thud.wav"), 0u);
    // The hop is kept: the body is dynamic before its velocity is set.
    ASSERT_EQ(hive->body->GetType(), b2_dynamicBody);
    // The hop is scaled by the width factor: 5 * 1.5 = 7.5 m/s. One step under gravity takes off
    // 29 / 60, about 0.48, so the speed is still well above 4 afterwards.
    EXPECT_FLOAT_EQ(hive->body->GetLinearVelocity().y, 5 * 1.5f);
    EXPECT_NEAR(std::fabs(hive->body->GetAngle()), 3.14159f, 1e-4);
    EXPECT_FALSE(hive->glow->isVisible());
    // The fixture runs without gravity, so it is switched on here to show that the hop survives a
    // real step.
    level->world->SetGravity(b2Vec2(0, -29));
    level->world->Step(kFrame, 8, 1);
    EXPECT_GT(hive->body->GetLinearVelocity().y, 4);

    // The hive's death reaches its bees at once: they lose their health and their link to the hive
    // and collide with walls only. Their bodies are checked as dynamic after each bee's own tick.
    for (engine::Ref* item : hive->bees) {
        auto* bee = static_cast<BeeSprite*>(item);
        EXPECT_EQ(bee->health, -1);
        EXPECT_EQ(bee->hive, nullptr);
        EXPECT_EQ(mask(bee), eCategoryWall);
        tick(bee);
        EXPECT_EQ(bee->body->GetType(), b2_dynamicBody);
    }
}

TEST_F(HiveTest, BlastDealsItsHitOnceAndIdleObjectsNone) {
    addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    Acorn* blast = addThrown(280, 290, b2Vec2(0, 1), eTagBlast);
    hit(hive, blast);
    // The pause rules out the one-hit-per-frame rule, so the second contact fails because the
    // blast itself is spent.
    wait(hive, 30);
    hit(hive, blast);
    EXPECT_EQ(hive->health, 2);
    EXPECT_EQ(blast->hitsLeft, -1);
    Acorn* pickUp = addThrown(280, 290);
    // An acorn that is not thrown is a pick-up and does no damage.
    pickUp->thrown = false;
    hit(hive, pickUp);
    EXPECT_EQ(hive->health, 2);
}

TEST_F(HiveTest, SquirrelLeaningOnTheHiveAngersItButTheHeldBuzzIsNotReplayed) {
    Squirrel* squirrel = addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    hive->OnContact(squirrel);
    EXPECT_EQ(hive->angerTimer, 0);
    EXPECT_EQ(buzzes(), 1u);
    // 700 frames are about 11.7 s, longer than the 10 s anger. The second touch restarts the anger
    // but, unlike an acorn hit, does not replay the buzz while its id is held.
    wait(hive, 700);  // the anger runs out; the id stays held
    EXPECT_GE(hive->angerTimer, 10);
    hive->OnContact(squirrel);
    EXPECT_EQ(hive->angerTimer, 0);
    EXPECT_EQ(buzzes(), 1u);
}

TEST_F(HiveTest, DeadHiveFallsThroughBranchesAndFadesOnTheGround) {
    addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    GameData.Weapon = eWeaponBomb;
    hit(hive, addThrown(280, 290));
    // The tag is all that this contact needs, so the block is a plain sprite with no body and no
    // place in the level.
    SpriteEX block;
    block.setTag(eTagBlock);
    hive->OnContact(&block);
    // Touching a block gives the dead hive a small kick to the left and up and reduces its mask to
    // walls, so it drops past the branches.
    EXPECT_FLOAT_EQ(hive->body->GetLinearVelocity().x, -2);
    EXPECT_FLOAT_EQ(hive->body->GetLinearVelocity().y, 4);
    EXPECT_EQ(mask(hive), eCategoryWall);
    // The fade begins at the ground contact: 1.5 s before it change nothing, while 1.1 s after it
    // the hive is done. Its next tick then unlinks it from the body.
    headless().runFor(1.5f);
    EXPECT_FALSE(hive->done);
    hive->OnBeginContactGround();
    headless().runFor(1.1f);
    EXPECT_TRUE(hive->done);
    tick(hive);
    EXPECT_EQ(bodyEntity(hive->body), nullptr);
}

TEST_F(HiveTest, ShieldKillCountsOnceAndEachTouchRestartsTheFade) {
    Squirrel* squirrel = addStillSquirrel(0, 0);
    HiveSprite* hive = addHive(false, 300, 300);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 60;
    moveSquirrel(hive->position().x, hive->position().y);
    tick(hive);
    EXPECT_EQ(hive->lifeState, eLifeDead);
    // The shield kills without touching health, so lifeState and not health tells that the hive is
    // dead.
    EXPECT_EQ(hive->health, 3);
    EXPECT_EQ(hive->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(mask(hive), eCategoryWall | eCategoryTrunk);
    headless().runFor(1.5f);
    // After 1.5 + 1.5 = 3 s in total, only 1.5 s have passed since this touch, so the hive is not
    // done yet; another 0.6 s makes 2.1 s, past the 2 s fade. The second touch adds nothing to the
    // counters.
    tick(hive);  // touched again: the 2 s fade starts over
    headless().runFor(1.5f);
    EXPECT_FALSE(hive->done);
    headless().runFor(0.6f);
    EXPECT_TRUE(hive->done);
    EXPECT_EQ(level->hivesDestroyedTotal, 1);
    EXPECT_EQ(GameData.EnemiesKilled, 1);
}

// ---- bees ----

TEST_F(HiveTest, SwarmLayoutByHiveKind) {
    addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    auto bees = all<BeeSprite>();
    ASSERT_EQ(bees.size(), 20u);
    // In a normal hive bees 0 to 10 are parked and 11 to 19 are guards, while all 15 bumble bees
    // are guards. The rising z-orders start below the hive's own 50 and end above it, so part of
    // the swarm is drawn behind the hive and part in front.
    for (size_t i = 0; i < bees.size(); ++i) {
        auto* bee = static_cast<BeeSprite*>(hive->bees.at(i));
        EXPECT_EQ(bee->zOrder(), 37 + static_cast<int>(i));
        EXPECT_EQ(bee->guard, i > 10);
        EXPECT_EQ(bee->parked, i <= 10);
        EXPECT_EQ(bee->tag(), eTagBee);
        EXPECT_EQ(bee->body->GetPosition(), hive->beeHome);
        EXPECT_EQ(mask(bee), eCategorySquirrel | eCategoryWall);
    }
    HiveSprite* bumble = addHive(true, 900, 300);
    ASSERT_EQ(bumble->bees.count(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        auto* bee = static_cast<BeeSprite*>(bumble->bees.at(i));
        EXPECT_EQ(bee->zOrder(), 39 + static_cast<int>(i));
        EXPECT_TRUE(bee->guard);
        EXPECT_FALSE(bee->parked);
    }
}

TEST_F(HiveTest, MissingBeePictureKeepsTheHiveWithoutBees) {
    // The picture is broken on disk and dropped from the cache, so the bees fail to load. The hive
    // itself must still be made, with an empty bee list.
    assets_.write("bee.png", "broken");
    engine::TextureCache::instance().removeAll();
    engine::test::LogLines log;
    addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    ASSERT_NE(hive, nullptr);
    EXPECT_EQ(hive->bees.count(), 0u);
    EXPECT_TRUE(log.contains("Unable to create bee sprite!"));
}

class BeeTest : public HiveTest {
protected:
    // Jitter draws that give exactly no jitter.
    void noJitter(int bees) {
        // Queues two draws for each bee tick that follows, so the argument must equal the number
        // of bees ticked before the next call.
        for (int i = 0; i < bees; ++i) random.script({2100000000u, 2090000000u});
    }
    b2Vec2 at(BeeSprite* b) { return b->body->GetPosition(); }
};

TEST_F(BeeTest, AngryHiveSendsTheSwarmAfterTheSquirrelFasterAsTheAngerGrows) {
    addStillSquirrel(600, 300);
    HiveSprite* hive = addHive(false, 300, 300);
    auto* bee = static_cast<BeeSprite*>(hive->bees.at(0));
    hive->angerTimer = 0;
    hive->angerLength = 10;
    noJitter(1);
    b2Vec2 before = at(bee);
    // With the anger timer at 0 the chase speed is 0 too: the bee wakes, leaves its parked state
    // and turns, but does not move yet.
    tick(bee);
    EXPECT_NEAR((at(bee) - before).Length(), 0, 1e-6);
    EXPECT_TRUE(bee->alert);
    EXPECT_FALSE(bee->parked);
    EXPECT_TRUE(bee->isFlipX());  // faces right, toward the squirrel

    hive->angerTimer = 9.9f;
    noJitter(1);
    before = at(bee);
    tick(bee);
    // The speed is a quarter of the anger timer in points per frame: 9.9 / 4 = 2.475 points, or
    // about 0.077 m at 32 points per metre.
    EXPECT_NEAR(at(bee).x - before.x, 9.9f / 4 / 32, 1e-5);
    EXPECT_EQ(hive->glow->opacity(), 255);
}

TEST_F(BeeTest, GuardsFollowASquirrelNearTheCalmHiveParkedBeesSitStill) {
    HiveSprite* hive = addHive(false, 300, 300);
    const engine::Vec2 h(hive->body->GetPosition().x * 32, hive->body->GetPosition().y * 32);
    // The offset (-70, -60) gives a distance of about 92, which is near enough for a guard but
    // does not anger the hive.
    addStillSquirrel(h.x - 70, h.y - 60);  // 92 points from the hive
    auto* parked = static_cast<BeeSprite*>(hive->bees.at(0));
    auto* guard = static_cast<BeeSprite*>(hive->bees.at(15));
    noJitter(2);
    const b2Vec2 parkedAt = at(parked), guardAt = at(guard);
    tick(parked);
    tick(guard);
    EXPECT_EQ(at(parked), parkedAt);
    // 0.45 * 10 / 4 = 1.125 points per frame, about 0.035 m. The guard moves by this much on each
    // axis, not along the diagonal.
    const float speed = 0.45f * 10 / 4 / 32;
    EXPECT_NEAR(at(guard).x - guardAt.x, -speed, 1e-5);
    EXPECT_NEAR(at(guard).y - guardAt.y, -speed, 1e-5);
    EXPECT_EQ(hive->glow->opacity(), 255);

    // Out of range the guard flies home and the glow goes out.
    moveSquirrel(h.x - 120, h.y);
    // Starts the guard 2 m to the right of its home, so flying back shows as a move to the left of
    // 1.4 points, about 0.044 m per frame.
    guard->body->SetTransform(hive->beeHome + b2Vec2(2, 0), 0);
    noJitter(1);
    tick(guard);
    EXPECT_NEAR(at(guard).x - (hive->beeHome.x + 2), -1.4f / 32, 1e-5);
    EXPECT_EQ(hive->glow->opacity(), 0);
}

TEST_F(BeeTest, BumbleHiveReangersInFiveSecondBoutsWhileTheSquirrelIsNear) {
    HiveSprite* hive = addHive(true, 300, 300);
    const engine::Vec2 h(hive->body->GetPosition().x * 32, hive->body->GetPosition().y * 32);
    addStillSquirrel(h.x + 170, h.y);
    auto* bee = static_cast<BeeSprite*>(hive->bees.at(0));
    tick(bee);
    EXPECT_EQ(hive->angerTimer, 0);
    EXPECT_EQ(hive->angerLength, 5);
    EXPECT_EQ(buzzes(), 1u);
    // 302 frames are just over 5 s, enough to finish one bout. The hive's tick advances the timer
    // and the bee's tick starts the next bout, so both have to run in each round.
    for (int i = 0; i < 302; ++i) {
        tick(hive);
        tick(bee);
    }
    // The bout ended, the hive calmed and at once re-angered with a new buzz.
    EXPECT_LT(hive->angerTimer, 1);
    EXPECT_EQ(buzzes(), 2u);

    // A hit turns the bout into a 10 s anger.
    hit(hive, addThrown(h.x, h.y));
    EXPECT_EQ(hive->angerLength, 10);
}

TEST_F(BeeTest, BeesStingTheSquirrelAndCannotBeHurt) {
    Squirrel* squirrel = addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    auto* bee = static_cast<BeeSprite*>(hive->bees.at(0));
    squirrel->hitTimer = 11;
    // A sting costs the squirrel one health, from 3 to 2, but the false result lets the bee pass
    // through it.
    EXPECT_FALSE(squirrel->OnPreContact(bee));
    EXPECT_EQ(squirrel->health, 2);
    EXPECT_TRUE(squirrel->hurt);

    // Tries a bomb acorn, a blast and the shield in turn; the bee keeps its health of 1 and stays
    // alive.
    GameData.Weapon = eWeaponBomb;
    bee->OnBeginContact(addThrown(300, 300), 0);
    bee->OnContact(addThrown(300, 300, b2Vec2(0, 1), eTagBlast));
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 500;
    moveSquirrel(bee->position().x, bee->position().y);
    tick(bee);
    EXPECT_EQ(bee->health, 1);
    EXPECT_NE(bee->lifeState, eLifeDead);
}

TEST_F(BeeTest, SquirrelsDeathStopsTheHeldBuzz) {
    Squirrel* squirrel = addStillSquirrel(3000, 1000);
    HiveSprite* hive = addHive(false, 300, 300);
    hive->OnContact(squirrel);
    ASSERT_NE(hive->buzzSoundId, -1);
    squirrel->health = 0;
    // The hive is not ticked here: a bee's tick notices that the squirrel's health is 0 and
    // releases the hive's buzz.
    tick(static_cast<BeeSprite*>(hive->bees.at(0)));
    EXPECT_EQ(hive->buzzSoundId, -1);
}

}  // namespace
}  // namespace entity_test
