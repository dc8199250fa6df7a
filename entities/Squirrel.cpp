#include "entities/Squirrel.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RefUtil.h"
#include "engine/SpriteFrameCache.h"
#include "engine/String.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/GameRules.h"
#include "entities/NestSprite.h"
#include "entities/SquirrelSupport.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// The squirrel's body and life: making it, its contacts, its tick, eyes and shield. Aiming and
// throwing are in SquirrelAim.cpp, jumping and walking in SquirrelMotion.cpp.

using namespace squirrel_support;

namespace {

constexpr float kMetre = static_cast<float>(kPointsPerMetre);
constexpr uint16_t kStartMask = eCategoryEnemy | eCategoryBlock | eCategoryAcorn | eCategoryWall;

// Picks the wait before the next blink in tenths of a second: a draw of 28 gives (28 + 22) / 10 =
// 5 seconds, and the shortest wait is 2.2.
float newBlinkInterval() { return static_cast<float>(engine::Random::below(50) + 22) / 10.0f; }
engine::Action* animationAction(const std::vector<std::string>& frames, float delay, bool forever,
                                int tag) {
    engine::Animation* animation = engine::Animation::createWithFrameNames(frames, delay);
    if (!animation) return nullptr;
    engine::ActionInterval* play = engine::PlayAnimation::create(animation);
    if (!play) return nullptr;
    engine::Action* action = forever ? static_cast<engine::Action*>(engine::RepeatForever::create(play))
                                     : static_cast<engine::Action*>(play);
    // The tag is how stopIfRunning later finds this action on the sprite, so each kept animation
    // needs its own.
    if (action) action->setTag(tag);
    return action;
}

}  // namespace

Squirrel* Squirrel::create() {
    std::string skin = "squirrel1";
    if (GameData.Database) skin = GameData.Database->GetVar("squirrel_name", "squirrel1");
    if (skin.empty()) skin = "squirrel1";
    engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(skin + ".plist"));

    return engine::createVia<Squirrel>([&](Squirrel* squirrel) {
        squirrel->skinChar = skin.back();
        if (squirrel->initWithFrameName(squirrel->skinFrame(1))) return true;
        engine::log("Squirrel: skin %s has no standing frame", skin.c_str());
        return false;
    });
}

Squirrel::Squirrel() {
    health = 3;
    // Exactly 3 means not hurt, since OnTick tests for less than 3, yet it is not enough to lose
    // health, since checkAttackTime asks for more than 3.
    hitTimer = 3;
    hurtSound = "Audio/short_scream.wav";
    soundId = -1;
    entityFlag = 0;
    blinkInterval = newBlinkInterval();
}

Squirrel::~Squirrel() = default;

std::string Squirrel::skinFrame(int n) const { return string_format("sqrl%c_%d.png", skinChar, n); }

// The cast is unchecked, so the squirrel may only be added to a LevelScene. It yields null while
// there is no parent.
LevelScene* Squirrel::level() const { return static_cast<LevelScene*>(parent()); }

void Squirrel::initSquirrel(int x, int y) {
    LevelScene* layer = level();
    if (!layer || !layer->world) {
        engine::log("Squirrel: not on a level with a world; no body made");
        return;
    }
    const float S = GameData.Scale;
    const float ptm = GameData.PtmRatio;

    setFlipX(true);
    setTag(eTagSquirrel);
    setAnchorPoint({0.55f, 0.24f});

    eyesEnabled = skinChar == '1';
    auto& textures = engine::TextureCache::instance();
    for (const char* picture : {"eyes_half_blink.png", "eyes_full_blink.png", "eyes_dead.png"})
        textures.add(GameData.getResourcePath(picture));
    eyes = pictureSprite("eyes_half_blink.png");
    if (eyes) {
        eyes->setAnchorPoint({0, 0.5f});
        eyes->setVisible(false);
        addChild(eyes);
    } else {
        eyesEnabled = false;
    }

    const engine::Size picture = textureRect().size;
    BoxBodyPlan plan;
    plan.type = b2_dynamicBody;
    plan.allowSleep = false;
    plan.fixedRotation = true;
    plan.bullet = true;
    plan.position = b2Vec2(x / kMetre, y / kMetre);
    plan.halfWidth = static_cast<float>(game_rules::kBodyHalfWidthFactor) * picture.width / ptm;
    plan.halfHeight = static_cast<float>(game_rules::kBodyHalfHeightFactor) * picture.height / ptm;
    plan.density = 3;
    plan.friction = 1;
    plan.category = eCategorySquirrel;
    plan.mask = kStartMask;
    if (!makeBoxBody(layer->world, this, plan)) return;
    bodyFixture = body->GetFixtureList();

    aimRing = pictureSprite("target_ring.png");
    aimRingRed = pictureSprite("target_ring_red.png");
    for (engine::Sprite*& arrow : aimArrows) arrow = pictureSprite("target_arrow.png");
    shieldRing = pictureSprite("shield_ring.png");

    const float wr = ringWidth();
    if (aimRing && aimRing->contentSize().height > 0)
        aimRing->setAnchorPoint({0.5f, 0.5f + (1 - wr / aimRing->contentSize().height) / 2});
    if (aimRingRed && aimRingRed->contentSize().height > 0)
        aimRingRed->setAnchorPoint({0.5f, 0.5f + (1 - wr / aimRingRed->contentSize().height) / 2});
    // Each arrow stands further out along the aim line than the one before.
    const bool small = GameData.ResourceFolder && std::string(GameData.ResourceFolder->c_str()) == "IPhone/";
    const float reach[2][4] = {{0.45f, 0.5f, 0.55f, 0.6f}, {0.42f, 0.47f, 0.52f, 0.57f}};
    const float arrowScale[4] = {0.7f, 0.8f, 0.9f, 1.0f};
    const float h1 = aimArrows[0] ? 0.7f * aimArrows[0]->contentSize().height : 0;
    for (int i = 0; i < 4; ++i) {
        if (!aimArrows[i]) continue;
        aimArrows[i]->setScale(arrowScale[i]);
        aimArrows[i]->setAnchorPoint({0.5f, h1 * reach[small ? 1 : 0][i] / S});
    }
    if (shieldRing) {
        shieldRadius = shieldRing->boundingBox().size.width / 2;
        shieldRing->setVisible(false);
    }
    for (engine::Sprite* sprite : {aimArrows[0], aimArrows[1], aimArrows[2], aimArrows[3], aimRingRed,
                                   aimRing, shieldRing}) {
        if (!sprite) continue;
        if (sprite != shieldRing) sprite->setOpacity(0);
        layer->addChild(sprite, 99);
    }

    landAction = animationAction({skinFrame(5), skinFrame(1)}, 0.08f, false, eActionLand);
    walkAction = animationAction({skinFrame(1), skinFrame(4)}, 0.1f, true, eActionWalk);
    jumpAction = animationAction({skinFrame(1), skinFrame(2), skinFrame(3), skinFrame(4)}, 0.04f, false,
                                 eActionJump);
}

float Squirrel::ringWidth() const { return aimRing ? aimRing->contentSize().width : 0; }

float Squirrel::aimFactor() const {
    return static_cast<float>(timeSinceThrow < static_cast<float>(game_rules::kAimAfterThrowSeconds)
                                  ? game_rules::kAimFactorAfterThrow
                                  : game_rules::kAimFactor);
}

// Compares the object found under the tag with the one given, so a different action carrying the
// same tag keeps running.
void Squirrel::stopIfRunning(engine::Action* action) {
    if (action && actionByTag(action->tag()) == action) stopAction(action);
}

// Stops the action first because the same object must not be added to the sprite while it is still
// running.
void Squirrel::restart(engine::Action* action) {
    if (!action) return;
    stopIfRunning(action);
    runAction(action);
}

void Squirrel::showStandingFrame() {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().frame(skinFrame(1)))
        showFrame(frame);
}

void Squirrel::applyFilter(const b2Filter& filter) {
    if (bodyFixture) bodyFixture->SetFilterData(filter);
}

// ---------------------------------------------------------------- contacts

bool Squirrel::OnPreContact(SpriteEX* other) {
    if (!other || !body || !other->body) return true;
    const int tag = other->tag();
    if (tag == eTagKey || tag == eTagAcorn) return false;
    if (!walking && isBlock(other)) {
        // A squirrel whose centre is below the block's is coming from underneath, so the branch is
        // marked passable. The mark stays until OnEndContact counts the last block out, which lets
        // it rise all the way through.
        if (body->GetPosition().y < other->body->GetPosition().y ||
            (blockContactCount == 0 && body->GetLinearVelocity().y > 0.1f))
            passThroughBlocks = true;
    }
    if (tag == eTagBee || tag == eTagBeehive || tag == eTagBird || tag == eTagSpider || tag == eTagEgg) {
        if (tag == eTagBee && !isDead() && !hurt) {
            checkAttackTime();
            // Box2D may vote twice in one step; the grace time must already hold for the second.
            if (hitTimer == 0) hurt = true;
        }
        return false;
    }
    if (tag == eTagNest) {
        // A nest's eggs give full health, once per nest.
        auto* nest = dynamic_cast<NestSprite*>(other);
        if (nest && !isDead() && !nest->eggsTaken && nest->takeEggs()) health = 3;
        return false;
    }
    // Only the branch recorded in branchIndex is passable; blocks of other branches stay solid
    // even while passThroughBlocks is set.
    if (!walking && passThroughBlocks && branchIndex == other->branchIndex && isBlock(other)) return false;
    return true;
}

// Blocks are handled first and even for a dead squirrel, since its bounce off a branch happens
// there. Enemy touches count only while it is alive and not hurt, and the death step comes last so
// that a hit which has just taken the final health is handled in the same call.
void Squirrel::OnContact(SpriteEX* other) {
    if (!other || !body) return;
    const int tag = other->tag();
    if (isBlock(other)) OnContactBlock(other);
    if (!isDead() && !hurt) {
        if (tag == eTagBird)
            OnContactBird(other);
        else if (tag == eTagSpider)
            OnContactSpider(other);
        else if (tag == eTagBeehive)
            OnContactHive(other);
        else if (tag == eTagEgg)
            OnContactDamage(other);
    }
    if (isDead() && !deathHandled) {
        playSound("Audio/long_scream.mp3", 1.4f, 0.6f, 3.04f);
        if (GameData.SoundOn) {
            auto& audio = engine::AudioEngine::instance();
            audio.stopMusic();
            audio.playMusic("Audio/DumDumDum.mp3", true);
        }
        // Makes the scream, the music change and the lift of 0.8 metres happen once, although a
        // dead squirrel goes on making contacts.
        deathHandled = true;
        const b2Vec2 p = body->GetPosition();
        // SetTransform expects degrees and GetAngle gives radians, hence the factor.
        SetTransform(p.x, p.y + 0.8f, body->GetAngle() * kRadiansToDegrees);
    }
}

void Squirrel::OnContactBlock(SpriteEX* block) {
    if (!block->body) return;
    const b2Vec2 p = body->GetPosition();
    const b2Vec2 blockPos = block->body->GetPosition();
    // With no block contact counted and no walk under way, a squirrel that is below the block or
    // still rising has not landed on it, so the touch is ignored.
    if (blockContactCount == 0 && !walking) {
        if (p.y < blockPos.y || body->GetLinearVelocity().y > 0) return;
    }
    // Set before the pass-through return, because OnPreContact compares this index to decide which
    // branch lets the squirrel through.
    branchIndex = block->branchIndex;
    if (passThroughBlocks) return;

    if (isDead()) {
        playEntityEffect("Audio/Punch.mp3", 1);
        dropAcorn();
        flashSprite(1, 0.1f);
        // A dead squirrel bounces off and then falls through: the block bit is removed below, and
        // OnTick restores it only 2.5 metres further down and at a fall speed above 1.5. It can
        // therefore hit a lower branch and bounce again.
        blockReenableY = p.y - 2.5f;
        const b2Vec2 v = body->GetLinearVelocity();
        // Reverses and doubles the sideways speed: with a WidthScale of 1, a speed of 1.5 to the
        // right becomes 3 to the left.
        SetLinearVelocity(-2 * GameData.WidthScale * v.x, 2.5f);
        // Rotation must be released before the spin is set, since a body with fixed rotation does
        // not turn.
        SetFixedRotation(false);
        SetAngularVelocity(body->GetAngularVelocity() < 0 ? 5.0f : -5.0f);
        removeMaskBits(body, eCategoryBlock);
    }

    // The walk target is a screen x, so the branch end is taken to the screen as well;
    // otherwise the limit misses whenever the view has scrolled.
    const auto* picture = dynamic_cast<const engine::Sprite*>(block);
    const float layerX = level() ? level()->position().x : 0;
    const int limit = static_cast<int>(block->position().x) +
                      static_cast<int>(picture ? picture->textureRect().size.width : 0) +
                      static_cast<int>(layerX);
    // A left block limits the target from above and a right block from below. With a limit of 300,
    // a target of 340 on a left block becomes 300, while 250 is kept.
    if (block->tag() == eTagLeftBlock && walkTargetX > limit) walkTargetX = static_cast<float>(limit);
    if (block->tag() == eTagRightBlock && walkTargetX < limit) walkTargetX = static_cast<float>(limit);

    standingNow = true;

    const b2Vec2 now = body->GetPosition();
    // More than 0.4 metres past the block's centre and facing back towards it, the squirrel is
    // thrown up and inwards onto the branch instead of slipping off its end.
    if (!isFlipX() && now.x > blockPos.x + 0.4f && block->tag() == eTagLeftBlock) {
        SetLinearVelocity(-4, 7);
    } else if (isFlipX() && now.x < blockPos.x - 0.4f && block->tag() == eTagRightBlock) {
        SetLinearVelocity(4, 7);
    } else {
        return;
    }
    // Makes the next OnTick skip its landing step, which would otherwise set this hop's velocity
    // to zero.
    hopTicks = 1;
    restart(jumpAction.get());
}

// A bird stops the squirrel in mid-air instead of knocking it away. Removing the enemy bit keeps
// further enemy touches off until OnTick restores it.
void Squirrel::OnContactBird(SpriteEX* bird) {
    if (auto* creature = dynamic_cast<Character*>(bird); creature && creature->isDead()) return;
    checkAttackTime();
    grounded = false;
    removeMaskBits(body, eCategoryEnemy);
    hurt = true;
    SetLinearVelocity(0, 0);
    // This height lies above the squirrel, so the height test in OnTick passes at once and only
    // the required fall speed delays the return of the block bit.
    blockReenableY = body->GetPosition().y + GameData.WidthScale;
}

void Squirrel::OnContactSpider(SpriteEX* spider) {
    if (auto* creature = dynamic_cast<Character*>(spider); creature && creature->isDead()) return;
    OnContactDamage(spider);
}

// Shared by eggs and living spiders. The squirrel is thrown up and against the other body's
// sideways motion; a body at rest, or none, sends it to the right.
void Squirrel::OnContactDamage(SpriteEX* egg) {
    checkAttackTime();
    removeMaskBits(body, eCategoryEnemy);
    hurt = true;
    const float otherVx = egg->body ? egg->body->GetLinearVelocity().x : 0;
    SetLinearVelocity(otherVx > 0 ? -5.0f : 5.0f, 11);
}

// Only a hive with a static body bounces the squirrel; one that moves is ignored.
void Squirrel::OnContactHive(SpriteEX* hive) {
    if (!hive->body || hive->body->GetType() != b2_staticBody) return;
    float dx = body->GetPosition().x - hive->body->GetPosition().x;
    float dy = body->GetPosition().y - hive->body->GetPosition().y;
    // The offset from the hive is used directly as the velocity, so short sideways offsets are
    // raised to 5 to give a real push: 0.3 becomes 5, while 1.5 stays 1.5. Exactly 0 stays 0.
    if (dx > 0 && dx < 1)
        dx = 5;
    else if (dx < 0 && dx > -1)
        dx = -5;
    // From above, the bounce is always 5 upwards; from below, the negative offset itself is kept
    // as a downward speed.
    if (dy > 0) dy = 5;
    SetLinearVelocity(dx, dy);
}

// Every attack cancels aiming, but health is lost only when hitTimer is above 3. Resetting the
// timer to 0 starts the grace time, so a second touch straight afterwards flashes the squirrel
// without costing health. At health 0 nothing happens.
void Squirrel::checkAttackTime() {
    if (health == 0) return;
    setTargetOpacity(0, 0, 0);
    aiming = false;
    if (hitTimer > 3) {
        --health;
        if (health > 0) playEntityEffect("Audio/short_scream.wav", 1.4f, 0.6f);
        hitTimer = 0;
    }
    if (health > 0) {
        flashSprite(5, 0.25f);
        if (LevelScene* layer = level()) layer->flashHealth();
    }
}

// Reaching the ground counts as standing, on no branch (-1). For a dead squirrel it also starts
// the end of the level.
void Squirrel::OnBeginContactGround() {
    standingNow = true;
    branchIndex = -1;
    if (!isDead() || entityFlag != 0 || !body) return;
    // Lets the splat and the restart timer start only once, however often the body touches the
    // ground again.
    entityFlag = 1;
    if (GameData.SoundOn) {
        playEntityEffect("Audio/Splatz.mp3", 1.5f, 0.7f);
        engine::AudioEngine::instance().stopMusic();
    }
    if (LevelScene* layer = level()) {
        if (engine::Sprite* splat = pictureSprite("splat.png")) {
            const b2Vec2 p = body->GetPosition();
            splat->setPosition({p.x * GameData.PtmRatio, p.y * GameData.PtmRatio});
            splat->setScale(0.25f);
            splat->runAction(engine::ScaleTo::create(0.05f, 1));
            layer->addChild(splat, 999);
        }
    }
    // The restart is delayed by 1.5 seconds so the splat can be seen; OnTimerDead then only sets
    // the state that asks for it.
    schedule([this](float) { OnTimerDead(); }, 1.5f, "OnTimerDead");
}

void Squirrel::OnTimerDead() { lifeState = eLifeRestartLevel; }

// ---------------------------------------------------------------- tick

void Squirrel::OnTick() {
    if (!body) return;
    Character::OnTick();
    upDateEyes();
    if (timeSinceThrow < 1) timeSinceThrow += frameDt;

    const float ptm = GameData.PtmRatio;
    if (shieldRing) shieldRing->setPosition({body->GetPosition().x * ptm, body->GetPosition().y * ptm});
    hurt = !isDead() && hitTimer < 3;

    const b2Vec2 v = body->GetLinearVelocity();
    b2Filter filter = bodyFixture ? bodyFixture->GetFilterData() : b2Filter();

    if (isDead())
        setTargetOpacity(0, 0, 0);
    else
        updateTargetPos(body->GetPosition());

    if (v.y < -static_cast<float>(game_rules::kSlowFall) && (body->GetPosition().y < blockReenableY || blockReenableY == 0)) {
        blockReenableY = 0;
        filter.maskBits |= eCategoryBlock;
        applyFilter(filter);
    }
    if (!isDead() && !hurt && !shieldOn && opacity() == 255) {
        filter.maskBits |= eCategoryEnemy;
        applyFilter(filter);
    } else if (isDead() || lifeState == eLifeDead) {
        filter.maskBits &= static_cast<uint16_t>(~eCategoryEnemy);
        applyFilter(filter);
    }

    squirrelWalk();

    const b2Vec2 u = body->GetLinearVelocity();
    const float w = std::fabs(body->GetAngularVelocity());
    if (!isDead() && hopTicks > 0) {
        --hopTicks;
    } else {
        if (!grounded && standingNow) {
            SetFixedRotation(false);
            stopIfRunning(jumpAction.get());
            if (!walking && landPending) {
                landPending = false;
                restart(landAction.get());
            }
            SetLinearVelocity(0, 0);
            if (!isDead()) SetAngularVelocity(0.4f * w);
        }
        if (!grounded && !standingNow && !isDead() && blockContactCount <= 0 &&
            std::fabs(u.y) > static_cast<float>(game_rules::kSlowFall)) {
            float a = body->GetAngle() * kRadiansToDegrees;
            if (!isFlipX()) {
                if (a < -55)
                    a += 5.5f;
                else if (a < -35)
                    a += 4.5f;
                else if (a > 20)
                    a -= 3.5f;
                else if (a < 15)
                    a += 1.5f;
            } else {
                if (a > 55)
                    a -= 5.5f;
                else if (a > 35)
                    a -= 4.5f;
                else if (a < -20)
                    a += 3.5f;
                else if (a > -15)
                    a -= 1.5f;
            }
            if (std::fabs(a) > 65 && std::fabs(a) < 180) a *= 0.8f;
            SetTransform(body->GetPosition(), a);
            SetAngularVelocity(0.4f * w);

            if (game_rules::airDragApplies<float>({u.x, u.y}, body->GetPosition().x, jumpTargetX))
                SetLinearVelocity(static_cast<float>(game_rules::kAirDrag) * u.x, u.y);
        }
    }
    grounded = standingNow;

    if (isDead()) {
        const b2Vec2 dv = body->GetLinearVelocity();
        const float x = body->GetPosition().x;
        if (x + 0.65f >= GameData.LevelWidth / ptm)
            SetLinearVelocity(dv.x - 1.5f, dv.y);
        else if (x < 0.65f)
            SetLinearVelocity(dv.x + 1.5f, dv.y);
        stopAllActions();
    }
    if (body->GetPosition().y < -245 / ptm) grounded = true;
}

void Squirrel::upDateEyes() {
    if (!eyesEnabled || !eyes) return;
    const float S = GameData.Scale;
    if (blinkTimer < 10) blinkTimer += frameDt;
    if (isFlipX()) {
        eyes->setFlipX(true);
        // The eye picture is anchored at its left edge, so when the squirrel is flipped it has to
        // be placed from the right side of the body picture.
        eyes->setPosition({textureRect().size.width - 17 * S, 22 * S});
    } else {
        eyes->setFlipX(false);
        eyes->setPosition({0, 22 * S});
    }
    if (isDead()) {
        showEyePicture(eyes, "eyes_dead.png");
        eyes->setVisible(true);
        // Returning here keeps the dead eyes on show; stepBlink would go on changing the picture.
        return;
    }
    stepBlink(eyes, blinkTimer, blinkInterval, newBlinkInterval, "eyes_full_blink.png", "eyes_half_blink.png");
}

// ---------------------------------------------------------------- shield

void Squirrel::TurnOnShield() {
    // A second call while the shield is on changes nothing, so the running time is not extended.
    if (shieldOn) return;
    shieldOn = true;
    // shieldOn was set first, which keeps OnTick from giving the enemy bit back while the shield
    // lasts.
    if (body) removeMaskBits(body, eCategoryEnemy);

    const char* picture = "shield_ring.png";
    if (GameData.ShieldType == eShieldSuperElectric)
        picture = "purple_shield_ring.png";
    else if (GameData.ShieldType == eShieldAcorn)
        picture = "acorn_shield_ring.png";
    engine::Sprite* ring = pictureSprite(picture);
    LevelScene* layer = level();
    if (!ring || !layer) {
        // Without a ring to time it, the squirrel times the shield itself.
        runAction(engine::Sequence::create(engine::Delay::create(10),
                                           engine::Call::create(this, &Squirrel::OnLoseShield)));
        return;
    }
    shieldRing = ring;
    layer->addChild(ring, 99);
    shieldRadius = ring->textureRect().size.width / 2;
    ring->setVisible(true);
    if (body) ring->setPosition({body->GetPosition().x * GameData.PtmRatio, body->GetPosition().y * GameData.PtmRatio});

    using namespace engine;
    FiniteTimeAction* timed = nullptr;
    if (GameData.ShieldType == eShieldSuperElectric) {
        auto pulse = [] { return Sequence::create(ScaleTo::create(0.25f, 0.9f), ScaleTo::create(0.25f, 1)); };
        // 14 pulses of 0.5 seconds make 7 seconds, then 6 more with blinking make 3, so the shield
        // lasts 10 seconds and blinks as a warning before it ends.
        timed = Sequence::create(Repeat::create(pulse(), 14),
                                 Spawn::create(Repeat::create(pulse(), 6), Blink::create(3, 15)));
    } else {
        // The same 7 + 3 seconds: 30 full turns, then 7 slower ones while blinking.
        timed = Sequence::create(RotateBy::create(7, -10800),
                                 Spawn::create(RotateBy::create(3, -2520), Blink::create(3, 15)));
    }
    // The ring runs the timer itself, so actions stopped on the squirrel do not cut the shield
    // short.
    ring->runAction(Sequence::create(timed, Call::create(this, &Squirrel::OnLoseShield)));
}

void Squirrel::OnLoseShield() {
    if (shieldRing) shieldRing->setVisible(false);
    shieldOn = false;
    // Enemies can hit again at once, without waiting for the conditions in OnTick; if the squirrel
    // is dead, the next tick removes the bit again.
    if (body) addMaskBits(body, eCategoryEnemy);
}
