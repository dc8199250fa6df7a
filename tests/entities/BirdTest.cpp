// Birds: the patrol, dives on provocation (nest, golden acorn, hits), the hurt squirrel
// ending dives, knock-back, egg throws and blinking.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/entities/CreatureFixture.h"

namespace entity_test {
namespace {

// Fixture for the bird tests. Most tests build a bird through addSteadyBird, so that random draws
// cannot change its timing, then advance it with tick or ticks and read its fields directly.
// Positions passed to the add helpers are in points while the physics body works in metres, at 32
// points to the metre.
class BirdTest : public CreatureTest {
protected:
    // Blink interval 2.2 s and the shortest patrol period (5000) for the next bird.
    Bird* addSteadyBird(const std::string& image, int x, int y, int nestId = 0) {
        // The script has to be loaded before addBird, because the new bird consumes both draws.
        random.script({0, 0});
        return addBird(image, x, y, nestId);
    }
    float x(Bird* b) { return b->body->GetPosition().x; }
    static bool shows(engine::Sprite* s, const std::string& picture) {
        const std::string t = s->textureName();
        // The length check comes first: the sizes are unsigned, so a picture name longer than the
        // texture name would wrap the start offset and make compare throw.
        return t.size() >= picture.size() && t.compare(t.size() - picture.size(), picture.size(), picture) == 0;
    }
};

TEST_F(BirdTest, PatrolsAtAFixedStepPerFrameAndTurnsAtItsEnds) {
    addStillSquirrel(1500, 100);
    Bird* bird = addSteadyBird("bird_blue.png", 100, 300);
    // 1.75 × 200 / 5000 = 0.07 m, or 2.24 points. The two ticks below use frame times four times
    // apart and must still move the bird by this same amount.
    const float step = 1.75f * 200 / 5000;  // metres per frame, whatever the frame time
    float before = x(bird);
    tick(bird, 1.0f / 30);
    EXPECT_NEAR(x(bird) - before, step, 1e-5);
    before = x(bird);
    tick(bird, 1.0f / 120);
    EXPECT_NEAR(x(bird) - before, step, 1e-5);
    EXPECT_FALSE(bird->isFlipX());

    // The right end is 200 points from home: then it flies back left, flipped.
    random.script({0});
    // Putting the body at the patrol end saves about ninety ticks of flight. The turn and the
    // first step back both happen within the next tick.
    bird->body->SetTransform(b2Vec2(bird->patrolEnd.x / 32, 300.0f / 32), 0);
    before = x(bird);
    tick(bird);
    EXPECT_TRUE(bird->isFlipX());
    EXPECT_NEAR(x(bird) - before, -step, 1e-5);
    // The step depends on the period, so the scripted draw must give 5000 again for the expected
    // −0.07 m to hold.
    EXPECT_EQ(bird->patrolPeriod, 5000);
}

// One row of the nest alarm table: which bird, which nest it belongs to, how near the squirrel is,
// and whether a dive must follow.
struct NestCase {
    const char* image;
    int nestId;      // of the bird; the nest is nest 2
    float distance;  // squirrel to nest, points
    bool dives;
};

class BirdNestAlarm : public BirdTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(BirdNestAlarm, DivesWhenItsNestIsApproached) {
    const NestCase& c = GetParam();
    NestSprite* nest = addNest(600, 300, 2);
    Bird* bird = addSteadyBird(c.image, 300, 500, c.nestId);
    // The distance is measured from the position the nest reports, so the row's value is exact
    // even if the nest does not sit at the coordinates it was given.
    addStillSquirrel(nest->position().x + c.distance, nest->position().y);
    // The nest ticks before the bird, so an alarm it raises can start the dive within the same
    // round.
    tick(nest);
    tick(bird);
    EXPECT_EQ(bird->provoked, c.dives);
    // A chase timer below 8 means a dive is running. A dive starts it at 0, and a bird that is not
    // diving holds a larger value such as 11.
    EXPECT_EQ(bird->chaseTimer < 8, c.dives);
    EXPECT_EQ(effectsPlayed("Audio/Bird_scream.mp3"), c.dives ? 1u : 0u);
}

// The red pair pins the limit between 199 and 200 points. The blue bird reacts at 44 but not at
// 100. The last two rows put the squirrel only 10 points away, yet a bird with no nest or another
// nest stays calm.
INSTANTIATE_TEST_SUITE_P(Kinds, BirdNestAlarm,
                         ::testing::Values(NestCase{"bird_blue.png", 2, 44, true}, NestCase{"bird_blue.png", 2, 100, false},
                                           NestCase{"bird_red.png", 2, 199, true}, NestCase{"bird_red.png", 2, 200, false},
                                           NestCase{"bird_red.png", 0, 10, false}, NestCase{"bird_red.png", 3, 10, false}));

TEST_F(BirdTest, DiveGlaresThenChasesAtOnePointTwoTimesTheStep) {
    addStillSquirrel(100, 100);
    Bird* bird = addSteadyBird("bird_red.png", 400, 300);
    bird->provoked = true;
    tick(bird);
    ASSERT_EQ(bird->chaseTimer, 0);
    EXPECT_EQ(bird->madEyes->opacity(), 255);
    // The first half second it holds still.
    float before = x(bird);
    // Twenty ticks are about a third of a second, still inside the glare. The fifteen after them
    // carry the dive past the half second, so the next tick measures pure chase movement.
    ticks(bird, 20);
    EXPECT_NEAR(x(bird), before, 1e-5);
    ticks(bird, 15);
    before = x(bird);
    const float y0 = bird->body->GetPosition().y;
    tick(bird);
    // 2 × 200 / 5000 × 1.2 = 0.096 m. Each axis moves by this full step: the squirrel is 300
    // points to the left and 200 below, yet x and y change equally.
    const float s = 2.0f * 200 / 5000 * 1.2f;
    EXPECT_NEAR(x(bird) - before, -s, 1e-5);
    EXPECT_NEAR(bird->body->GetPosition().y - y0, -s, 1e-5);
    EXPECT_TRUE(bird->isFlipX());
    EXPECT_TRUE(bird->alert);
}

TEST_F(BirdTest, HurtSquirrelEndsTheDiveAndBlocksNewOnes) {
    Squirrel* squirrel = addStillSquirrel(100, 100);
    Bird* bird = addSteadyBird("bird_red.png", 400, 300);
    bird->provoked = true;
    // Forty ticks take the dive into its chase phase, so the hurt flag has a running dive to end.
    ticks(bird, 40);
    ASSERT_LT(bird->chaseTimer, 8);
    squirrel->hurt = true;
    tick(bird);
    EXPECT_FALSE(bird->provoked);
    EXPECT_EQ(bird->chaseTimer, 11);
    EXPECT_EQ(bird->madEyes->opacity(), 0);
    bird->OnContactAcorn(addThrown(380, 300));  // would provoke a dive
    tick(bird);
    EXPECT_GE(bird->chaseTimer, 8);
}

TEST_F(BirdTest, YellowBirdDivesForTheGoldenAcornOnlyOnceEnemiesAreActive) {
    addStillSquirrel(100, 100);
    Bird* bird = addSteadyBird("bird_yellow.png", 400, 300);
    GameData.GoldenAcornNear = true;
    GameData.EnemiesActive = false;
    tick(bird);
    // The acorn is near but enemies are not active yet, so the flag alone must not start a dive.
    EXPECT_GE(bird->chaseTimer, 8);
    GameData.EnemiesActive = true;
    tick(bird);
    EXPECT_EQ(bird->chaseTimer, 0);

    // The red bird ticks with both flags still set, which shows that the acorn draws the yellow
    // bird and not this one.
    Bird* red = addSteadyBird("bird_red.png", 400, 300);
    tick(red);
    EXPECT_GE(red->chaseTimer, 8);
}

TEST_F(BirdTest, SurvivingAHitFlashesIsKnockedBackThenDives) {
    addStillSquirrel(100, 100);
    Bird* bird = addSteadyBird("bird_red.png", 400, 300);
    bird->OnBeginContact(addThrown(380, 300, b2Vec2(10, 0)), 0);
    EXPECT_EQ(bird->health, 1);
    EXPECT_TRUE(bird->provoked);
    // The contact only marks the bird as provoked. The timer stays at its idle value until the
    // next tick starts the dive.
    EXPECT_EQ(bird->chaseTimer, 11);
    // Knock-back: 0.2 × the acorn's speed, at most 3 pixels a frame.
    float before = x(bird);
    tick(bird);
    // 0.2 × 10 = 2 pixels, below the cap of 3, and 2 / 32 = 0.0625 m.
    EXPECT_NEAR(x(bird) - before, 2.0f / 32, 1e-5);
    EXPECT_EQ(bird->chaseTimer, 0);
    EXPECT_EQ(bird->body->GetType(), b2_staticBody);

    // A blast and a pick-up acorn do nothing to a bird.
    Acorn* blast = addThrown(380, 300, b2Vec2(0, 1), eTagBlast);
    GameData.Weapon = eWeaponBomb;
    // These ticks let the hit timer grow again. Without them the health would stay at 1 just
    // because the hits came too soon, and the checks below would prove nothing.
    ticks(bird, 30);
    bird->OnBeginContact(blast, 0);
    Acorn* pickUp = addThrown(380, 300);
    pickUp->thrown = false;
    bird->OnBeginContact(pickUp, 0);
    EXPECT_EQ(bird->health, 1);
}

TEST_F(BirdTest, AcornKillTumblesFallsThroughAndFadesOnTheGround) {
    addStillSquirrel(100, 100);
    Bird* bird = addSteadyBird("bird_blue.png", 400, 300);
    bird->OnBeginContact(addThrown(380, 300, b2Vec2(10, 0)), 0);
    EXPECT_EQ(bird->health, 0);
    EXPECT_FALSE(bird->madEyes->isVisible());
    // The kill takes two ticks to show: the first makes the body dynamic, the second gives it its
    // velocity and spin.
    tick(bird);  // becomes dynamic
    ASSERT_EQ(bird->body->GetType(), b2_dynamicBody);
    tick(bird);  // thrown with a spin
    EXPECT_NEAR(bird->body->GetLinearVelocity().x, 2.2f, 1e-4);
    // The spin may go either way, so only its size is checked.
    EXPECT_FLOAT_EQ(std::fabs(bird->body->GetAngularVelocity()), 10);
    EXPECT_EQ(mask(bird), eCategoryWall | eCategoryTrunk | 32);
    EXPECT_TRUE(shows(bird->eyes, "bird_dead_eyes.png"));

    // The bird is set down at 44 / 32 + 0.5 = 1.875 m, low enough for the next tick to treat it as
    // landed and start the fade.
    bird->body->SetTransform(b2Vec2(bird->body->GetPosition().x, 44.0f / 32 + 0.5f), 0);
    tick(bird);
    EXPECT_TRUE(bird->fading);
    headless().runFor(1.1f);
    // The fade runs on engine time, but the body is detached and disabled by the bird's own tick,
    // so one more tick is needed after it.
    tick(bird);
    EXPECT_EQ(bodyEntity(bird->body), nullptr);
    EXPECT_FALSE(bird->body->IsEnabled());
}

TEST_F(BirdTest, ShieldKillKeepsHealthTurnsUpsideDownAndFades) {
    // The squirrel stands exactly where the bird is, so the bird is inside the ring from its first
    // tick.
    Squirrel* squirrel = addStillSquirrel(400, 300);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 50;
    Bird* bird = addSteadyBird("bird_red.png", 400, 300);
    tick(bird);
    // The shield kills through the life state and leaves health at 2, so health alone does not
    // tell whether a bird is dead.
    EXPECT_EQ(bird->health, 2);
    EXPECT_EQ(bird->lifeState, eLifeDead);
    EXPECT_EQ(bird->body->GetType(), b2_dynamicBody);
    EXPECT_NEAR(std::fabs(bird->body->GetAngle()), 3.14159f, 1e-4);
    EXPECT_EQ(mask(bird), eCategoryWall | eCategoryTrunk);
    EXPECT_EQ(effectsPlayed("Audio/Bird_death_scream.wav"), 1u);
    headless().runFor(2.1f);
    EXPECT_TRUE(bird->done);
}

TEST_F(BirdTest, PurpleBirdThrowsAnEggEveryThreeSecondsWhileInView) {
    addStillSquirrel(400, 250);
    Bird* bird = addSteadyBird("bird_purple.png", 400, 300);
    // Counted once the squirrel and the bird exist, so each further body is an egg.
    const int bodies = level->world->GetBodyCount();
    tick(bird);
    headless().step(kFrame);
    ASSERT_TRUE(bird->inView);
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 1);
    // With the first tick this makes 171 frames, just short of three seconds. The 20 frames after
    // it cross the limit and allow exactly one more egg.
    for (int i = 0; i < 170; ++i) {
        tick(bird);
        headless().step(kFrame);
    }
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 1);
    for (int i = 0; i < 20; ++i) {
        tick(bird);
        headless().step(kFrame);
    }
    EXPECT_EQ(level->world->GetBodyCount(), bodies + 2);
}

TEST_F(BirdTest, BlinksHalfThenFullThenOpens) {
    addStillSquirrel(1500, 100);
    Bird* bird = addSteadyBird("bird_blue.png", 400, 300);
    ticks(bird, 133);  // past the 2.2 s interval
    ASSERT_TRUE(bird->eyes->isVisible());
    EXPECT_TRUE(shows(bird->eyes, "bird_half_blink.png"));
    // Tick 140 falls in the full blink and tick 150 after its end. The eyes sprite is shown just
    // for the blink and hidden again afterwards.
    ticks(bird, 7);
    EXPECT_TRUE(shows(bird->eyes, "bird_full_blink.png"));
    ticks(bird, 10);
    EXPECT_FALSE(bird->eyes->isVisible());
}

}  // namespace
}  // namespace entity_test
