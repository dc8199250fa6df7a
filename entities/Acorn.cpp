#include "entities/Acorn.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

bool isEnemyTag(int tag) {
    return tag == eTagEgg || tag == eTagSpider || tag == eTagBeehive || tag == eTagBird;
}

struct RingStyle {
    int rays;
    const char* picture;
    bool fromResourceFolder;
    engine::Color3B color;
    bool fullOpacity;
    float step;  // degrees between rays
    void (Acorn::*callback)(engine::Node*, void*);
};

// Each ray runs an action that calls back into the acorn with the ray as data. The callback reads
// the ray's rotation to choose its path, so the rotation must be set before the action starts.
// Without a parent layer nothing is drawn, and a ray that fails to load ends the ring early.
void buildRing(Acorn* acorn, const RingStyle& style, engine::Vec2 centre) {
    engine::Node* layer = acorn->parent();
    if (!layer) return;
    std::string path = style.fromResourceFolder ? std::string(GameData.getResourcePath(style.picture))
                                                : std::string(style.picture);
    for (int i = 0; i < style.rays; ++i) {
        engine::Sprite* ray = engine::Sprite::create(path);
        if (!ray) return;
        ray->setColor(style.color);
        if (style.fullOpacity) ray->setOpacity(255);
        ray->setPosition(centre);
        ray->setRotation(i * style.step);
        layer->addChild(ray);
        ray->runAction(engine::CallWithNodeAndData::create(acorn, style.callback, ray));
    }
}

// The offset a ray travels: `distance` pixels along its rotation (0 down, 90 right).
engine::Vec2 rayOffset(float rotationDegrees, int distance) {
    float a = rotationDegrees * kDegreesToRadians;
    // Y points up, hence the minus: 65 pixels at 90 degrees gives (65, 0), and at 0 degrees (0,
    // -65).
    return engine::Vec2(distance * std::sin(a), -distance * std::cos(a));
}

// The shared timing of every ray, from a base of 0.5 s.
void sendRay(Acorn* acorn, engine::Node* ray, engine::Vec2 offset, float endScale, uint8_t midOpacity) {
    using namespace engine;
    // The move takes 0.6 s, while the scaling and the two fades (0.35 s, then 0.15 s) end at 0.5
    // s. The ray is thus already invisible when cleanupDot removes it.
    constexpr float t = 0.5f;
    ray->runAction(Sequence::create(
        Spawn::create(MoveBy::create(1.2f * t, offset), ScaleTo::create(t, endScale),
                      Sequence::create(FadeTo::create(0.7f * t, midOpacity), FadeOut::create(0.3f * t))),
        CallWithNodeAndData::create(acorn, &Acorn::cleanupDot, ray)));
}

}  // namespace

Acorn* Acorn::create(std::string image) {
    return engine::createVia<Acorn>(
        [&](Acorn* acorn) { return acorn->initWithFile(GameData.getResourcePath(image)); });
}

Acorn::~Acorn() {
    // The lock we placed is held until here, so the pointer cannot belong to another level.
    if (lock_ && GameData.LockSprite == lock_.get()) GameData.LockSprite = nullptr;
}

// The level and lock checks come before the first change, so a refused call leaves the acorn as it
// was.
void Acorn::addAcorn(float x, float y, int angle, bool golden, b2World*) {
    LevelScene* level = levelOf(this);
    if (!level || !level->world) {
        engine::log("addAcorn: the acorn is not in a level");
        return;
    }
    if (!worldUnlocked(level->world, "addAcorn")) return;

    float w = textureRect().size.width, h = textureRect().size.height;
    if (golden) {
        setTag(eTagGoldenAcorn);
        goldGlow = engine::Sprite::create(GameData.getResourcePath("gold glow.png"));
        if (goldGlow) {
            goldGlow->setOpacity(0);
            goldGlow->setPosition(w / 2, h / 2);
            addChild(goldGlow, -1);
        }
        hitsLeft = 100;
    } else {
        setTag(eTagAcorn);
        goldGlow = nullptr;
    }
    thrown = false;

    // Turns the top-left corner into the centre. With Scale 2, x 100, y 50 and a 40 by 40 picture,
    // the centre is (220, 80).
    float cx = x * GameData.Scale + w / 2;
    float cy = y * GameData.Scale - h / 2;

    CircleBodyPlan plan;
    plan.type = b2_staticBody;
    plan.bullet = true;
    // A pick-up's circle is far wider than its picture, so it is collected from a distance.
    plan.radius = w / GameData.PtmRatio * (golden ? 0.4f : 2.5f);
    plan.density = 1;
    plan.friction = 0.7f;
    plan.category = eCategoryAcorn;
    // The golden acorn starts without the squirrel bit; OnTick adds it once keysFound equals
    // keysTotal.
    plan.mask = golden ? (eCategoryWall | eCategoryBlock) : (eCategoryWall | eCategorySquirrel);
    makeCircleBody(level->world, this, plan);

    if (golden) {
        // The golden acorn ignores the caller's angle and is shifted from its given place. Its
        // lock goes on the level layer, 10 design points below the shifted centre.
        angle = -60;
        setFlipX(true);
        if (goldGlow) goldGlow->setFlipX(true);
        cx += 22 * GameData.Scale;
        cy += 14 * GameData.Scale;
        engine::Sprite* lock = engine::Sprite::create(GameData.getResourcePath("lock.png"));
        if (lock) {
            lock->setPosition(cx, cy - 10 * GameData.Scale);
            level->addChild(lock, 50);
        }
        lock_ = lock;
        GameData.LockSprite = lock;
    }

    SetTransform(cx / GameData.PtmRatio, cy / GameData.PtmRatio, static_cast<float>(angle));
    placeOnBody(this, body);
    level->acornsPlaced += 1;
}

bool Acorn::OnPreContact(SpriteEX* other) {
    if (!other || other->tag() != eTagSquirrel) return true;
    if (tag() == eTagKey && !fading) {
        fading = true;
        followFadeActions("key.png", other);
        return false;  // the squirrel passes through the key
    }
    if (tag() == eTagAcorn && !thrown && !done) {
        if (LevelScene* level = levelOf(this)) level->acornsCollectedTotal += 1;
        done = true;
        followFadeActions("acorn.png", other);
    }
    return true;
}

void Acorn::followFadeActions(std::string picture, SpriteEX* squirrel) {
    LevelScene* level = levelOf(this);
    b2Vec2 p = squirrel->GetPosition();
    // The target lies half the squirrel's width to one side, mirrored with its flip: centre 300
    // and width 80 give 260 unflipped and 340 flipped.
    int d = static_cast<int>(squirrel->textureRect().size.width / 2);
    if (squirrel->isFlipX()) d = -d;
    setOpacity(0);

    bool isKey = picture == "key.png";
    if (!isKey) {
        if (level) level->acornAmmo += 1;
        done = true;
        playEntityEffect("Audio/beep.wav", 1);
    }
    SpriteEX* copy = SpriteEX::create(picture);
    if (!copy || !level) {
        // Without its flying picture the object is still collected, at once.
        if (isKey) OnKeyCollected(this);
        else cleanupSprite();
        return;
    }
    engine::FiniteTimeAction* end =
        isKey ? static_cast<engine::FiniteTimeAction*>(engine::CallWithNode::create(this, &Acorn::OnKeyCollected))
              : engine::Call::create(this, &Acorn::cleanupSprite);
    copy->setPosition(position());
    level->addChild(copy, 49);
    engine::Vec2 target(p.x * GameData.PtmRatio - d, p.y * GameData.PtmRatio);
    copy->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.25f), engine::MoveTo::create(0.25f, target)), end));
}

// Runs when the flying picture arrives, or at once without one. Dropping the squirrel bit ends
// contact; the level's key count is not changed here.
void Acorn::OnKeyCollected(engine::Node*) {
    removeMaskBits(body, eCategorySquirrel);
    keyTaken = true;
}

void Acorn::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    SpriteEX::OnBeginContact(other, otherFixtureCode);
    // Tested before the null check, so a ground edge without an entity still ends a thrown
    // object's flight.
    if (otherFixtureCode == eFixtureGroundEdge && (tag() == eTagAcorn || tag() == eTagEgg) && thrown &&
        !fading) {
        fadeAway();
    }
    if (!other) return;
    if (other->tag() == eTagSquirrel) {
        OnContactSquirrel(other);
    } else {
        if (isEnemyTag(other->tag())) OnContactEnemy();
        Pow(other);
    }
}

void Acorn::OnContactEnemy() {
    if (!body) return;
    // Bounces back at a tenth of the speed, so (5, 0) becomes (-0.5, 0), then stops meeting
    // enemies.
    SetLinearVelocity(-0.1f * GetLinearVelocity());
    removeMaskBits(body, eCategoryEnemy);
}

void Acorn::OnContactSquirrel(SpriteEX*) {
    LevelScene* level = levelOf(this);
    // A level with no keys passes the key test at once, since 0 equals 0.
    if (tag() != eTagGoldenAcorn || !level || level->keysFound != level->keysTotal) return;
    playEntityEffect("Audio/reward.mp3", 1.5f);
    endingExplosion(position());
    GameData.LevelEnding = true;
    removeMaskBits(body, eCategorySquirrel);
}

void Acorn::OnTick() {
    if (!body) return;
    // done is a one-shot request, handled before the other work: the body is switched off and
    // detached from this object, and the rest of the tick is skipped.
    if (done) {
        done = false;
        if (worldUnlocked(body->GetWorld(), "switching an acorn off")) body->SetEnabled(false);
        removeMaskBits(body, eCategorySquirrel);
        setBodyEntity(body, nullptr);
        return;
    }
    if (blastPoint.x != -999) Kaboom(blastPoint);

    LevelScene* level = levelOf(this);
    if (tag() == eTagBlast) {
        // Set anew each tick, so gravity cannot build up and the blast climbs steadily.
        SetLinearVelocity(0, 1.2f);
        // Only the end of its flash sets exactly 255.
        if (opacity() == 255) {
            if (worldUnlocked(body->GetWorld(), "switching a blast off")) body->SetEnabled(false);
            removeMaskBits(body, eCategorySquirrel);
            setVisible(false);
            setBodyEntity(body, nullptr);
        }
        return;
    }
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    if (tag() == eTagGoldenAcorn) {
        GameData.GoldenAcornNear = squirrel && squirrel->position().distance(position()) < 250 * GameData.Scale;
        if (level && level->keysFound == level->keysTotal) {
            glowEffect();
            addMaskBits(body, eCategorySquirrel);
        }
        return;
    }
    if (tag() == eTagEgg && squirrel && squirrel->shieldOn) {
        float h = textureRect().size.height;
        // Measured to the egg's edge: radius 60 and height 20 trigger below 70. cleanupSprite sets
        // done, which also keeps the check further down from starting a second fade.
        if (squirrel->position().distance(position()) < squirrel->shieldRadius + h / 2) {
            cleanupSprite();
            runAction(engine::FadeOut::create(0.5f));
            addFadingEffect(level, shieldZapPicture(), position(), 100, 0.65f);
        }
    }
    // The side walls stop only creatures and the squirrel, so a flying object can leave the
    // level; out there it would fall for ever, awake and drawn.
    if ((tag() == eTagAcorn || tag() == eTagEgg) && body->GetType() == b2_dynamicBody && !fading && !done &&
        outsideLevel())
        fadeAway();
}

// The body must exist. With level width 960, PtmRatio 32 and a picture 32 pixels wide the margin
// is 0.5, so x above 30.5, or x or y below -0.5, is outside. There is no upper limit on y.
bool Acorn::outsideLevel() const {
    const b2Vec2 p = body->GetPosition();
    const float margin = textureRect().size.width / 2 / GameData.PtmRatio;
    if (p.y < -margin) return true;
    // A level file without a width gives no sides to leave by.
    if (GameData.LevelWidth <= 0) return false;
    return p.x < -margin || p.x > GameData.LevelWidth / GameData.PtmRatio + margin;
}

// Setting fading stops OnTick and OnBeginContact from starting the fade again.
void Acorn::fadeAway() {
    fading = true;
    fadeOutThenFinish(this, 1.0f);
}

void Acorn::glowEffect() {
    if (!goldGlow) return;
    goldGlow->setOpacity(255);
    float s = goldGlow->scale();
    // The halo grows by 0.008 a tick up to 1.21, then shrinks to 0.85, about 45 ticks for the way
    // down. The flag keeps the direction between the limits; without it the scale would hover
    // around the upper one.
    if (s < 1.21f && !glowShrinking) {
        s += 0.008f;
    } else if (s > 0.85f) {
        glowShrinking = true;
        s -= 0.008f;
    } else {
        glowShrinking = false;
    }
    goldGlow->setScale(s);
}

void Acorn::doneFading(engine::Node*) { done = true; }

// Removes nothing itself; the next OnTick sees done and switches the body off.
void Acorn::cleanupSprite() { done = true; }

void Acorn::Pow(SpriteEX*) {
    // The single and double weapons set impacted at once, which limits the object to one impact; a
    // bomb leaves that to Kaboom, called from OnTick.
    if (!thrown || impacted || !body) return;
    b2Vec2 p = body->GetPosition();
    engine::Vec2 P(p.x * GameData.PtmRatio, p.y * GameData.PtmRatio);
    if (GameData.Weapon == eWeaponBomb) {
        // The blast itself needs a new body, which must wait for the tick.
        blastPoint = p;
        largeExplosion(P);
        playEntityEffect("Audio/KABLOOM.wav", 1);
    } else if (GameData.Weapon == eWeaponSingle || GameData.Weapon == eWeaponDouble) {
        impacted = true;
        addFadingEffect(parent(), "bam.png", P, 100, 0.65f);
        explode(P);
    }
}

void Acorn::Kaboom(b2Vec2 point) {
    impacted = true;
    LevelScene* level = levelOf(this);
    Acorn* blast = level && level->world && worldUnlocked(level->world, "Kaboom") ? Acorn::create("pow.png")
                                                                                   : nullptr;
    if (!blast) {
        // No blast can be made: drop the request rather than retry it every tick.
        blastPoint.x = -999;
        return;
    }
    blast->setTag(eTagBlast);
    // Starts below 255 because OnTick takes exactly 255 as the end of the flash and switches the
    // blast off.
    blast->setOpacity(100);
    blast->flashSprite(2, 0.15f);
    level->addChild(blast, 100);

    CircleBodyPlan plan;
    plan.type = b2_dynamicBody;
    plan.position = point;
    // A picture 64 pixels high at PtmRatio 32 gives 2.4 metres. The mask holds just enemies, and
    // the high density lets the blast shove them without being pushed back much.
    plan.radius = blast->textureRect().size.height / GameData.PtmRatio * 1.2f;
    plan.density = 1000;
    plan.friction = 1;
    plan.category = eCategoryAcorn;
    plan.mask = eCategoryEnemy;
    makeCircleBody(level->world, blast, plan);

    blastPoint.x = -999;
}

void Acorn::explode(engine::Vec2 point) {
    buildRing(this, {36, "sparkle.png", true, {255, 250, 170}, true, 10, &Acorn::FadeShockWave}, point);
}

void Acorn::largeExplosion(engine::Vec2 point) {
    buildRing(this, {36, "smoke.png", false, {255, 255, 255}, true, 10, &Acorn::FadeShockWave}, point);
}

void Acorn::endingExplosion(engine::Vec2 point) {
    buildRing(this, {18, "sparkle.png", true, {255, 255, 175}, false, 20, &Acorn::FadeEndingShockWave},
              point);
}

void Acorn::FadeShockWave(engine::Node*, void* data) {
    auto* ray = static_cast<engine::Node*>(data);
    int r = static_cast<int>(ray->rotation());
    // With a 10 degree step the rays alternate between 65 and 85 design points.
    int d = static_cast<int>(((r % 20) * 2 + 65) * GameData.Scale);
    sendRay(this, ray, rayOffset(ray->rotation(), d), 0.5f / GameData.Scale, 200);
}

void Acorn::FadeEndingShockWave(engine::Node*, void* data) {
    auto* ray = static_cast<engine::Node*>(data);
    ray->setScale(0.5f);
    int r = static_cast<int>(ray->rotation());
    // With a 20 degree step the remainder is 0 for every ray, so each travels (0 + 25) * 4 = 100
    // design points and the ring stays round.
    int d = static_cast<int>(((r % 20) + 25) * 4 * GameData.Scale);
    sendRay(this, ray, rayOffset(ray->rotation(), d), 1.0f, 180);
}

void Acorn::cleanupDot(engine::Node*, void* data) {
    // Last step of the ray's own sequence; data is that ray, not the acorn.
    static_cast<engine::Node*>(data)->removeFromParentAndCleanup(true);
}
