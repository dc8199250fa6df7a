// The creature base: damage rule, sounds, shield zapping, the off-screen arrow, egg throws
// and the boost sparkle.
#include <functional>

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "entities/Acorn.h"
#include "entities/Character.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "tests/entities/EntityTestWorld.h"
#include "tests/entities/LevelFixture.h"

namespace entity_test {
namespace {

using engine::AudioEngine;

// The smallest creature that can exercise the base class: it logs the damage it receives and lets
// a test run code inside a contact callback. The shared behaviour under test stays that of
// Character.
class Creature : public Character {
public:
    static Creature* create(int tag = eTagBird, const std::string& picture = "box.png") {
        auto* c = new Creature();
        // A failed load deletes the object here, since it has not been handed to the autorelease
        // pool yet. On success the caller must add it to a parent to keep it alive.
        if (!c->initWithFile(picture)) {
            delete c;
            return nullptr;
        }
        c->setTag(tag);
        // Shield reach and arrow placement both use the size, so it has to be set before the
        // creature ticks.
        c->size = c->textureRect().size;
        c->autorelease();
        return c;
    }
    void OnDamage(int amount) override {
        // Only the log and the life state change. Health is left alone, which is why a creature in
        // the shield can go on logging damage tick after tick.
        damage.push_back(amount);
        lifeState = eLifeDead;
    }
    void OnBeginContact(SpriteEX* other, int code) override {
        Character::OnBeginContact(other, code);
        // The hook runs after the base handling and, when Box2D reports the contact, while the
        // world is still stepping.
        if (onBegin) onBegin();
    }
    std::vector<int> damage;
    std::function<void()> onBegin;
};

class CharacterTest : public LevelTest {
protected:
    Creature* addCreature(int tag = eTagBird) {
        Creature* c = Creature::create(tag);
        level->addChild(c, 10);
        return c;
    }
    size_t effectsPlayed(const std::string& file) {
        size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of plays of this one file.
        for (const auto& call : AudioEngine::instance().recorder()->callsOf("playEffect")) n += call.path == file;
        return n;
    }
};

// ---- damage rule ----

struct HitCase {
    int health;
    float hitTimer;
    int damage;
    int healthAfter;
    bool counted;  // the hit counts: timer reset, hurt sound
    bool flashes;
    bool grey;
};

class CheckAttackTime : public CharacterTest, public ::testing::WithParamInterface<HitCase> {};

// Each row makes a single hit on a fresh creature. A hit that is ignored must leave health and hit
// timer untouched and play no sound.
TEST_P(CheckAttackTime, Table) {
    const HitCase& c = GetParam();
    Creature* bird = addCreature();
    bird->hurtSound = "Audio/hurt.wav";
    bird->health = c.health;
    bird->hitTimer = c.hitTimer;
    bird->checkAttackTime(c.damage);
    EXPECT_EQ(bird->health, c.healthAfter);
    EXPECT_FLOAT_EQ(bird->hitTimer, c.counted ? 0 : c.hitTimer);
    EXPECT_EQ(effectsPlayed("Audio/hurt.wav"), c.counted ? 1u : 0u);
    EXPECT_EQ(bird->numberOfRunningActions() > 0, c.flashes);
    EXPECT_EQ(bird->color() == engine::Color3B(50, 50, 50), c.grey);
}

// Health stops at 0: 3 − 4 gives 0, not −1. The flash needs health left over, while grey comes
// with the damage of 4 whether or not the creature survives. The last two rows are ignored hits:
// one on a creature already at 0, one with a hit timer of 0.
INSTANTIATE_TEST_SUITE_P(Hits, CheckAttackTime,
                         ::testing::Values(HitCase{1, 0.5f, 1, 0, true, false, false},
                                           HitCase{3, 0.5f, 1, 2, true, true, false},
                                           HitCase{3, 0.5f, 4, 0, true, false, true},
                                           HitCase{5, 0.5f, 4, 1, true, true, true},
                                           HitCase{0, 5.0f, 1, 0, false, false, false},
                                           HitCase{3, 0.0f, 1, 3, false, false, false}));

TEST_F(CharacterTest, HurtSoundAtPitchOneAndAHalfAndTheEffectsVolume) {
    Creature* bird = addCreature();
    bird->hurtSound = "Audio/hurt.wav";
    bird->health = 2;
    bird->checkAttackTime(1);
    auto calls = AudioEngine::instance().recorder()->callsOf("playEffect");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(calls[0].pan, 0);
}

TEST_F(CharacterTest, SilentWhenSoundIsOff) {
    GameData.SoundOn = false;
    Creature* bird = addCreature();
    bird->hurtSound = "Audio/hurt.wav";
    bird->health = 2;
    bird->checkAttackTime(1);
    // Muting affects the sound alone; the damage still lands.
    EXPECT_EQ(bird->health, 1);
    EXPECT_TRUE(AudioEngine::instance().recorder()->callsOf("playEffect").empty());
}

TEST_F(CharacterTest, SecondHitInTheSameFrameDoesNothing) {
    Creature* bird = addCreature();
    bird->health = 3;
    bird->checkAttackTime(1);
    // The first hit sets the timer to 0, and a timer of 0 rejects the second.
    bird->checkAttackTime(1);
    EXPECT_EQ(bird->health, 2);
    // The next frame's tick lets a new hit count.
    bird->frameDt = kFrame;
    // One tick adds frameDt to the timer, and any hit after that counts again. The frame time is
    // set by hand because the test calls OnTick directly.
    bird->OnTick();
    bird->checkAttackTime(1);
    EXPECT_EQ(bird->health, 1);
}

TEST_F(CharacterTest, KilledWhileStaticFallsFromTheNextTick) {
    Creature* bird = addCreature();
    addBox(bird, b2_staticBody, 5, 5, 0.5f, 0.5f);
    bird->health = 1;
    bird->checkAttackTime(1);
    EXPECT_TRUE(bird->isDead());
    EXPECT_TRUE(bird->becomeDynamic);
    // Box2D forbids changing a body's type while the world is stepping, and hits can arrive from
    // contact callbacks. The kill therefore only sets becomeDynamic, and OnTick makes the change
    // later.
    EXPECT_EQ(bird->body->GetType(), b2_staticBody);
    bird->OnTick();
    EXPECT_FALSE(bird->becomeDynamic);
    EXPECT_EQ(bird->body->GetType(), b2_dynamicBody);
}

TEST_F(CharacterTest, HitTimerGrowsOnlyBelowEleven) {
    Creature* bird = addCreature();
    bird->frameDt = 0.5f;
    bird->hitTimer = 10.8f;
    bird->OnTick();
    // The limit is tested before adding, so the timer may overshoot by up to a frame: 10.8 is
    // below 11 and becomes 11.3, which then stays.
    EXPECT_FLOAT_EQ(bird->hitTimer, 11.3f);
    bird->OnTick();
    EXPECT_FLOAT_EQ(bird->hitTimer, 11.3f);
}

// ---- one running sound ----

TEST_F(CharacterTest, PlaySoundOncePerDuration) {
    Creature* bird = addCreature();
    bird->playSound("Audio/tweet.wav", 1.4f, 0.5f, 1.0f);
    int first = bird->soundId;
    EXPECT_GE(first, 1);
    // The sound is still marked as running, so this call is dropped without reaching the audio
    // engine.
    bird->playSound("Audio/tweet.wav", 1.4f, 0.5f, 1.0f);
    EXPECT_EQ(effectsPlayed("Audio/tweet.wav"), 1u);
    auto calls = AudioEngine::instance().recorder()->callsOf("playEffect");
    // The requested volume is multiplied by the effects volume: 0.5 × 0.8 = 0.4.
    EXPECT_FLOAT_EQ(calls[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(calls[0].pitch, 1.4f);

    // The last argument is the duration, 1 s. Just past it soundId returns to −1, which is what
    // lets the next call play.
    headless().runFor(1.05f);
    EXPECT_EQ(bird->soundId, -1);
    bird->playSound("Audio/tweet.wav", 1.4f, 0.5f, 1.0f);
    EXPECT_EQ(effectsPlayed("Audio/tweet.wav"), 2u);
    EXPECT_NE(bird->soundId, first);
}

TEST_F(CharacterTest, PlaySoundWithSoundOffDoesNothing) {
    GameData.SoundOn = false;
    Creature* bird = addCreature();
    bird->playSound("Audio/tweet.wav", 1, 1, 1);
    EXPECT_EQ(bird->soundId, -1);
    // No action may be left behind either, as there is no sound whose end has to be awaited.
    EXPECT_EQ(bird->numberOfRunningActions(), 0u);
}

// ---- shield ----

struct ZapCase {
    int shieldType;
    const char* picture;
};

class ShieldZap : public CharacterTest, public ::testing::WithParamInterface<ZapCase> {};

TEST_P(ShieldZap, OneZapThenDamageEveryFrameInsideTheRing) {
    GameData.ShieldType = GetParam().shieldType;
    Squirrel* squirrel = addSquirrel(200, 200);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 40;
    Creature* bird = addCreature();
    bird->health = 2;
    bird->setPosition(230, 200);  // 30 px away, inside 40 + 8
    for (int i = 0; i < 3; ++i) bird->OnTick();
    // Damage repeats on each tick inside the ring, but the picture is added once. Without that
    // limit a creature in the shield would pile up a sprite per frame.
    EXPECT_EQ(bird->damage, (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(countPictures(GetParam().picture), 1u);
}

// Only the acorn shield uses the pop picture; type 0 shows the same zap as the electric ones.
INSTANTIATE_TEST_SUITE_P(Kinds, ShieldZap,
                         ::testing::Values(ZapCase{eShieldElectric, "zap.png"}, ZapCase{eShieldAcorn, "pop.png"},
                                           ZapCase{eShieldSuperElectric, "zap.png"}, ZapCase{0, "zap.png"}));

TEST_F(CharacterTest, ShieldSparesTheSquirrelBeesTheDeadAndTheFar) {
    Squirrel* squirrel = addSquirrel(200, 200);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 40;
    Creature* bee = addCreature(eTagBee);
    bee->health = 1;
    bee->setPosition(200, 200);
    // Unlike the others, this creature is given no health, and that is what marks it as dead to
    // the shield.
    Creature* dead = addCreature();
    dead->setPosition(200, 200);
    Creature* far = addCreature();
    far->health = 1;
    far->setPosition(249, 200);  // 49 px: outside 40 + 8
    for (Creature* c : {bee, dead, far}) c->OnTick();
    EXPECT_TRUE(bee->damage.empty());
    EXPECT_TRUE(dead->damage.empty());
    EXPECT_TRUE(far->damage.empty());
    squirrel->shieldOn = false;
    // The far creature now sits at the very centre of the ring, so the switched-off shield is the
    // only thing that spares it.
    far->setPosition(200, 200);
    far->OnTick();
    EXPECT_TRUE(far->damage.empty());
}

TEST_F(CharacterTest, ZapSpriteFadesAndGoes) {
    Squirrel* squirrel = addSquirrel(200, 200);
    squirrel->shieldOn = true;
    squirrel->shieldRadius = 40;
    Creature* bird = addCreature();
    bird->health = 1;
    bird->setPosition(200, 210);
    bird->OnTick();
    ASSERT_EQ(countPictures("zap.png"), 1u);
    // The sprite must remove itself once faded; nothing in the test takes it away.
    headless().runFor(0.7f);
    EXPECT_EQ(countPictures("zap.png"), 0u);
}

// ---- the off-screen arrow ----

struct ArrowCase {
    float dy;  // squirrel y - enemy y - half the enemy height, px
    bool alert;
    uint8_t opacity;
    bool inView;
    engine::Color3B color;
    float scaleX;
    bool pointsDown = false;  // the picture points up; turned over for an enemy below
};

class TrackEnemy : public CharacterTest, public ::testing::WithParamInterface<ArrowCase> {};

// Window 480 × 320 at layer scale 1: H = 320, halfH = 160.
TEST_P(TrackEnemy, Table) {
    const ArrowCase& c = GetParam();
    GameData.LevelHeight = 4000;
    Creature* bird = addCreature();
    bird->meter = engine::Sprite::create("arrow.png");
    level->addChild(bird->meter, 98);
    bird->alert = c.alert;
    const float sy = 1000;
    bird->setPosition(300, sy - c.dy - bird->size.height / 2);
    bird->trackEnemy(b2Vec2(10, sy / 32));
    EXPECT_EQ(bird->meter->opacity(), c.opacity);
    EXPECT_EQ(bird->inView, c.inView);
    EXPECT_FLOAT_EQ(bird->meter->scaleY(), 1.5f);
    if (c.opacity) {
        EXPECT_EQ(bird->meter->color(), c.color);
        EXPECT_NEAR(bird->meter->scaleX(), c.scaleX, 1e-5);
        EXPECT_FLOAT_EQ(bird->meter->position().x, 300);
        EXPECT_EQ(bird->meter->isFlipY(), c.pointsDown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TrackEnemy,
    ::testing::Values(
        // below: 2 × halfH, far colour, scale 160 / 320 × 1.5
        ArrowCase{320, false, 180, false, {230, 240, 0}, 0.75f, true},
        // below and near: 1.5 × halfH, near colour, scale capped at 1
        ArrowCase{240, false, 180, false, {240, 150, 0}, 1.0f, true},
        ArrowCase{320, true, 180, false, {204, 0, 27}, 0.75f, true},
        // 4 × halfH below: too far for an arrow
        ArrowCase{640, false, 0, false, {}, 0},
        // within half a screen: no arrow, in view
        ArrowCase{100, false, 0, true, {}, 0}, ArrowCase{-100, false, 0, true, {}, 0},
        // above: halfH + 16 < -dy < 3.5 halfH + 16
        ArrowCase{-400, false, 180, false, {230, 240, 0}, 0.6f}));

TEST_F(CharacterTest, ArrowTurnsToPointAtTheEnemyAboveOrBelow) {
    GameData.LevelHeight = 4000;
    Creature* bird = addCreature();
    bird->meter = engine::Sprite::create("arrow.png");
    level->addChild(bird->meter, 98);
    const float sy = 1000;
    for (const float dy : {320.0f, -400.0f, 320.0f}) {
        bird->setPosition(300, sy - dy - bird->size.height / 2);
        bird->trackEnemy(b2Vec2(10, sy / 32));
        EXPECT_EQ(bird->meter->isFlipY(), dy > 0) << "enemy " << dy << " px below";
    }
}

TEST_F(CharacterTest, ArrowBelowSitsAtTheBottomEdgeClampedToTheLevel) {
    Creature* bird = addCreature();
    bird->meter = engine::Sprite::create("arrow.png");
    level->addChild(bird->meter, 98);
    bird->setPosition(300, 1000 - 320 - 8);
    GameData.LevelHeight = 4000;
    bird->trackEnemy(b2Vec2(10, 1000.0f / 32));
    // The screen is centred on the squirrel here, so its bottom edge is 160 below 1000 and the
    // arrow sits one pixel inside it, at 841.
    EXPECT_FLOAT_EQ(bird->meter->position().y, 1000 - (160 - 1));
    GameData.LevelHeight = 1000;
    bird->trackEnemy(b2Vec2(10, 1000.0f / 32));
    // At the top of the level the view stops scrolling and its bottom edge is 1000 − 320 = 680.
    // Without the clamp the arrow would float at 841, well inside the screen.
    EXPECT_FLOAT_EQ(bird->meter->position().y, 1000 - 320 + 1);
}

// ---- egg throw ----

TEST_F(CharacterTest, ThrowEggLeavesForwardOrBackByTheFlip) {
    engine::FakeRandom random;
    engine::Random::setBackend(&random);
    // Each throw takes one draw for its spin.
    random.script({0, 5});
    for (bool flipped : {false, true}) {
        Creature* bird = addCreature();
        addBox(bird, b2_dynamicBody, 4, 6, 0.5f, 0.5f);
        bird->setFlipX(flipped);
        bird->throwEgg("egg.png", eTagEgg);
        Acorn* egg = lastChildOfType<Acorn>();
        ASSERT_NE(egg, nullptr);
        EXPECT_TRUE(egg->thrown);
        EXPECT_EQ(egg->tag(), eTagEgg);
        EXPECT_EQ(egg->zOrder(), 98);
        ASSERT_NE(egg->body, nullptr);
        EXPECT_EQ(bodyEntity(egg->body), egg);
        EXPECT_EQ(egg->GetLinearVelocity(), flipped ? b2Vec2(-4, 9) : b2Vec2(4, 9));
        // The spin is the draw minus 4: 0 gives −4 and 5 gives 1. The flip decides only the sign
        // of the horizontal speed.
        EXPECT_FLOAT_EQ(egg->GetAngularVelocity(), flipped ? 1 : -4);
        EXPECT_EQ(egg->GetPosition(), b2Vec2(4, 6));
        EXPECT_TRUE(egg->body->IsBullet());
        // Box2D's SetFixedRotation zeroes the angular velocity, so calling it after the spin is
        // set would lose the spin checked above.
        EXPECT_TRUE(egg->body->IsFixedRotation());
        b2Fixture* f = egg->GetFixtureList();
        EXPECT_EQ(f->GetFilterData().categoryBits, eCategoryAcorn);
        EXPECT_EQ(f->GetFilterData().maskBits, 18);
        // 0.55 of the 16 pixel picture, in metres: 0.55 × 16 / 32 = 0.275.
        EXPECT_NEAR(f->GetShape()->m_radius, 0.55f * 16 / 32, 1e-6);
        // Drawn where it starts, before the level's next body walk.
        EXPECT_FLOAT_EQ(egg->position().x, 128);
        EXPECT_FLOAT_EQ(egg->position().y, 192);
        // Removed so that the second pass cannot find this egg and pass its null check with it.
        egg->removeFromParent();
    }
    // The fake is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    engine::Random::setBackend(nullptr);
}

TEST_F(CharacterTest, ThrowEggWithAMissingPictureThrowsNothing) {
    Creature* bird = addCreature();
    addBox(bird, b2_dynamicBody, 4, 6, 0.5f, 0.5f);
    int bodies = level->world->GetBodyCount();
    size_t children = level->childrenCount();
    bird->throwEgg("no egg.png", eTagEgg);
    // Neither a body nor a child may remain, otherwise the world would hold an egg that nobody
    // draws.
    EXPECT_EQ(level->world->GetBodyCount(), bodies);
    EXPECT_EQ(level->childrenCount(), children);
}

TEST_F(CharacterTest, ThrowEggDuringTheWorldStepIsLoggedAndSkipped) {
    Creature* bird = addCreature();
    addBox(bird, b2_dynamicBody, 4, 1.2f, 0.5f, 0.5f);
    addBox(nullptr, b2_staticBody, 4, 0, 5, 0.5f);
    int bodies = 0;
    // Runs from the contact callback, where Box2D has the world locked and cannot create bodies.
    // The count taken just before the throw also tells the loop below that the contact happened.
    bird->onBegin = [&] {
        bodies = level->world->GetBodyCount();
        bird->throwEgg("egg.png", eTagEgg);
    };
    engine::test::LogLines log;
    // The creature needs some steps to fall onto the floor box. The loop stops at the first
    // contact, and the limit of 30 keeps a missed contact from looping forever.
    for (int i = 0; i < 30 && !bodies; ++i) stepWorld();
    ASSERT_GT(bodies, 0);
    EXPECT_TRUE(log.contains("throwEgg skipped"));
    EXPECT_EQ(level->world->GetBodyCount(), bodies);
    EXPECT_EQ(lastChildOfType<Acorn>(), nullptr);
}

TEST_F(CharacterTest, DoneThrowingAllowsTheNextThrow) {
    Creature* bird = addCreature();
    bird->doneThrowing();
    EXPECT_TRUE(bird->canThrow);
}

// ---- boost ----

TEST_F(CharacterTest, BoostSparkleBelowThePoint) {
    GameData.Scale = 2;
    Squirrel* squirrel = addSquirrel(100, 100);
    squirrel->boost(engine::Vec2(100, 100));
    auto* sparkle = lastChildOfType<engine::ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->totalParticles(), 30);
    EXPECT_FLOAT_EQ(sparkle->startSize(), 32);
    EXPECT_EQ(sparkle->gravity(), engine::Vec2(0, -450));
    EXPECT_FLOAT_EQ(sparkle->speed(), 50);
    EXPECT_FLOAT_EQ(sparkle->duration(), 0.2f);
    EXPECT_TRUE(sparkle->isAutoRemoveOnFinish());
    EXPECT_EQ(sparkle->positionType(), engine::ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(sparkle->position(), engine::Vec2(100, 80));
    EXPECT_EQ(sparkle->zOrder(), squirrel->zOrder() + 1);
    // Emission lasts only 0.2 s, but the system stays until its last particles have died. Three
    // seconds covers both, after which it must have removed itself.
    headless().runFor(3);
    EXPECT_EQ(lastChildOfType<engine::ParticleSystem>(), nullptr);
}

}  // namespace
}  // namespace entity_test
