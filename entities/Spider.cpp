#include "entities/Spider.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RefUtil.h"
#include "engine/SpriteFrameCache.h"
#include "entities/Acorn.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

constexpr uint16_t kWalkingMask =
    eCategorySquirrel | eCategoryBlock | eCategoryAcorn | eCategoryWall | eCategoryTrunk;  // 94
constexpr uint16_t kFallingMask = eCategoryWall | eCategoryTrunk;                           // 80

// Used as an index into kSpiderKinds, so both must keep the same order.
enum SpiderCode { kBlack, kTan, kGreen, kRed, kYellow, kYellowBig };

struct SpiderKindValues {
    const char* base;
    const char* code;
    int health;
    float speed;  // times Scale
    int ammo;
};

const SpiderKindValues kSpiderKinds[] = {
    {"spider_black", "B", 1, 0.6f, 1},  {"spider_tan", "T", 1, 1.15f, 1},
    {"spider_green", "G", 2, 1.15f, 2}, {"spider_red", "R", 2, 0.95f, 2},
    {"spider_yellow", "Y", 1, 0.95f, 2}, {"spider_yellow_big", "YB", 2, 1.15f, 2},
};

SpiderCode codeOf(const std::string& base) {
    for (int i = 0; i < 6; ++i)
        if (base == kSpiderKinds[i].base) return static_cast<SpiderCode>(i);
    // An unknown picture name gets the black spider's values.
    return kBlack;
}

}  // namespace

Spider::Spider() {
    setTag(eTagSpider);
    canThrow = false;
    entityFlag = -1;
    moveMarker = -1;
    hurtSound = "Audio/wilhelm.wav";
}

Spider::~Spider() = default;

Spider* Spider::create(std::string code) {
    return engine::createVia<Spider>(
        [&](Spider* spider) { return spider->initWithFrameName("spider" + code + "1.png"); });
}

// The sheet must be loaded before create, which looks its first frame up by name. The speed and
// health set here are defaults: a black spider keeps both, a tan one keeps the health.
Spider* Spider::addSpider(std::string image, float, bool flipped) {
    const std::string base = pictureBaseName(image);
    if (base.empty()) {
        engine::log("Spider without a picture name");
        return nullptr;
    }
    engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(base + ".plist"));
    const std::string code = kSpiderKinds[codeOf(base)].code;
    engine::Animation* walk =
        engine::Animation::createWithFrameNames({"spider" + code + "1.png", "spider" + code + "2.png"}, 0.08f);

    Spider* spider = create(code);
    if (!spider) return nullptr;
    spider->walkAction = engine::RepeatForever::create(engine::PlayAnimation::create(walk));
    spider->runAction(spider->walkAction.get());
    spider->size = spider->textureRect().size;
    spider->setMeter(makeEnemyMeter());
    spider->walkSpeed = 0.6f * GameData.Scale;
    spider->health = 1;
    if (flipped) spider->setFlipX(true);
    return spider;
}

void Spider::addBody(std::string image, int x, int y, bool fromLevel, bool bornDead, Spider* spider) {
    Spider* s = spider ? spider : this;
    LevelScene* level = levelOf(s);
    if (!level) return;
    const SpiderCode code = codeOf(pictureBaseName(image));
    const float scale = GameData.Scale, ptm = GameData.PtmRatio;
    // Level positions are in design points, while the others are already in pixels: with Scale 2,
    // a level x of 100 becomes 200. home is in pixels either way.
    if (fromLevel) {
        x = static_cast<int>(x * scale);
        y = static_cast<int>(y * scale);
    }
    s->home = engine::Vec2(static_cast<float>(x), static_cast<float>(y));

    BoxBodyPlan plan;
    plan.type = b2_dynamicBody;
    plan.position = b2Vec2(s->home.x / ptm, s->home.y / ptm);
    plan.bullet = true;
    plan.allowSleep = false;
    plan.halfWidth = s->size.width / ptm * 0.5f;
    plan.halfHeight = s->size.height / ptm * 0.35f;
    plan.density = 7;
    plan.friction = 1;
    plan.category = eCategoryEnemy;
    // A spider born dead falls past blocks, squirrel and acorns, as its mask keeps just walls and
    // trunk.
    plan.mask = bornDead ? kFallingMask : kWalkingMask;
    if (!makeBoxBody(level->world, s, plan)) return;

    const SpiderKindValues& k = kSpiderKinds[code];
    switch (code) {
        case kRed:
        case kGreen:
            s->canThrow = true;
            s->health = k.health;
            s->throwDelay = code == kRed ? 3 : 2;
            s->walkSpeed = k.speed * scale;
            break;
        case kYellow:
        case kYellowBig:
            s->health = k.health;
            s->leapReady = true;
            s->walkSpeed = k.speed * scale;
            break;
        case kTan:
            s->walkSpeed = k.speed * scale;
            break;
        case kBlack:
            break;
    }
    // Spiders from the level add ammunition and raise the enemy count here; those hatched later do
    // neither.
    if (fromLevel) {
        level->acornAmmo += k.ammo;
        GameData.EnemyCount += 1;
        s->SetLinearVelocity(0, -7);
        return;
    }

    // a runs from -5 to 4 and b from 1 to 14, so hatched spiders scatter to both sides and always
    // start upwards.
    const int a = static_cast<int>(engine::Random::next32() % 10) - 5;
    const int b = static_cast<int>(engine::Random::next32() % 14) + 1;
    if (bornDead) {
        s->SetAngularVelocity(2.0f * a);
        s->SetLinearVelocity(2.0f * a, 1.5f * b);
        s->health = 0;
        countEnemyKill(nullptr);
        s->lifeState = eLifeDead;
        if (s->meter) s->meter->setOpacity(0);
        // The walk cycle is stopped before the fade is added, so that the fade survives.
        s->stopAllActions();
        engine::SpriteFrameCache::instance().removeUnusedFrames();
        fadeOutThenFinish(s, 2);
    } else {
        // Lets moveEnemy take the spider through blocks while it shoots upwards.
        s->rising = true;
        s->SetLinearVelocity(static_cast<float>(a), static_cast<float>(b));
    }
}

void Spider::OnTick() {
    LevelScene* level = levelOf(this);
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    const b2Vec2 p = squirrel && squirrel->body ? squirrel->body->GetPosition() : b2Vec2(0, 0);

    Character::OnTick();
    if (done) {
        done = false;
        switchOffBody(this);
        return;
    }
    if (lifeState == eLifeDead || !body || !squirrel) return;
    moveEnemy(p);
    // Comes after the move, so the reset takes effect on the next tick.
    if (level->resetMoveMarkers) moveMarker = -1;

    if (canThrow && inView) {
        // Cleared first, so that later ticks do not queue another throw while this sequence waits
        // out throwDelay.
        canThrow = false;
        runAction(engine::Sequence::create(engine::Call::create(this, &Spider::beginThrow),
                                           engine::Delay::create(throwDelay),
                                           engine::Call::create(static_cast<Character*>(this), &Character::doneThrowing)));
    }
}

void Spider::moveEnemy(b2Vec2 p) {
    trackEnemy(p);
    // Above 5 m/s upwards the block bit is off; once the spider slows down, the full walking mask
    // returns and the rise is over.
    if (rising) {
        if (body->GetLinearVelocity().y > 5) {
            removeMaskBits(body, eCategoryBlock);
        } else {
            setMaskBits(body, kWalkingMask);
            rising = false;
        }
    }

    float t;
    // A marker of -1 asks for one short step of fixed length instead of the real frame time, which
    // avoids a jump after a long frame.
    if (moveMarker == -1) {
        t = 0.01f;
        moveMarker = 0.01f;
    } else {
        t = frameDt;
    }

    const float scale = GameData.Scale, ptm = GameData.PtmRatio;
    const b2Vec2 q = body->GetPosition();
    const float w = size.width;
    // Unflipped means walking right: within 5 × Scale pixels of either level edge, allowing for
    // the width, the spider is faced inwards.
    if (5 * scale > q.x * ptm - w) {
        setFlipX(false);
    } else if (q.x * ptm + w > GameData.LevelWidth - 5 * scale) {
        setFlipX(true);
    }
    // The trunk may turn the spider again only after it has moved away from the last turning
    // point.
    if (std::fabs(q.x - trunkTurnX) > 0.25f / GameData.WidthScale) trunkTurned = false;

    float v = std::fabs(walkSpeed * t / 0.3f);
    if (isFlipX()) v = -v;
    float step;
    // Long and short steps alternate. With walkSpeed 0.6 × Scale and a 0.03 s frame, v is 0.06 ×
    // Scale; moveOrJump divides by Scale, giving 0.141 m and then 0.06 m.
    if (stepToggle) {
        stepToggle = false;
        step = v * 2.35f;
    } else {
        stepToggle = true;
        step = v;
    }
    const float tilt = v < 0 ? -3.0f : 3.0f;

    // Above 0.5 s since the hit the spider walks; between 0.1 and 0.5 s it is pushed along by the
    // blow; before that it does neither.
    if (hitTimer > 0.5f) {
        moveOrJump(step, 0.05f, tilt);
    } else if (hitTimer > 0.1f) {
        // An acorn speed of 20 gives 6, limited to 4 pixels × Scale per tick. Below a height of 2
        // m the push is always upwards.
        const float kx = std::clamp(hitVelocity.x * 0.3f, -4.0f, 4.0f);
        const float ky = std::clamp(q.y < 2 ? 2.0f : hitVelocity.y * 0.4f, -4.0f, 4.0f);
        SetTransform(q.x + kx / ptm * scale, q.y + ky / ptm * scale, tilt);
    }
}

void Spider::moveOrJump(float step, float lift, float tilt) {
    LevelScene* level = levelOf(this);
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    if (!squirrel || !squirrel->body) return;
    const float scale = GameData.Scale, ptm = GameData.PtmRatio;
    const b2Vec2 q = body->GetPosition();
    float d = squirrel->position().distance(position());
    float r = 100 * scale;
    b2Vec2 target = squirrel->body->GetPosition();

    const float fromHome = home.distance(position());
    // Too far from home, d exceeds r: this clears leaping, rules out a new leap and leaves the
    // spider walking in the direction it faces.
    if (fromHome > 200 * scale) {
        target = b2Vec2(home.x / ptm, home.y / ptm);
        d = fromHome;
        r = 200 * scale;
    }
    if (d >= r || squirrel->hurt) leaping = false;

    if (leapReady && d < r && !leaping && !squirrel->hurt) {
        float vy = (target.y - q.y) * 3;
        float vx = std::clamp((target.x - q.x) * 3, -30.0f, 30.0f);
        float drop = 0;
        // Level or upward leaps get at least 9: a target 1 m higher and 4 m to the left gives vy
        // 3, raised to 9, and vx -12.
        if (vy > -0.65f * scale) {
            if (vy < 9) {
                vy = 9;
            } else if (vy > 50) {
                vy = 11;
            }
        } else {
            // Downward leaps are limited first and then quartered: a target 5 m lower and 2 m to
            // the right gives vy -15, then -3.75, and vx 6, then 7.2.
            if (vy > -9) {
                vy = -9;
            } else if (vy < -50) {
                vy = -50;
            }
            vy *= 0.25f;
            vx *= 1.2f;
            drop = 0.6f;
        }
        engine::log("jump force x:%f y:%f", vx, vy);
        leaping = true;
        leapReady = false;
        if (vx < 0) setFlipX(true);
        SetTransform(q.x, q.y - drop, vx < 0 ? -30.0f : 30.0f);
        SetLinearVelocity(vx, vy);
        // leapReady stays false until this fires, even when leaping is cleared earlier by distance
        // or a hurt squirrel.
        runAction(engine::Sequence::create(engine::Delay::create(1.5f),
                                           engine::CallWithNode::create(this, &Spider::resetAttackJump)));
    }
    // Walking would overwrite the velocity of the leap.
    if (leaping) return;

    SetTransform(q.x + step / scale, q.y + lift, tilt);
    // The position was set directly, so sideways speed is dropped; the vertical speed is kept to
    // let gravity go on working.
    SetLinearVelocity(0, body->GetLinearVelocity().y);
}

bool Spider::OnPreContact(SpriteEX* other) {
    if (!other) return true;
    if (other->tag() == eTagTrunk) {
        // A leaping spider passes the trunk, a walking one turns round at it.
        if (leaping) return false;
        OnContactTrunk(other);
    }
    if (rising && isBlock(other) && body && other->body) {
        // Blocks let a rising spider through when its centre is below theirs, or when it touches
        // no block and still moves up.
        if (body->GetPosition().y < other->body->GetPosition().y ||
            (blockContactCount == 0 && body->GetLinearVelocity().y > 0.1f))
            passThroughBlocks = true;
    }
    if (!passThroughBlocks) return true;
    return !isBlock(other);
}

void Spider::OnContactTrunk(SpriteEX*) {
    // This is called on every step of the contact; without the flag the spider would flip back and
    // forth on the spot.
    if (!trunkTurned && body) {
        setFlipX(!isFlipX());
        trunkTurned = true;
        trunkTurnX = body->GetPosition().x;
    }
    // Makes the next step a long one.
    stepToggle = true;
}

void Spider::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    SpriteEX::OnBeginContact(other, otherFixtureCode);
    // OnContactAcorn uses the acorn's body unchecked and relies on this test.
    if (!other || !other->body) return;
    const int t = other->tag();
    if (t == eTagAcorn || t == eTagBlast) {
        OnContactAcorn(other);
    } else if (t == eTagLeftBlock) {
        OnContactLeftBlock(other);
    } else if (t == eTagRightBlock) {
        OnContactRightBlock(other);
    }
}

void Spider::OnContactLeftBlock(SpriteEX*) { setFlipX(true); }
void Spider::OnContactRightBlock(SpriteEX*) { setFlipX(false); }

// Hits are taken when a contact begins, so the report after each step has nothing to do here.
void Spider::OnContact(SpriteEX*) {}

void Spider::OnContactAcorn(SpriteEX* other) {
    auto* acorn = dynamic_cast<Acorn*>(other);
    if (!acorn || !body) return;
    const b2Vec2 v = acorn->body->GetLinearVelocity();
    hitVelocity = v;
    if (acorn->thrown || acorn->tag() == eTagBlast) {
        if (GameData.Weapon == eWeaponSingle || GameData.Weapon == eWeaponDouble) {
            if (acorn->hitsLeft != -1) {
                checkAttackTime(1);
                acorn->hitsLeft = -1;
            }
        } else if (GameData.Weapon == eWeaponBomb) {
            SetLinearVelocity(v);
            checkAttackTime(4);
        }
    }
    if (health > 0) return;

    setMaskBits(body, kFallingMask);
    if (lifeState != eLifeDead) {
        countDestroyed();
        lifeState = eLifeDead;
        if (meter) meter->setOpacity(0);
        SetLinearVelocity(0.12f * v);
        SetAngularVelocity(GetAngularVelocity() > 0 ? 50.0f : -50.0f);
    }
    stopAllActions();
    engine::SpriteFrameCache::instance().removeUnusedFrames();
}

void Spider::OnDamage(int) {
    if (!body) return;
    setMaskBits(body, kFallingMask);
    if (lifeState != eLifeDead) {
        lifeState = eLifeDead;
        countDestroyed();
        if (meter) meter->setOpacity(0);
        playEntityEffect(hurtSound, 1.5f);
        SetTransform(body->GetPosition(), 180);
        SetLinearVelocity(0, 5);
    }
    engine::SpriteFrameCache::instance().removeUnusedFrames();
    fadeOutThenFinish(this, 2);
}

int* Spider::destroyedTotal(LevelScene& level) { return &level.spidersDestroyedTotal; }

void Spider::OnBeginContactGround() {
    SpriteEX::OnBeginContactGround();
    // The ground is reported after every step, so fading keeps this from starting more than one
    // fade.
    if (health == 0 && !fading) {
        fading = true;
        fadeOutThenFinish(this, 1);
    }
}

void Spider::beginThrow() { throwEgg("small_spider_egg.png", eTagEgg); }

// Just sets the flag; OnTick does the switching off.
void Spider::doneFading(engine::Node*) { done = true; }

void Spider::resetAttackJump(engine::Node*) {
    leapReady = true;
    leaping = false;
}
