// Spiders and their eggs: the walk, turns at branch ends, trunks and the level's sides,
// leaps, hits; hatching, hatchlings and the spiders lost inside a much-hit egg.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/entities/CreatureFixture.h"

namespace entity_test {
namespace {

// Most of these tests call the contact hooks and tick() by hand instead of stepping the physics
// world. A test that is not about leaping or throwing parks a still squirrel at (3000, 1000), too
// far off to draw a leap.
class SpiderTest : public CreatureTest {
protected:
    // A plain entity of `tag` with a static body at (x, y) px.
    SpriteEX* addThing(int tag, float x, float y) {
        SpriteEX* thing = SpriteEX::create("box.png");
        thing->setTag(tag);
        level->addChild(thing, 10);
        // The body is placed in metres at 32 px to the metre, and the picture is then set to the
        // same spot in pixels, so both agree before the first tick.
        addBox(thing, b2_staticBody, x / 32, y / 32, 0.2f, 0.2f, eCategoryBlock, 0xFFFF);
        thing->setPosition(x, y);
        return thing;
    }
    float x(Spider* s) { return s->body->GetPosition().x; }
};

TEST_F(SpiderTest, WalkStepAlternatesBetweenOneAndTwoPointThreeFiveTimes) {
    addStillSquirrel(3000, 1000);
    Spider* spider = addSpider("spider_tan.png", 300, 300);
    // Comes to about 0.0383 m, or 1.23 px; the long step is 2.35 times that, about 0.0901 m.
    const float v = 1.15f * 0.01f / 0.3f;  // metres; the same whatever the frame time
    float steps[4];
    for (float& step : steps) {
        float before = x(spider);
        // The frame time is passed explicitly, and the expected steps do not contain it, so a walk
        // scaled by frame time would fail here.
        tick(spider, 1.0f / 20);
        step = x(spider) - before;
    }
    EXPECT_NEAR(steps[0], v, 1e-5);
    EXPECT_NEAR(steps[1], 2.35f * v, 1e-5);
    EXPECT_NEAR(steps[2], v, 1e-5);
    EXPECT_NEAR(steps[3], 2.35f * v, 1e-5);
    // The body moved while its velocity stayed 0, so the walk shifts the body's position directly
    // and does not rely on the solver.
    EXPECT_FLOAT_EQ(spider->body->GetLinearVelocity().x, 0);

    // Flipped, it walks left with the same steps.
    spider->setFlipX(true);
    // Four steps are done, so the fifth is a short one again: the flip changes the sign but does
    // not restart or shift the alternation.
    float before = x(spider);
    tick(spider);
    EXPECT_NEAR(x(spider) - before, -v, 1e-5);
}

TEST_F(SpiderTest, TurnsAtBranchEndsAndTheLevelSides) {
    addStillSquirrel(3000, 1000);
    Spider* spider = addSpider("spider_black.png", 300, 300);
    SpriteEX* leftEnd = addThing(eTagLeftBlock, 320, 300);
    SpriteEX* rightEnd = addThing(eTagRightBlock, 280, 300);
    // Touching the same end twice must leave the spider facing left. An end therefore sets a
    // direction; if it toggled, the second contact would send the spider back off the branch.
    spider->OnBeginContact(leftEnd, 0);
    EXPECT_TRUE(spider->isFlipX());
    spider->OnBeginContact(leftEnd, 0);
    EXPECT_TRUE(spider->isFlipX());
    spider->OnBeginContact(rightEnd, 0);
    EXPECT_FALSE(spider->isFlipX());

    // Near the left side (5 points plus its width) it walks right; near the right side, left.
    spider->setFlipX(true);
    // The flip was set to left first, so the change to right can only come from this tick. The
    // mirrored position is 3970 px in a level 4000 px wide.
    spider->body->SetTransform(b2Vec2(30.0f / 32, 300.0f / 32), 0);
    tick(spider);
    EXPECT_FALSE(spider->isFlipX());
    spider->body->SetTransform(b2Vec2((4000 - 30.0f) / 32, 300.0f / 32), 0);
    tick(spider);
    EXPECT_TRUE(spider->isFlipX());
}

TEST_F(SpiderTest, TurnsAtATrunkOnceUntilItHasWalkedAway) {
    addStillSquirrel(3000, 1000);
    Spider* spider = addSpider("spider_black.png", 300, 300);
    SpriteEX* trunk = addThing(eTagTrunk, 310, 300);
    // The first touch turns the spider and sets trunkTurned; the second finds the flag set and
    // changes nothing. Without the flag, a contact reported again in each step would flip the
    // spider back and forth on the spot.
    EXPECT_TRUE(spider->OnPreContact(trunk));
    EXPECT_TRUE(spider->isFlipX());
    spider->OnPreContact(trunk);
    EXPECT_TRUE(spider->isFlipX());
    tick(spider);
    EXPECT_TRUE(spider->trunkTurned);

    // Moves the spider 0.26 m (8.3 px) further left, which is enough for the next tick to clear
    // the flag. The tick before this one, made close to the trunk, had to keep it.
    spider->body->SetTransform(spider->body->GetPosition() - b2Vec2(0.26f, 0), 0);
    tick(spider);
    EXPECT_FALSE(spider->trunkTurned);
    spider->OnPreContact(trunk);
    EXPECT_FALSE(spider->isFlipX());

    // A leaping spider passes through trunks without turning.
    spider->leaping = true;
    // The flag is cleared by hand so that leaping alone can be what stops the turn. The hook also
    // returns false here, where a walking spider got true.
    spider->trunkTurned = false;
    EXPECT_FALSE(spider->OnPreContact(trunk));
    EXPECT_FALSE(spider->isFlipX());
}

// One spider and squirrel placement with the expected outcome. vx and vy are the leap velocity in
// m/s and drop is how far the body is lowered at take-off; these three are read only when leaps is
// true.
struct LeapCase {
    const char* image;
    float dx, dy;  // squirrel minus spider, points
    bool hurt;
    bool leaps;
    float vx, vy;
    float drop;  // metres
};

class SpiderLeap : public SpiderTest, public ::testing::WithParamInterface<LeapCase> {};

TEST_P(SpiderLeap, LeapsAtANearbyUnhurtSquirrel) {
    const LeapCase& c = GetParam();
    Spider* spider = addSpider(c.image, 500, 500);
    // Starts from rest, so the velocity read after the tick is the leap's own.
    spider->body->SetLinearVelocity(b2Vec2(0, 0));
    Squirrel* squirrel = addStillSquirrel(500 + c.dx, 500 + c.dy);
    squirrel->hurt = c.hurt;
    const b2Vec2 start = spider->body->GetPosition();
    tick(spider);
    EXPECT_EQ(spider->leaping, c.leaps);
    if (!c.leaps) return;
    EXPECT_FALSE(spider->leapReady);
    EXPECT_NEAR(spider->body->GetLinearVelocity().x, c.vx, 1e-3);
    EXPECT_NEAR(spider->body->GetLinearVelocity().y, c.vy, 1e-3);
    // No world step runs between start and this check, so a change in height is a direct move of
    // the body and not a fall.
    EXPECT_NEAR(spider->body->GetPosition().y, start.y - c.drop, 1e-4);
    EXPECT_EQ(spider->isFlipX(), c.vx < 0);

    // While the leap runs it does not walk; 1.5 s later it may leap again.
    squirrel->hurt = true;
    // With the squirrel hurt there is no target for a new leap, so this tick can only end the
    // running one. leapReady is a separate flag that comes back with time, hence the 1.6 s run to
    // get past the 1.5 s wait.
    tick(spider);
    EXPECT_FALSE(spider->leaping);
    headless().runFor(1.6f);
    EXPECT_TRUE(spider->leapReady);
}

// The sideways speed is three times the distance in metres: 90 px gives 3 * 2.8125 = 8.44 m/s,
// with 9 m/s upwards. For a squirrel 20 px aside and 90 px below it is 1.2 * 3 * 0.625 = 2.25 m/s,
// with 2.25 m/s downwards and a 0.6 m drop. The last three cases stay put: a hurt squirrel, one
// 110 px away, and a red spider with the squirrel only 50 px away.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpiderLeap,
    ::testing::Values(LeapCase{"spider_yellow.png", 90, 0, false, true, 3 * 90.0f / 32, 9, 0},
                      LeapCase{"spider_yellow_big.png", -90, 0, false, true, -3 * 90.0f / 32, 9, 0},
                      LeapCase{"spider_yellow.png", 20, -90, false, true, 1.2f * 3 * 20.0f / 32, -9 * 0.25f, 0.6f},
                      LeapCase{"spider_yellow.png", 90, 0, true, false, 0, 0, 0},
                      LeapCase{"spider_yellow.png", 110, 0, false, false, 0, 0, 0},
                      LeapCase{"spider_red.png", 50, 0, false, false, 0, 0, 0}));

TEST_F(SpiderTest, FarFromHomeItDoesNotLeap) {
    Spider* spider = addSpider("spider_yellow.png", 500, 500);
    // The spider is now 300 px from where it was added, while the squirrel is only 50 px from it,
    // well within the 90 px that draws a leap in the cases above. Only the distance from home can
    // hold it back.
    spider->body->SetTransform(b2Vec2(800.0f / 32, 500.0f / 32), 0);
    addStillSquirrel(850, 500);
    tick(spider);
    EXPECT_FALSE(spider->leaping);
}

TEST_F(SpiderTest, OneAcornHurtsOnceHoweverLongItTouches) {
    addStillSquirrel(3000, 1000);
    Spider* spider = addSpider("spider_red.png", 300, 300);
    Acorn* acorn = addThrown(280, 300);
    // The same acorn touches twice with 60 ticks between, and health still drops by one only. The
    // second hit has to come from a new acorn.
    spider->OnBeginContact(acorn, 0);
    ticks(spider, 60);
    spider->OnBeginContact(acorn, 0);
    EXPECT_EQ(spider->health, 1);
    EXPECT_EQ(acorn->hitsLeft, -1);
    spider->OnBeginContact(addThrown(280, 300, b2Vec2(10, 0)), 0);
    EXPECT_EQ(spider->health, 0);
    // A dead spider keeps only the wall and trunk bits, so it falls past branches, acorns and the
    // squirrel. The spin may go either way, which is why just its size is compared.
    EXPECT_EQ(mask(spider), eCategoryWall | eCategoryTrunk);
    EXPECT_NEAR(spider->body->GetLinearVelocity().x, 1.2f, 1e-4);
    EXPECT_FLOAT_EQ(std::fabs(spider->body->GetAngularVelocity()), 50);
}

TEST_F(SpiderTest, BlastUnderTheBombKillsABigYellowSpider) {
    addStillSquirrel(3000, 1000);
    Spider* spider = addSpider("spider_yellow_big.png", 300, 300);
    // The weapon is set before the contact because the blast's effect is looked up when it lands.
    // This spider was placed directly, so it counts in spidersDestroyedTotal, unlike the
    // hatchlings in the egg tests below.
    GameData.Weapon = eWeaponBomb;
    spider->OnBeginContact(addThrown(300, 290, b2Vec2(0, 1.2f), eTagBlast), 0);
    EXPECT_EQ(spider->health, 0);
    EXPECT_EQ(spider->lifeState, eLifeDead);
    EXPECT_EQ(level->spidersDestroyedTotal, 1);
}

TEST_F(SpiderTest, RedAndGreenSpidersThrowEggsAtTheirPace) {
    addStillSquirrel(300, 260);
    Spider* green = addSpider("spider_green.png", 300, 300);
    EXPECT_FLOAT_EQ(green->throwDelay, 2);
    // Counted once the squirrel and the spider have their bodies, so the difference at the end is
    // what the loop added. Thrown eggs are recognised by their bodies alone.
    const int bodies = level->world->GetBodyCount();
    for (int i = 0; i < 125; ++i) {
        // Held at its height: without a branch under it the walk's hop would carry it away.
        green->body->SetTransform(b2Vec2(green->body->GetPosition().x, 300.0f / 32), 0);
        // tick() drives the spider's own logic and the step after it advances the scene and its
        // timers; the throwing pace needs both.
        tick(green);
        headless().step(kFrame);
    }
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 2);
}

// ---- eggs ----

struct EggCase {
    // kind selects the number of spiders inside and hits is how many acorns strike before the
    // egg's next tick. In each case hatched and lostInside add up to the number inside.
    int kind;
    int hits;
    int hatched;
    int lostInside;  // counted as destroyed
};

class EggHits : public CreatureTest, public ::testing::WithParamInterface<EggCase> {};

// The hits call the acorn hook directly, each with its own acorn, and all land before the tick
// that hatches. Hatching has to wait for that tick because Box2D cannot create bodies while the
// world is stepping, which is when real contacts arrive.
TEST_P(EggHits, HitsInOneStepCostSpidersAndTheLostOnesCount) {
    const EggCase& c = GetParam();
    addStillSquirrel(3000, 1000);
    Egg* egg = addEgg("spider_egg.png", c.kind, 300, 300);
    const int enemies = GameData.EnemyCount;
    for (int i = 0; i < c.hits; ++i) egg->OnContactAcorn(addThrown(300, 300));
    EXPECT_EQ(egg->health, 0);
    EXPECT_EQ(egg->opacity(), 0);
    tick(egg);
    EXPECT_TRUE(egg->done);
    EXPECT_EQ(static_cast<int>(all<Spider>().size()), c.hatched);
    // A spider lost inside scores like a kill, so a tan egg hit six times gives 3 kills and 150
    // points. EnemyCount stays as it was, since the spiders were counted when the egg was added,
    // and spidersDestroyedTotal ignores them.
    EXPECT_EQ(GameData.EnemiesKilled, c.lostInside);
    EXPECT_EQ(GameData.Score, 50 * c.lostInside);
    EXPECT_EQ(GameData.EnemyCount, enemies);
    EXPECT_EQ(level->spidersDestroyedTotal, 0);
    EXPECT_EQ(effectsPlayed("Audio/hatch.mp3"), c.hatched > 0 ? 1u : 0u);
    // The opened egg drops the squirrel and acorn bits, so neither can touch it again.
    EXPECT_EQ(mask(egg) & (eCategorySquirrel | eCategoryAcorn), 0);
}

// In black, tan and red eggs the first hit costs nothing and each further one costs a spider, down
// to zero: black holds 3, so 2 hits leave 3 - 1 = 2. A green egg holds 2 and spares the second hit
// as well, so 3 hits leave 1.
INSTANTIATE_TEST_SUITE_P(Kinds, EggHits,
                         ::testing::Values(EggCase{eEggBlack, 1, 3, 0}, EggCase{eEggBlack, 2, 2, 1},
                                           EggCase{eEggBlack, 3, 1, 2}, EggCase{eEggTan, 4, 0, 3},
                                           EggCase{eEggTan, 6, 0, 3}, EggCase{eEggRed, 1, 2, 0},
                                           EggCase{eEggGreen, 3, 1, 1}, EggCase{eEggGreen, 2, 2, 0},
                                           EggCase{eEggRed, 9, 0, 2}));

TEST_F(CreatureTest, ApproachingSquirrelHatchesABlackEggsSpidersWalkingLeft) {
    Squirrel* squirrel = addStillSquirrel(3000, 1000);
    Egg* egg = addEgg("spider_egg.png", eEggBlack, 300, 300);
    // The three spiders and the acorns are booked as soon as the egg is added, which is why
    // hatching must leave both numbers alone further down.
    EXPECT_EQ(GameData.EnemyCount, 3);
    EXPECT_EQ(level->acornAmmo, 4);
    tick(egg);
    EXPECT_TRUE(all<Spider>().empty());
    moveSquirrel(egg->position().x + 149, egg->position().y);
    (void)squirrel;
    random.script({5, 0, 5, 0, 5, 0});  // a = 0, b = 1 for each hatchling
    tick(egg);
    auto spiders = all<Spider>();
    ASSERT_EQ(spiders.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(spiders[i]->isFlipX());
        EXPECT_TRUE(spiders[i]->rising);
        // The hatchlings stand 7 px apart around the egg, cut to whole pixels: 293, 300 and 307
        // for an egg at 300.
        EXPECT_NEAR(spiders[i]->position().x, std::trunc(egg->position().x - 7 + 7.0f * i), 1e-3);
        EXPECT_EQ(spiders[i]->meter->parent(), level);
        EXPECT_FLOAT_EQ(spiders[i]->body->GetLinearVelocity().y, 1);
    }
    EXPECT_EQ(level->acornAmmo, 4);  // hatchlings bring no acorns
    EXPECT_EQ(GameData.EnemyCount, 3);
    EXPECT_EQ(countPictures("spider_egg_hatched.png"), 1u);
    EXPECT_EQ(GameData.EnemiesKilled, 0);
}

TEST_F(CreatureTest, BombedEggHatchesDeadSpidersThatCountButNotAsSpidersDestroyed) {
    addStillSquirrel(3000, 1000);
    Egg* egg = addEgg("spider_egg.png", eEggRed, 300, 300);
    GameData.Weapon = eWeaponBomb;
    // The blast only marks the egg; the tick brings out both spiders already dead. They count as
    // kills at 50 points each, while spidersDestroyedTotal stays 0.
    egg->OnBeginContact(addThrown(300, 300, b2Vec2(0, 1), eTagBlast), 0);
    tick(egg);
    auto spiders = all<Spider>();
    ASSERT_EQ(spiders.size(), 2u);
    for (Spider* s : spiders) {
        EXPECT_EQ(s->lifeState, eLifeDead);
        EXPECT_EQ(mask(s), eCategoryWall | eCategoryTrunk);
    }
    EXPECT_EQ(GameData.EnemiesKilled, 2);
    EXPECT_EQ(GameData.Score, 100);
    EXPECT_EQ(level->spidersDestroyedTotal, 0);
    headless().runFor(2.1f);
    for (Spider* s : spiders) {
        tick(s);
        // bodyEntity() also gives null for a null body, so this holds whether the body was
        // unlinked or dropped.
        EXPECT_EQ(bodyEntity(s->body), nullptr);
    }
    // The opened egg is inert: a later blast does nothing.
    egg->OnBeginContact(addThrown(300, 300, b2Vec2(0, 1), eTagBlast), 0);
    tick(egg);
    EXPECT_EQ(all<Spider>().size(), 2u);
}

TEST_F(CreatureTest, FastHatchlingRisesThroughBranchesThenLandsOnThem) {
    addStillSquirrel(3000, 1000);
    Egg* egg = addEgg("spider_egg.png", eEggRed, 300, 300);
    // The second number of each pair plus one is the upward speed: 13 gives 14 m/s here, where 0
    // gave 1 m/s in the approaching squirrel test.
    random.script({5, 13, 5, 13});  // straight up at 14 m/s
    egg->OnContactSquirrel(level->squirrel);
    tick(egg);
    Spider* spider = all<Spider>().front();
    tick(spider);
    // While rising is set the block bit is missing from the mask, so the hatchling passes up
    // through branches.
    EXPECT_EQ(mask(spider) & eCategoryBlock, 0);
    // Slows the hatchling by hand instead of waiting for gravity. The next tick sees the low
    // speed, ends the rise and puts the full mask back, so that it can land.
    spider->body->SetLinearVelocity(b2Vec2(0, 4));
    tick(spider);
    EXPECT_FALSE(spider->rising);
    EXPECT_EQ(mask(spider), eCategorySquirrel | eCategoryBlock | eCategoryAcorn | eCategoryWall | eCategoryTrunk);
}

}  // namespace
}  // namespace entity_test
