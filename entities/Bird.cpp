#include "entities/Bird.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RefUtil.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "entities/Acorn.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/GameRules.h"
#include "entities/NestSprite.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

struct BirdKindValues {
    const char* base;
    char letter;
    int kind;
    int health;
    float speed;  // times Scale
    engine::Color3B eyeColor;
    bool throwsEggs;
};

// The blue row must stay first, because kindOf falls back to it. The letter builds the frame
// names: 'R' gives flyR1.png to flyR5.png.
const BirdKindValues kBirdKinds[] = {
    {"bird_blue", 'B', eBirdBlue, 1, 1.75f, {0, 113, 188}, false},
    {"bird_red", 'R', eBirdRed, 2, 2.0f, {255, 0, 0}, false},
    {"bird_yellow", 'Y', eBirdYellow, 3, 2.5f, {255, 204, 0}, false},
    {"bird_purple", 'P', eBirdPurple, 2, 2.25f, {100, 0, 100}, true},
};

// Any other name flies with the blue bird's frames; it also gets the blue bird's values, so
// that it can be destroyed like every counted enemy.
const BirdKindValues& kindOf(const std::string& base) {
    for (const BirdKindValues& k : kBirdKinds)
        if (base == k.base) return k;
    return kBirdKinds[0];
}

void loadSheet(const std::string& base) {
    engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(base + ".plist"));
}

// Gives 2.2 to 6.1 in steps of 0.1; the cast comes before the division, so the tenths survive.
float randomBlinkInterval() { return static_cast<float>(engine::Random::next32() % 40 + 22) / 10; }
int randomPatrolPeriod() { return static_cast<int>(engine::Random::next32() % 3000 + 5000); }

engine::Texture* eyeTexture(const char* picture) {
    return engine::TextureCache::instance().add(GameData.getResourcePath(picture));
}

}  // namespace

// moveMarker at -1 makes the first moveBird take its long opening step, and soundId at -1 means no
// sound is running.
Bird::Bird() : blinkInterval(randomBlinkInterval()), patrolPeriod(randomPatrolPeriod()) {
    moveMarker = -1;
    entityFlag = -1;
    soundId = -1;
    hurtSound = "Audio/Bird_death_scream.wav";
}

Bird::~Bird() = default;

Bird* Bird::create(float, bool, int, int, std::string image, int) {
    const std::string base = pictureBaseName(image);
    if (base.empty()) {
        engine::log("Bird without a picture name");
        return nullptr;
    }
    loadSheet(base);
    return engine::createVia<Bird>(
        [&](Bird* bird) { return bird->initWithFrameName(std::string("fly") + kindOf(base).letter + "1.png"); });
}

void Bird::initBird(float, bool, int x, int y, std::string image, int nest) {
    const std::string base = pictureBaseName(image);
    loadSheet(base);
    const BirdKindValues& k = kindOf(base);
    if (base != k.base) engine::log("Unknown bird picture %s: flies as a blue bird", image.c_str());

    std::vector<std::string> frames;
    for (int i = 1; i <= 5; ++i) frames.push_back(std::string("fly") + k.letter + std::to_string(i) + ".png");
    engine::Animation* wings = engine::Animation::createWithFrameNames(frames, 0.08f);
    flyAction = engine::RepeatForever::create(engine::PlayAnimation::create(wings));
    runAction(flyAction.get());

    madEyes = engine::Sprite::create(GameData.getResourcePath("mad_eyes.png"));
    if (madEyes) madEyes->setOpacity(0);
    madEyesHeld_ = madEyes;
    setMeter(makeEnemyMeter());
    if (meter) meter->setColor(engine::Color3B(255, 240, 0));

    size = textureRect().size;

    eyeTexture("bird_full_blink.png");
    eyeTexture("bird_dead_eyes.png");
    if (engine::Texture* lids = eyeTexture("bird_half_blink.png")) {
        eyes = engine::Sprite::createWithTexture(lids);
        eyes->setAnchorPoint(engine::Vec2(0, 0.5f));
        eyes->setVisible(false);
        addChild(eyes);
    }

    const float s = GameData.Scale;
    const int px = static_cast<int>(x * s), py = static_cast<int>(y * s);

    LevelScene* level = levelOf(this);
    birdKind = k.kind;
    health = k.health;
    if (level) level->acornAmmo += health;
    flySpeed = k.speed * s;
    if (eyes) eyes->setColor(k.eyeColor);
    if (k.throwsEggs) canThrow = true;

    home = engine::Vec2(static_cast<float>(px), static_cast<float>(py));
    patrolEnd = engine::Vec2(px + static_cast<float>(game_rules::kBirdPatrol) * s, static_cast<float>(py));
    nestId = nest;
    setTag(eTagBird);

    const float ptm = GameData.PtmRatio;
    BoxBodyPlan plan;
    plan.type = b2_staticBody;
    plan.position = b2Vec2(home.x / ptm, home.y / ptm);
    plan.bullet = true;
    plan.fixedRotation = true;
    plan.allowSleep = false;
    plan.halfWidth = size.width / ptm * 0.5f;
    plan.halfHeight = size.height / ptm * 0.35f;
    plan.density = 7;
    plan.friction = 1;
    plan.category = eCategoryEnemy;
    plan.mask = eCategorySquirrel | eCategoryAcorn | eCategoryWall | 32;
    if (level && makeBoxBody(level->world, this, plan)) GameData.EnemyCount += 1;
}

void Bird::OnTick() {
    deathActions();
    // Set by doneFading from inside an action; the clean-up waits for this tick and clears the
    // flag so that it runs once.
    if (done) {
        done = false;
        for (engine::Node* child : children()) child->stopAllActions();
        stopAllActions();
        switchOffBody(this);
        return;
    }
    LevelScene* level = levelOf(this);
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    const b2Vec2 p = squirrel && squirrel->body ? squirrel->body->GetPosition() : b2Vec2(0, 0);

    Character::OnTick();
    upDateEyes();
    // Character::OnTick may just have called OnDamage through the shield; from then on the physics
    // moves the bird, not moveBird.
    if (lifeState == eLifeDead || !body) return;

    checkForNestAttack();
    if (nestAlarm) provoked = true;
    // A hurt squirrel is left alone: with provoked false, moveBird returns false and resetChase
    // ends the dive in this same tick.
    if (squirrel && squirrel->hurt) {
        diveBlocked = true;
        provoked = false;
    }
    if (chaseTimer < 11) chaseTimer += frameDt;
    if (!moveBird(p)) resetChase();
    if (level && level->resetMoveMarkers) moveMarker = -1;

    // moveBird has just refreshed inView through trackEnemy. canThrow stays false until
    // doneThrowing runs 3 seconds later, which limits the bird to one egg in that time.
    if (canThrow && inView) {
        canThrow = false;
        runAction(engine::Sequence::create(engine::Call::create(this, &Bird::beginThrow), engine::Delay::create(3),
                                           engine::Call::create(static_cast<Character*>(this), &Character::doneThrowing)));
    }
}

bool Bird::moveBird(b2Vec2 p) {
    if (health <= 0) {
        if (opacity() < 255) {
            SetFixedRotation(false);
        } else if (meter) {
            meter->setOpacity(0);
        }
        return false;
    }
    trackEnemy(p);

    float n;
    // A marker of -1 gives one step of 200 instead of frameDt. A blue bird with period 5000 then
    // moves 1.75 * 200 / 5000 = 0.07 metres, as the Scale inside flySpeed is divided out again
    // below.
    if (moveMarker == -1) {
        n = 200;
        moveMarker = 100;
    } else {
        n = frameDt;
    }
    const float step = flySpeed * n / static_cast<float>(patrolPeriod);

    const float s = GameData.Scale, ptm = GameData.PtmRatio;
    float dx = 0, dy = 0;
    const b2Vec2 q = body->GetPosition();
    float a = body->GetAngle() * kRadiansToDegrees;

    if (birdKind == eBirdYellow && !GameData.GoldenAcornNear) diveBlocked = false;

    // A dive needs a finished earlier one (chaseTimer at 8 or more). The yellow bird also starts
    // one when the golden acorn is near, without being provoked.
    if (GameData.EnemiesActive && (provoked || (birdKind == eBirdYellow && GameData.GoldenAcornNear)) &&
        chaseTimer >= 8 && !diveBlocked) {
        // Needed for the yellow bird's own dives: moveBird returns this flag, and on false OnTick
        // would cancel the dive at once.
        provoked = true;
        chaseTimer = 0;
        playSound(screamSound, 1, 1, 3.37f);
    }

    if (chaseTimer < 8) {
        const float d = step * 1.2f;
        if (madEyes) madEyes->setOpacity(255);
        // For the first 0.5 the bird shows its mad eyes and holds its place; after that it closes
        // in, with a dead zone around the squirrel on each axis.
        if (chaseTimer > 0.5f) {
            alert = true;
            if (q.x > p.x + 1.1f / s) {
                dx = -d;
                tiltTarget = 16;
                setFlipX(true);
            } else if (q.x < p.x - 1.1f / s) {
                dx = d;
                tiltTarget = -16;
                setFlipX(false);
            }
            if (q.y > p.y + 0.4f / s) {
                dy = -d;
            } else if (q.y < p.y - 0.4f / s) {
                dy = d;
                tiltTarget = -tiltTarget;
            }
        }
    } else {
        if (madEyes) madEyes->setOpacity(0);
        tiltTarget = 0;
        if (q.x >= patrolEnd.x / ptm) {
            dx = -step;
            // isFlipX still holds the old direction here, so a new period is drawn once per turn
            // and not on each tick spent past the end.
            if (!isFlipX()) patrolPeriod = randomPatrolPeriod();
            setFlipX(true);
        } else if (q.x <= home.x / ptm) {
            dx = step;
            if (isFlipX()) patrolPeriod = randomPatrolPeriod();
            setFlipX(false);
        } else {
            dx = isFlipX() ? -step : step;
        }
        // Height is corrected only when 0.5 metres or more off the home line, which also brings
        // the bird back after a dive.
        if (q.y >= home.y / ptm + 0.5f) {
            dy = -step;
        } else if (q.y <= home.y / ptm - 0.5f) {
            dy = step;
        }
    }

    // The angle is in degrees and moves 4 per tick, so tilting from level to 16 takes four ticks.
    if (tiltTarget > a) {
        a += 4;
    } else if (tiltTarget < a) {
        a -= 4;
    }

    // For 0.3 after a hit the knockback replaces the flight step. An acorn speed of 10 pushes 2
    // scaled pixels per tick; 20 would give 4 and is clamped to 3.
    if (hitTimer > 0.3f) {
        SetTransform(q.x + dx / s, q.y + dy / s, a);
    } else {
        const float kx = std::clamp(hitVelocity.x * 0.2f, -3.0f, 3.0f);
        const float ky = std::clamp(hitVelocity.y * 0.2f, -3.0f, 3.0f);
        SetTransform(q.x + kx / ptm * s, q.y + ky / ptm * s, a);
    }

    if (madEyes) {
        madEyes->setFlipX(isFlipX());
        madEyes->setPosition((isFlipX() ? 13 : 46) * s, 30 * s);
    }
    return provoked;
}

void Bird::checkForNestAttack() {
    if (nestId < 1) return;
    LevelScene* level = levelOf(this);
    if (!level) return;
    for (engine::Ref* item : level->nests) {
        auto* nest = dynamic_cast<NestSprite*>(item);
        if (!nest || nest->nestId != nestId) continue;
        // Blue birds react to squirrelClose, the other kinds to squirrelNear. The alarm is raised
        // only between dives and then holds until resetChase.
        const bool alarm = birdKind == eBirdBlue ? nest->squirrelClose : nest->squirrelNear;
        if (alarm && !nestAlarm && chaseTimer >= 8) nestAlarm = true;
    }
}

void Bird::resetChase() {
    diveBlocked = false;
    provoked = false;
    nestAlarm = false;
    alert = false;
    // 11 is the resting value: above 8, so no dive is running and a new one may start at once.
    chaseTimer = 11;
    if (madEyes) madEyes->setOpacity(0);
}

void Bird::upDateEyes() {
    if (blinkTimer < 10) blinkTimer += frameDt;
    if (!eyes) return;
    const float s = GameData.Scale;
    if (isFlipX()) {
        eyes->setFlipX(true);
        eyes->setPosition(2 * s, 31 * s);
    } else {
        eyes->setFlipX(false);
        eyes->setPosition(35 * s, 31 * s);
    }
    if (health <= 0) {
        showEyePicture(eyes, "bird_dead_eyes.png");
        eyes->setVisible(true);
        // White removes the kind's eyelid colour, which would otherwise tint the dead eyes.
        eyes->setColor(engine::Color3B(255, 255, 255));
        return;
    }
    stepBlink(eyes, blinkTimer, blinkInterval, randomBlinkInterval, "bird_full_blink.png", "bird_half_blink.png");
}

void Bird::OnBeginContact(SpriteEX* other, int) {
    if (!other) return;
    if (other->tag() == eTagAcorn) {
        OnContactAcorn(other);
    } else if (other->tag() == eTagSquirrel) {
        OnContactSquirrel(other);
    }
}

void Bird::OnEndContact(SpriteEX*, int) {}

void Bird::OnContactSquirrel(SpriteEX*) { resetChase(); }

void Bird::OnContactAcorn(SpriteEX* other) {
    // Taken before the damage, because moveBird uses it for the knockback and deathActions for the
    // fall.
    if (other->body) hitVelocity = other->body->GetLinearVelocity();
    auto* acorn = dynamic_cast<Acorn*>(other);
    if (!acorn || !acorn->thrown) return;
    if (GameData.Weapon == eWeaponSingle || GameData.Weapon == eWeaponDouble) {
        checkAttackTime(1);
        if (health > 0) {
            // Order matters: this clears provoked and sets chaseTimer to 11, and the last line of
            // the method provokes the bird again, so a surviving bird starts a fresh dive.
            resetChase();
        } else if (madEyes) {
            madEyes->setVisible(false);
        }
    } else if (GameData.Weapon == eWeaponBomb) {
        checkAttackTime(4);
    }
    if (!nestAlarm && health > 0) provoked = true;
}

void Bird::deathActions() {
    if (health > 0 || !body || body->GetType() != b2_dynamicBody) return;
    if (!deathHandled) {
        SetLinearVelocity(hitVelocity.x * 0.22f, hitVelocity.y * 0.22f);
        SetAngularVelocity(GetAngularVelocity() > 0 ? 10.0f : -10.0f);
        if (meter) meter->setOpacity(0);
        removeMaskBits(body, eCategorySquirrel | eCategoryAcorn);
        addMaskBits(body, eCategoryTrunk);
        countDestroyed();
        deathHandled = true;
        stopAllActions();
    } else if (body->GetPosition().y < GameData.GroundLevel / GameData.PtmRatio + 1) {
        OnBeginContactGround();
    }
}

void Bird::OnBeginContactGround() {
    if (health > 0 || fading) return;
    fading = true;
    if (eyes) eyes->runAction(engine::FadeOut::create(1));
    if (madEyes) madEyes->runAction(engine::FadeOut::create(1));
    fadeOutThenFinish(this, 1);
}

void Bird::OnDamage(int) {
    if (!body) return;
    setMaskBits(body, eCategoryWall | eCategoryTrunk);
    if (lifeState != eLifeDead) {
        lifeState = eLifeDead;
        countDestroyed();
        if (meter) meter->setOpacity(0);
        playSound(hurtSound, 1.5f, 1, 0.9f);
        if (worldUnlocked(body->GetWorld(), "a bird's fall")) body->SetType(b2_dynamicBody);
        SetTransform(body->GetPosition(), 180);
    }
    stopAllActions();
    engine::SpriteFrameCache::instance().removeUnusedFrames();
    if (madEyes) madEyes->runAction(engine::FadeOut::create(2));
    fadeOutThenFinish(this, 2);
}

int* Bird::destroyedTotal(LevelScene& level) { return &level.birdsDestroyedTotal; }

void Bird::beginThrow() { throwEgg("bird_egg.png", eTagEgg); }

void Bird::doneFading(engine::Node*) { done = true; }
