#include "entities/HiveSprite.h"


#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/SpriteFrameCache.h"
#include "entities/Acorn.h"
#include "entities/BeeSprite.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

constexpr const char* kBuzz = "Audio/Beehive.mp3";

}  // namespace

HiveSprite::HiveSprite() {
    bees.init();
    // Above zero from the start, so that checkAttackTime accepts the first hit.
    hitTimer = 11;
}

HiveSprite::~HiveSprite() = default;

HiveSprite* HiveSprite::create(int, int, int, int kind) {
    const bool bumble = kind == eHiveBumble;
    const std::string picture = GameData.getResourcePath(bumble ? "bumble_beehive.png" : "beehive.png");
    const std::string glowFile = GameData.getResourcePath(bumble ? "bumble_beehive_glow.png" : "beehive_glow.png");
    HiveSprite* hive = engine::createVia<HiveSprite>([&](HiveSprite* h) { return h->initWithFile(picture); });
    if (!hive) return nullptr;
    hive->setAnchorPoint(engine::Vec2(0.5f, 0.4f));
    hive->glow = engine::Sprite::create(glowFile);
    hive->glowHeld_ = hive->glow;
    if (hive->glow) {
        const engine::Size s = hive->textureRect().size;
        hive->glow->setPosition(static_cast<float>(static_cast<int>(s.width / 1.95f)),
                                static_cast<float>(static_cast<int>(s.height / 1.95f)));
        hive->glow->setOpacity(0);
    }
    hive->kind = kind;
    return hive;
}

void HiveSprite::initBeehive(int, int x, int y) {
    const float scale = GameData.Scale, ptm = GameData.PtmRatio;
    const int X = static_cast<int>(x * scale), Y = static_cast<int>(y * scale);
    size = textureRect().size;
    setTag(eTagBeehive);
    buzzSoundId = -1;
    guardRange = kind == eHiveBumble ? 175 : 100;
    glowRunning = false;
    hurtSound = "Audio/Thud.wav";
    health = 3;
    if (glow) addChild(glow, -1);

    LevelScene* level = levelOf(this);
    if (!level) return;
    level->acornAmmo += 3;
    GameData.EnemyCount += 1;

    const float w = size.width, h = size.height;
    BoxBodyPlan plan;
    plan.type = b2_staticBody;
    plan.allowSleep = false;
    // (X, Y) is the top-left corner, so the centre is half a width right and half a height down,
    // lowered by a further 6.5 pixels. X 200, Y 600 and an 80 × 100 picture give (240, 543.5)
    // before the division into metres.
    plan.position = b2Vec2((X + w / 2) / ptm, (Y - (h / 2 + 6.5f)) / ptm);
    plan.halfWidth = w / ptm * 0.45f;
    plan.halfHeight = h / ptm * 0.4f;
    plan.density = 5;
    plan.friction = 1;
    plan.restitution = 0.1f;
    plan.category = eCategoryEnemy;
    plan.mask = eCategorySquirrel | eCategoryBlock | eCategoryAcorn | eCategoryWall;
    if (!makeBoxBody(level->world, this, plan)) return;
    beeHome = body->GetPosition() - b2Vec2(5 / ptm, 2 / ptm);
}

void HiveSprite::OnTick() {
    // Consumed once, and the base tick is skipped for the frame in which the body is switched off.
    if (done) {
        done = false;
        switchOffBody(this);
        return;
    }
    // Counts up to about 10 and stops there; setting it to 0 starts a new anger, setting it to 10
    // ends one.
    if (angerTimer < 10) angerTimer += frameDt;
    Character::OnTick();
}

void HiveSprite::OnContact(SpriteEX* other) {
    if (!other) return;
    switch (other->tag()) {
        case eTagAcorn:
        case eTagBlast:
            OnContactAcorn(other);
            break;
        case eTagBlock:
        case eTagLeftBlock:
        case eTagRightBlock:
            OnContactBlock(other);
            break;
        case eTagSquirrel:
            OnContactSquirrel(other);
            break;
        default:
            break;
    }
}

void HiveSprite::OnContactAcorn(SpriteEX* other) {
    auto* acorn = dynamic_cast<Acorn*>(other);
    if (!acorn) return;
    const bool blast = acorn->tag() == eTagBlast;
    if (!(acorn->thrown || blast) || acorn->isDead()) return;
    acorn->hitsLeft = -1;

    if (blast) {
        checkAttackTime(1);
    } else if (GameData.Weapon == eWeaponSingle || GameData.Weapon == eWeaponDouble) {
        playEntityEffect("Audio/Thud.wav", 1);
        checkAttackTime(1);
    } else if (GameData.Weapon == eWeaponBomb) {
        checkAttackTime(4);
    }

    if (health > 0) return;
    if (body && body->GetType() != b2_dynamicBody && worldUnlocked(body->GetWorld(), "a hive's fall"))
        body->SetType(b2_dynamicBody);
    angerTimer = 10;
    silenceBuzz();
    countDestroyed();
}

void HiveSprite::checkAttackTime(int damage) {
    // A hit sets hitTimer to 0, so further hits are ignored until the timer has moved on.
    if (health == 0 || !(hitTimer > 0)) return;
    health -= damage;
    if (damage == 4) setColor(engine::Color3B(50, 50, 50));
    if (health > 0) {
        flashSprite(2, 0.25f);
        angerTimer = 0;
        angerLength = 10;
        if (GameData.SoundOn) {
            // The old buzz must stop before startBuzz overwrites its id, or it could no longer be
            // stopped.
            stopBuzz();
            startBuzz();
        }
    } else {
        removeMaskBits(body, eCategorySquirrel | eCategoryAcorn);
    }
    hitTimer = 0;
    if (health <= 0) fall();
}

void HiveSprite::fall() {
    if (!body) return;
    // A static body ignores velocities: the hop needs the body dynamic first.
    if (body->GetType() != b2_dynamicBody && worldUnlocked(body->GetWorld(), "a hive's fall"))
        body->SetType(b2_dynamicBody);
    SetTransform(body->GetPosition(), 180);
    if (glow) glow->setVisible(false);
    SetLinearVelocity(0, 5 * GameData.WidthScale);
    // The array must hold nothing but bees, as the cast is unchecked. Each bee loses its link to
    // the hive, is marked to become dynamic and stops colliding with the squirrel.
    for (engine::Ref* item : bees) {
        auto* bee = static_cast<BeeSprite*>(item);
        bee->health = -1;
        bee->hive = nullptr;
        bee->becomeDynamic = true;
        removeMaskBits(bee->body, eCategorySquirrel);
    }
}

void HiveSprite::OnContactSquirrel(SpriteEX*) {
    if (health <= 0) return;
    angerTimer = 0;
    angerLength = 10;
    // Contact is reported after every step while it lasts; the id test keeps one buzz from being
    // started over another.
    if (GameData.SoundOn && buzzSoundId == -1) startBuzz();
}

void HiveSprite::OnContactBlock(SpriteEX*) {
    if (!body || body->GetType() != b2_dynamicBody) return;
    SetLinearVelocity(-2, 4);
    // Without the block bit the hive drops through the branches after this one bounce.
    removeMaskBits(body, eCategoryBlock | eCategorySquirrel | eCategoryAcorn);
}

void HiveSprite::OnBeginContactGround() {
    SpriteEX::OnBeginContactGround();
    // The ground is also reported after every step, so the flag lets the fade start once from
    // here.
    if (health <= 0 && !fading) {
        fading = true;
        fadeOutThenFinish(this, 1);
    }
}

void HiveSprite::OnDamage(int) {
    if (!body) return;
    setMaskBits(body, eCategoryWall | eCategoryTrunk);
    if (lifeState != eLifeDead) {
        lifeState = eLifeDead;
        countDestroyed();
        playEntityEffect(hurtSound, 1.5f);
        silenceBuzz();
        fall();
        removeMaskBits(body, eCategorySquirrel | eCategoryAcorn);
    }
    stopAllActions();
    engine::SpriteFrameCache::instance().removeUnusedFrames();
    fadeOutThenFinish(this, 2);
}

int* HiveSprite::destroyedTotal(LevelScene& level) { return &level.hivesDestroyedTotal; }

void HiveSprite::glowEffect() {
    if (!glow) return;
    glow->setOpacity(255);
    if (glowRunning) return;
    // One pulse takes 0.6 s, so 10000 of them last 6000 s. The flag stops later calls from
    // stacking a second pulse on the first.
    glow->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::ScaleTo::create(0.4f, 1.15f), engine::ScaleTo::create(0.2f, 0.9f)), 10000));
    glowRunning = true;
}

void HiveSprite::doneFading(engine::Node*) { done = true; }

void HiveSprite::startBuzz() { buzzSoundId = playEntityEffect(kBuzz, 1); }

void HiveSprite::silenceBuzz() {
    if (!GameData.SoundOn) return;
    if (buzzSoundId > 0) engine::AudioEngine::instance().stopEffect(buzzSoundId);
    buzzSoundId = -1;
}

// Leaves the id as it is, since checkAttackTime starts a new buzz straight afterwards; silenceBuzz
// is the one that resets it.
void HiveSprite::stopBuzz() {
    if (buzzSoundId != -1) engine::AudioEngine::instance().stopEffect(buzzSoundId);
}
