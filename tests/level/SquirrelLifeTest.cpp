// The squirrel's damage, death, splat and restart, its shield and its blinking.
#include "engine/Director.h"
#include "engine/Random.h"
#include "tests/level/SquirrelTestSupport.h"

using engine::Vec2;

namespace squirrel_test {
namespace {

// Puts a squirrel into a level with ground and branches, lets it settle, then sets its timer,
// health or contacts by hand and watches what follows. A hit goes through checkAttackTime, which
// takes a health point only when hitTimer is above 3 and then sets it back to 0. Once health is
// used up, a tick handles the death: a splat on the ground, or a fall from the branch that ends in
// one. After that lifeState asks for the restart, and a fresh scene replaces the old one.
class SquirrelLifeTest : public SquirrelTest {};

TEST_F(SquirrelLifeTest, HitsCountOnlyAfterTheGraceTime) {
    GameData.SoundOn = true;
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    // Switched on so that even the hit that costs nothing can be seen to break off the aiming.
    squirrel->aiming = true;
    squirrel->hitTimer = 3;

    // At the start (hit timer 3, not above it) a hit flashes but costs nothing.
    squirrel->checkAttackTime();
    EXPECT_EQ(squirrel->health, 3);
    EXPECT_FALSE(squirrel->aiming);

    // Just above the limit of 3, so this hit counts.
    squirrel->hitTimer = 3.5f;
    squirrel->checkAttackTime();
    EXPECT_EQ(squirrel->health, 2);
    EXPECT_EQ(squirrel->hitTimer, 0);
    EXPECT_EQ(effectsPlayed("Audio/short_scream.wav"), 1u);
    EXPECT_GT(squirrel->numberOfRunningActions(), 0u);

    // A second enemy in the same frame: no point lost.
    squirrel->checkAttackTime();
    EXPECT_EQ(squirrel->health, 2);
    EXPECT_EQ(effectsPlayed("Audio/short_scream.wav"), 1u);

    // The tick keeps it hurt while the grace time runs.
    step();
    // The timer restarted from 0 and is far below 3 after one frame.
    EXPECT_TRUE(squirrel->hurt);
}

TEST_F(SquirrelLifeTest, DeathOnTheGroundSplatsAndRestartsTheLevel) {
    GameData.SoundOn = true;
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    // Read before the death, because the restart must add exactly one to it.
    const int played = storedVar("levels_played");
    engine::Scene* firstScene = level_->parent() ? dynamic_cast<engine::Scene*>(level_->parent()) : nullptr;
    for (int i = 0; i < 3; ++i) {
        // Refilled for each hit, since a counted hit resets it to 0. Health then goes 3, 2, 1, 0;
        // without the refill only the first hit would count.
        squirrel->hitTimer = 4;
        squirrel->checkAttackTime();
    }
    ASSERT_TRUE(squirrel->isDead());
    EXPECT_EQ(effectsPlayed("Audio/short_scream.wav"), 2u);  // the killing hit is silent

    // The splat comes with the tick, not with the killing hit itself.
    step();
    // Turns to 1 when the dead squirrel reaches the ground; the branch test waits for the same
    // value.
    EXPECT_EQ(squirrel->entityFlag, 1);
    EXPECT_EQ(effectsPlayed("Audio/Splatz.mp3"), 1u);
    auto splats = engine::test::findAll(level_.get(), [](engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s && s->textureName().find("splat.png") != std::string::npos;
    });
    ASSERT_EQ(splats.size(), 1u);
    EXPECT_EQ(splats[0]->zOrder(), 999);
    step(10);
    EXPECT_EQ(effectsPlayed("Audio/Splatz.mp3"), 1u);  // only the first ground contact

    // 1.5 s after the splat the life state asks for the restart.
    headless().runFor(1.2f);
    // Ten frames and 1.2 s make about 1.37 s since the splat, still short of 1.5; the next 0.2 s
    // bring it to about 1.57 s.
    EXPECT_EQ(squirrel->lifeState, eLifeAlive);
    headless().runFor(0.2f);
    EXPECT_EQ(squirrel->lifeState, eLifeRestartLevel);

    // The level restarts through a fade into a fresh scene.
    headless().runFor(0.8f);
    auto* running = engine::Director::instance().runningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, firstScene);
    // Everything is looked up again from the running scene, as the old level and its squirrel
    // belong to the scene that was replaced.
    auto* fresh = dynamic_cast<LevelScene*>(running->childByTag(1));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->squirrel, nullptr);
    EXPECT_EQ(fresh->squirrel->health, 3);
    EXPECT_EQ(fresh->squirrel->lifeState, eLifeAlive);
    EXPECT_EQ(storedVar("levels_played"), played + 1);
}

TEST_F(SquirrelLifeTest, DeathOnABranchThrowsItOffToTheGround) {
    GameData.SoundOn = true;
    // High enough to settle on a branch, where the other tests use the ground at y 60.
    Squirrel* squirrel = start(branchLevel(squirrelAt(400, 210)));
    ASSERT_TRUE(settle());
    // With one point left a single hit kills.
    squirrel->health = 1;
    squirrel->hitTimer = 4;
    squirrel->checkAttackTime();
    ASSERT_TRUE(squirrel->isDead());
    step();
    EXPECT_EQ(effectsPlayed("Audio/Punch.mp3"), 1u);
    // With the block bit gone from its mask the body drops through the branch instead of resting
    // on it.
    EXPECT_EQ(squirrel->bodyFixture->GetFilterData().maskBits & eCategoryBlock, 0);
    // A dropped acorn falls off it, costing nothing and never thrown.
    auto acorns = engine::test::findAllOfType<Acorn>(level_.get());
    ASSERT_EQ(acorns.size(), 1u);
    EXPECT_FALSE(acorns[0]->thrown);
    // The mask holds the wall bit and nothing else, so the falling acorn cannot hit an enemy or
    // land on a branch.
    EXPECT_EQ(acorns[0]->body->GetFixtureList()->GetFilterData().maskBits, eCategoryWall);
    // Enemies no longer collide with the dead squirrel.
    EXPECT_EQ(squirrel->bodyFixture->GetFilterData().maskBits & eCategoryEnemy, 0);

    // Ends on landing, or after 240 frames, about four seconds, so that a squirrel that never
    // lands fails the check below instead of hanging the test.
    for (int i = 0; i < 240 && squirrel->entityFlag == 0; ++i) step();
    EXPECT_EQ(squirrel->entityFlag, 1);
    EXPECT_LT(centre().y, 80);
    // Slightly longer than the 1.5 s between splat and restart request.
    headless().runFor(1.6f);
    EXPECT_EQ(squirrel->lifeState, eLifeRestartLevel);
}

TEST_F(SquirrelLifeTest, KillingContactScreamsOnceAndLiftsTheBody) {
    GameData.SoundOn = true;
    GameData.MusicOn = true;
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    level_->paused = true;
    // An egg's hit with one health point left.
    engine::RefPtr<SpriteEX> egg(SpriteEX::create("acorn.png"));
    ASSERT_TRUE(egg);
    egg->setTag(eTagEgg);
    level_->addChild(egg.get());
    addBox(egg.get(), b2_dynamicBody, 10, 10, 0.1f, 0.1f);
    squirrel->health = 1;
    squirrel->hitTimer = 4;
    // Cleared so that the next contact counts as the first one after death.
    squirrel->deathHandled = false;
    const b2Vec2 before = bodyPos();
    squirrel->OnContact(egg.get());
    EXPECT_TRUE(squirrel->isDead());
    EXPECT_TRUE(squirrel->deathHandled);
    // The killing contact raises the body by 0.8 m.
    EXPECT_NEAR(bodyPos().y, before.y + 0.8f, 1e-4f);
    auto* recorder = engine::AudioEngine::instance().recorder();
    ASSERT_NE(recorder, nullptr);
    auto music = recorder->callsOf("playMusic");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().path, "Audio/DumDumDum.mp3");
    EXPECT_TRUE(music.back().loop);
    // Kept for comparison: the second contact finds deathHandled set, so it must neither start the
    // track again nor lift the body once more.
    const size_t tracks = music.size();

    squirrel->OnContact(egg.get());
    EXPECT_NEAR(bodyPos().y, before.y + 0.8f, 1e-4f);
    EXPECT_EQ(recorder->callsOf("playMusic").size(), tracks);
}

TEST_F(SquirrelLifeTest, DeadSquirrelIsPushedAwayFromTheSideWalls) {
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    level_->paused = true;
    // Makes it dead directly, without a hit and the flash and sound that come with one.
    squirrel->health = 0;
    // OnTick is called by hand here, so the frame time has to be supplied as well.
    squirrel->frameDt = kFrame;
    const float right = GameData.LevelWidth / kPtm;
    const struct {
        // Distance to a wall decides: 0.6 m from the right one the speed becomes 0.25 - 1.5 =
        // -1.25, at the left one 1.75, and in the middle it stays 0.25.
        float x;
        float change;
    } cases[] = {{right - 0.6f, -1.5f}, {0.6f, 1.5f}, {right / 2, 0}};
    for (const auto& c : cases) {
        squirrel->body->SetTransform({c.x, 5}, 0);
        // The sideways speed is not zero, which shows that the push is added to it and does not
        // replace it.
        squirrel->body->SetLinearVelocity({0.25f, -3});
        squirrel->OnTick();
        EXPECT_FLOAT_EQ(squirrel->body->GetLinearVelocity().x, 0.25f + c.change) << "at x " << c.x;
        EXPECT_EQ(squirrel->numberOfRunningActions(), 0u);
    }
}

TEST_F(SquirrelLifeTest, ShieldRunsTenSecondsAndOnlyOnceAtATime) {
    GameData.ShieldType = eShieldElectric;
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    // A ring exists before any shield is on; switching one on makes a new ring.
    engine::Sprite* firstRing = squirrel->shieldRing;

    squirrel->TurnOnShield();
    ASSERT_TRUE(squirrel->shieldOn);
    engine::Sprite* ring = squirrel->shieldRing;
    EXPECT_NE(ring, firstRing);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(squirrel->shieldRadius, 48);
    EXPECT_EQ(squirrel->bodyFixture->GetFilterData().maskBits & eCategoryEnemy, 0);

    squirrel->TurnOnShield();
    // The same ring shows that a call during a running shield is ignored.
    EXPECT_EQ(squirrel->shieldRing, ring);

    headless().runFor(9.9f);
    EXPECT_TRUE(squirrel->shieldOn);
    // The ring follows the squirrel.
    EXPECT_NEAR(ring->position().x, centre().x, 0.5f);
    // Brings the total to 10.05 s, just past the end of the shield.
    headless().runFor(0.15f);
    EXPECT_FALSE(squirrel->shieldOn);
    EXPECT_FALSE(ring->isVisible());
    // The end of the shield does not restore the collision mask by itself; the next tick puts the
    // enemy bit back.
    step();
    EXPECT_NE(squirrel->bodyFixture->GetFilterData().maskBits & eCategoryEnemy, 0);

    // A second shield makes a second ring.
    squirrel->TurnOnShield();
    EXPECT_NE(squirrel->shieldRing, ring);
}

TEST_F(SquirrelLifeTest, ShieldWithoutItsRingPictureStillEnds) {
    GameData.ShieldType = eShieldSuperElectric;
    // Removed before the level is built, so the ring cannot be made from it.
    std::filesystem::remove(assets_.root() + "/purple_shield_ring.png");
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_TRUE(settle());
    squirrel->TurnOnShield();
    EXPECT_TRUE(squirrel->shieldOn);
    // The ten seconds must run out even with no ring to show, or the squirrel would stay shielded
    // for good.
    headless().runFor(10.1f);
    EXPECT_FALSE(squirrel->shieldOn);
}

TEST_F(SquirrelLifeTest, OnlyTheFirstSkinBlinks) {
    engine::FakeRandom random(7);
    // Resets the global backend even when an ASSERT returns early. Declared after random, it is
    // destroyed first, so the backend never points to a dead object.
    struct Restore {
        ~Restore() { engine::Random::setBackend(nullptr); }
    } restore;
    engine::Random::setBackend(&random);
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_NE(squirrel, nullptr);
    EXPECT_TRUE(squirrel->eyesEnabled);
    bool shown = false;
    float longestOpen = 0, open = 0;
    // Twelve seconds exceed the longest wait of 7.1 s, so at least one blink must fall within
    // them.
    for (int i = 0; i < 60 * 12; ++i) {
        step();
        if (squirrel->eyes->isVisible()) {
            shown = true;
            // A visible eyes sprite is a blink, so the time since the last one starts again.
            open = 0;
        } else {
            open += kFrame;
            longestOpen = std::max(longestOpen, open);
        }
    }
    EXPECT_TRUE(shown);
    // Time is counted in whole frames, hence the slack of two.
    EXPECT_LE(longestOpen, 7.1f + 2 * kFrame);
}

TEST_F(SquirrelLifeTest, OtherSkinsNeverBlink) {
    // The sheet must exist before start(), as a skin without one gives no squirrel.
    writeSquirrelPictures(assets_, "squirrel3");
    GameData.Database->SetVar("squirrel_name", "squirrel3");
    Squirrel* squirrel = start(branchLevel(squirrelAt(100, 60)));
    ASSERT_NE(squirrel, nullptr);
    // The last character of the skin's name, which also appears in its frame names.
    EXPECT_EQ(squirrel->skinChar, '3');
    EXPECT_FALSE(squirrel->eyesEnabled);
    EXPECT_EQ(squirrel->frameName(), "sqrl3_1.png");
    step(60 * 8);
    EXPECT_FALSE(squirrel->eyes->isVisible());
}

TEST_F(SquirrelLifeTest, MissingSkinSheetGivesNoSquirrel) {
    // No pictures were written for this name, so create() has to return null and not a squirrel
    // without frames.
    GameData.Database->SetVar("squirrel_name", "squirrel9");
    EXPECT_EQ(Squirrel::create(), nullptr);
}

}  // namespace
}  // namespace squirrel_test
