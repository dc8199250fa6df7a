#include "entities/Squirrel.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/String.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "entities/Acorn.h"
#include "entities/EntityEffects.h"
#include "entities/NestSprite.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

constexpr float kMetre = static_cast<float>(kPointsPerMetre);
constexpr uint16_t kStartMask = eCategoryEnemy | eCategoryBlock | eCategoryAcorn | eCategoryWall;

int randomBelow(int n) { return static_cast<int>(engine::Random::next32() % static_cast<uint32_t>(n)); }

float newBlinkInterval() { return static_cast<float>(randomBelow(50) + 22) / 10.0f; }

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Degrees from the squirrel toward p: 0 straight down, 180 straight up, positive to the left.
float aimDegrees(engine::Vec2 squirrel, engine::Vec2 p) {
    return std::atan2(squirrel.x - p.x, squirrel.y - p.y) * kRadiansToDegrees;
}

engine::Sprite* pictureSprite(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!sprite) engine::log("Squirrel: no picture %s", picture);
    return sprite;
}

void setOpacityOf(engine::Sprite* sprite, int opacity) {
    if (sprite) sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}

engine::Action* animationAction(const std::vector<std::string>& frames, float delay, bool forever,
                                int tag) {
    engine::Animation* animation = engine::Animation::createWithFrameNames(frames, delay);
    if (!animation) return nullptr;
    engine::ActionInterval* play = engine::PlayAnimation::create(animation);
    if (!play) return nullptr;
    engine::Action* action = forever ? static_cast<engine::Action*>(engine::RepeatForever::create(play))
                                     : static_cast<engine::Action*>(play);
    if (action) action->setTag(tag);
    return action;
}

// A dynamic body for a thrown or dropped acorn, linked to it; its node follows the body at
// once because bodies made during the frame's body walk are not visited until the next one.
b2Body* addAcornBody(b2World* world, Acorn* acorn, const b2Shape& shape, float density,
                     uint16_t mask, b2Vec2 position, float angle, bool bullet) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = bullet;
    def.position = position;
    def.angle = angle;
    b2Body* body = world->CreateBody(&def);
    setBodyEntity(body, acorn);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = 0.7f;
    fixture.restitution = 0.1f;
    fixture.filter.categoryBits = eCategoryAcorn;
    fixture.filter.maskBits = mask;
    body->CreateFixture(&fixture);
    acorn->body = body;
    acorn->setPosition({position.x * GameData.PtmRatio, position.y * GameData.PtmRatio});
    return body;
}

}  // namespace

Squirrel* Squirrel::create() {
    std::string skin = "squirrel1";
    if (GameData.Database) skin = GameData.Database->GetVar("squirrel_name", "squirrel1");
    if (skin.empty()) skin = "squirrel1";
    engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(skin + ".plist"));

    Squirrel* squirrel = new (std::nothrow) Squirrel();
    if (!squirrel) return nullptr;
    squirrel->skinChar = skin.back();
    if (!squirrel->initWithFrameName(squirrel->skinFrame(1))) {
        engine::log("Squirrel: skin %s has no standing frame", skin.c_str());
        delete squirrel;
        return nullptr;
    }
    squirrel->autorelease();
    return squirrel;
}

Squirrel::Squirrel() {
    health = 3;
    hitTimer = 3;
    hurtSound = "Audio/short_scream.wav";
    soundId = -1;
    entityFlag = 0;
    blinkInterval = newBlinkInterval();
}

Squirrel::~Squirrel() = default;

std::string Squirrel::skinFrame(int n) const { return string_format("sqrl%c_%d.png", skinChar, n); }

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
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.allowSleep = false;
    def.fixedRotation = true;
    def.bullet = true;
    def.position.Set(x / kMetre, y / kMetre);
    body = layer->world->CreateBody(&def);
    setBodyEntity(body, this);
    b2PolygonShape box;
    box.SetAsBox(0.42f * picture.width / ptm, 0.19f * picture.height / ptm);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 3;
    fixture.friction = 1;
    fixture.restitution = 0;
    fixture.filter.categoryBits = eCategorySquirrel;
    fixture.filter.maskBits = kStartMask;
    bodyFixture = body->CreateFixture(&fixture);
    setPosition({body->GetPosition().x * ptm, body->GetPosition().y * ptm});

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

float Squirrel::aimFactor() const { return timeSinceThrow < 0.5f ? 0.75f : 0.5f; }

void Squirrel::stopIfRunning(engine::Action* action) {
    if (action && actionByTag(action->tag()) == action) stopAction(action);
}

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
    if (!walking && passThroughBlocks && branchIndex == other->branchIndex && isBlock(other)) return false;
    return true;
}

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
        deathHandled = true;
        const b2Vec2 p = body->GetPosition();
        SetTransform(p.x, p.y + 0.8f, body->GetAngle() * kRadiansToDegrees);
    }
}

void Squirrel::OnContactBlock(SpriteEX* block) {
    if (!block->body) return;
    const b2Vec2 p = body->GetPosition();
    const b2Vec2 blockPos = block->body->GetPosition();
    if (blockContactCount == 0 && !walking) {
        if (p.y < blockPos.y || body->GetLinearVelocity().y > 0) return;
    }
    branchIndex = block->branchIndex;
    if (passThroughBlocks) return;

    if (isDead()) {
        playEntityEffect("Audio/Punch.mp3", 1);
        dropAcorn();
        flashSprite(1, 0.1f);
        blockReenableY = p.y - 2.5f;
        const b2Vec2 v = body->GetLinearVelocity();
        SetLinearVelocity(-2 * GameData.WidthScale * v.x, 2.5f);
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
    if (block->tag() == eTagLeftBlock && walkTargetX > limit) walkTargetX = static_cast<float>(limit);
    if (block->tag() == eTagRightBlock && walkTargetX < limit) walkTargetX = static_cast<float>(limit);

    standingNow = true;

    const b2Vec2 now = body->GetPosition();
    if (!isFlipX() && now.x > blockPos.x + 0.4f && block->tag() == eTagLeftBlock) {
        SetLinearVelocity(-4, 7);
    } else if (isFlipX() && now.x < blockPos.x - 0.4f && block->tag() == eTagRightBlock) {
        SetLinearVelocity(4, 7);
    } else {
        return;
    }
    hopTicks = 1;
    restart(jumpAction.get());
}

void Squirrel::OnContactBird(SpriteEX* bird) {
    if (auto* creature = dynamic_cast<Character*>(bird); creature && creature->isDead()) return;
    checkAttackTime();
    grounded = false;
    removeMaskBits(body, eCategoryEnemy);
    hurt = true;
    SetLinearVelocity(0, 0);
    blockReenableY = body->GetPosition().y + GameData.WidthScale;
}

void Squirrel::OnContactSpider(SpriteEX* spider) {
    if (auto* creature = dynamic_cast<Character*>(spider); creature && creature->isDead()) return;
    OnContactDamage(spider);
}

void Squirrel::OnContactDamage(SpriteEX* egg) {
    checkAttackTime();
    removeMaskBits(body, eCategoryEnemy);
    hurt = true;
    const float otherVx = egg->body ? egg->body->GetLinearVelocity().x : 0;
    SetLinearVelocity(otherVx > 0 ? -5.0f : 5.0f, 11);
}

void Squirrel::OnContactHive(SpriteEX* hive) {
    if (!hive->body || hive->body->GetType() != b2_staticBody) return;
    float dx = body->GetPosition().x - hive->body->GetPosition().x;
    float dy = body->GetPosition().y - hive->body->GetPosition().y;
    if (dx > 0 && dx < 1)
        dx = 5;
    else if (dx < 0 && dx > -1)
        dx = -5;
    if (dy > 0) dy = 5;
    SetLinearVelocity(dx, dy);
}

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

void Squirrel::OnBeginContactGround() {
    standingNow = true;
    branchIndex = -1;
    if (!isDead() || entityFlag != 0 || !body) return;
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

    if (v.y < -1.5f && (body->GetPosition().y < blockReenableY || blockReenableY == 0)) {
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
        if (!grounded && !standingNow && !isDead() && blockContactCount <= 0 && std::fabs(u.y) > 1.5f) {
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

            const float x = body->GetPosition().x;
            if (u.y < 1.5f && ((u.x > 0 && x > jumpTargetX - 2.05f) || (u.x < 0 && x < jumpTargetX + 2.05f)))
                SetLinearVelocity(0.9f * u.x, u.y);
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
        eyes->setPosition({textureRect().size.width - 17 * S, 22 * S});
    } else {
        eyes->setFlipX(false);
        eyes->setPosition({0, 22 * S});
    }
    if (isDead()) {
        showEyePicture(eyes, "eyes_dead.png");
        eyes->setVisible(true);
        return;
    }
    stepBlink(eyes, blinkTimer, blinkInterval, newBlinkInterval, "eyes_full_blink.png", "eyes_half_blink.png");
}

// ---------------------------------------------------------------- shield

void Squirrel::TurnOnShield() {
    if (shieldOn) return;
    shieldOn = true;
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
        timed = Sequence::create(Repeat::create(pulse(), 14),
                                 Spawn::create(Repeat::create(pulse(), 6), Blink::create(3, 15)));
    } else {
        timed = Sequence::create(RotateBy::create(7, -10800),
                                 Spawn::create(RotateBy::create(3, -2520), Blink::create(3, 15)));
    }
    ring->runAction(Sequence::create(timed, Call::create(this, &Squirrel::OnLoseShield)));
}

void Squirrel::OnLoseShield() {
    if (shieldRing) shieldRing->setVisible(false);
    shieldOn = false;
    if (body) addMaskBits(body, eCategoryEnemy);
}

// ---------------------------------------------------------------- aiming and throwing

void Squirrel::setTargetOpacity(int ring, int redRing, int arrows) {
    setOpacityOf(aimRing, ring);
    setOpacityOf(aimRingRed, redRing);
    for (engine::Sprite* arrow : aimArrows) setOpacityOf(arrow, arrows);
}

void Squirrel::rotateAim(float degrees, bool ringsToo) {
    if (ringsToo && aimRing) aimRing->setRotation(degrees);
    if (aimRingRed) aimRingRed->setRotation(degrees);
    for (engine::Sprite* arrow : aimArrows)
        if (arrow) arrow->setRotation(degrees);
}

void Squirrel::placeAim(engine::Vec2 at) {
    for (engine::Sprite* sprite : {aimRing, aimRingRed, aimArrows[0], aimArrows[1], aimArrows[2], aimArrows[3]})
        if (sprite) sprite->setPosition(at);
}

void Squirrel::meterToward(engine::Vec2 p) {
    const float S = GameData.Scale;
    const float ptm = GameData.PtmRatio;
    const b2Vec2 b = body->GetPosition();
    setArrowMeter(S * std::fabs((p.x / ptm - b.x) * 4.5f), S * std::fabs((p.y / ptm - b.y) * 5.2f));
}

void Squirrel::updateTargetPos(b2Vec2 position) {
    if (!aiming) return;
    placeAim({position.x * GameData.PtmRatio, position.y * GameData.PtmRatio});
}

void Squirrel::setArrowMeter(float powerX, float powerY) {
    const float X = powerX / GameData.Scale;
    const float Y = powerY / GameData.Scale;
    int shown;
    if (X > 25 || Y > 25)
        shown = 4;
    else if (X > 20 || Y > 20)
        shown = 3;
    else if (X > 15 || Y > 15)
        shown = 2;
    else if (X > 10 || Y > 10)
        shown = 1;
    else if (X > 5 || Y > 5)
        shown = 0;
    else
        return;
    for (int i = 0; i < 4; ++i) setOpacityOf(aimArrows[i], i < shown ? 200 : 0);
}

void Squirrel::touchesBegan(engine::Vec2 p) {
    if (!body) return;
    touchCancelled = false;
    const float ptm = GameData.PtmRatio;
    const engine::Vec2 s(body->GetPosition().x * ptm, body->GetPosition().y * ptm);
    const float d = distance(s, p);
    if (d < 1.25f * aimFactor() * ringWidth()) {
        aimAngle = aimDegrees(s, p);
        rotateAim(aimAngle, true);
        meterToward(p);
        placeAim(s);
        setOpacityOf(aimRing, 200);
        aiming = true;
    } else {
        setOpacityOf(aimRing, 0);
        aiming = false;
        walkOffset = p.x / ptm - body->GetPosition().x;
        walkTargetX = p.x + (level() ? level()->position().x : 0);
        walkRequested = true;
    }
    walkHoldTicks = 0;
    stopIfRunning(landAction.get());
}

void Squirrel::touchesMoved(engine::Vec2 p) {
    if (!body) return;
    if (touchCancelled) {
        setTargetOpacity(0, 0, 0);
        return;
    }
    LevelScene* layer = level();
    walkTargetX = p.x + (layer ? layer->position().x : 0);
    const float ptm = GameData.PtmRatio;
    if (!aiming) {
        walkOffset = p.x / ptm - body->GetPosition().x;
        if (!walkRequested && !(layer && layer->pinching) && walkAction) runAction(walkAction.get());
        walkRequested = true;
        return;
    }
    const engine::Vec2 s(body->GetPosition().x * ptm, body->GetPosition().y * ptm);
    if (p.x > s.x + 3)
        setFlipX(true);
    else if (p.x < s.x - 3)
        setFlipX(false);
    const float d = distance(s, p);
    const float layerScale = layer && layer->scale() > 0 ? layer->scale() : 1;
    const float m = aimFactor() * ringWidth() / layerScale;
    const float a = aimDegrees(s, p);
    if (aimRing) aimRing->setRotation(a);
    if (d > layerScale * m) {
        setOpacityOf(aimRingRed, 200);
        meterToward(p);
        setOpacityOf(aimRing, 0);
        aimAngle = a;
        rotateAim(a, false);
    } else if (d < m) {
        setTargetOpacity(200, 0, 0);
    }
}

b2Vec2 Squirrel::releaseVelocity(engine::Vec2 p, float& tiltDegrees) {
    const float ptm = GameData.PtmRatio;
    const b2Vec2 b = body->GetPosition();
    const float sx = b.x * ptm, sy = b.y * ptm;
    const float dx = p.x / ptm - b.x;
    const float dy2 = 2 * (p.y / ptm - b.y);
    float vy, k;
    if (p.y < sy) {
        vy = 4;
        k = 1.75f;
    } else {
        vy = dy2 + 5;
        k = 0;
    }
    const float c = dy2 > 0 ? 1.9f : 1.0f;
    float vx;
    if (p.x < sx) {
        vx = std::max((c + k) * dx, -9.0f);
        if (isFlipX()) setAnchorPoint({0.45f, anchorPoint().y});
        setFlipX(false);
        tiltDegrees = -55;
    } else {
        vx = std::min(c * dx, 9.0f);
        if (!isFlipX()) setAnchorPoint({0.55f, anchorPoint().y});
        setFlipX(true);
        tiltDegrees = 55;
    }
    return b2Vec2(vx, vy);
}

void Squirrel::endWalk() {
    stopIfRunning(walkAction.get());
    if (walkRequested && !landPending) showStandingFrame();
    SetFixedRotation(false);
    walkRequested = false;
    walking = false;
    walkHoldTicks = 0;
}

void Squirrel::touchesEnded(engine::Vec2 p) {
    if (!body) return;
    if (touchCancelled) {
        setTargetOpacity(0, 0, 0);
        return;
    }
    float tilt = 0;
    const b2Vec2 velocity = releaseVelocity(p, tilt);
    const float ptm = GameData.PtmRatio;
    const engine::Vec2 s(body->GetPosition().x * ptm, body->GetPosition().y * ptm);
    if (aiming && distance(s, p) < 60 * GameData.Scale) {
        aiming = false;
        setTargetOpacity(0, 0, 0);
        return;
    }
    if (!walking && !aiming)
        jump(p, velocity, tilt);
    else if (aiming)
        calcThrowType(p);
    endWalk();
}

void Squirrel::touchesCancelled() {
    touchCancelled = true;
    aiming = false;
    setTargetOpacity(0, 0, 0);
    if (body) endWalk();
}

void Squirrel::calcThrowType(engine::Vec2 p) {
    LevelScene* layer = level();
    if (!layer || !body) return;
    const int n = layer->acornAmmo;
    auto twang = [&] {
        if (!GameData.SoundOn) return;
        playEntityEffect("Audio/Twang.wav", 1);
        layer->flashAcorn();
    };
    if (n == 0) twang();
    switch (GameData.Weapon) {
    case eWeaponSingle:
        if (n == 1) layer->flashAcorn();
        throwAcorn(p);
        return;
    case eWeaponDouble:
        if (n > 1) {
            if (n == 2) layer->flashAcorn();
            throwAcorn(p);
            const float ptm = GameData.PtmRatio;
            const engine::Vec2 s(body->GetPosition().x * ptm, body->GetPosition().y * ptm);
            const float d = distance(s, p);
            const float b = (aimAngle + 4) / kRadiansToDegrees;
            throwAcorn({s.x - d * std::sin(b), s.y - d * std::cos(b)});
            return;
        }
        break;
    case eWeaponBomb:
        if (n > 3) {
            if (n == 4) layer->flashAcorn();
            throwAcorn(p);
            return;
        }
        break;
    default:
        return;
    }
    setTargetOpacity(0, 0, 0);
    twang();
}

void Squirrel::throwAcorn(engine::Vec2 p) {
    LevelScene* layer = level();
    if (layer && body && layer->world) {
        const float ptm = GameData.PtmRatio;
        const b2Vec2 b = body->GetPosition();
        const float wr = ringWidth();
        const float d = distance({b.x * ptm, b.y * ptm}, p);
        const float r = wr / 2 / ptm;
        if (d > 0.3f * wr && layer->acornAmmo > 0 && worldUnlocked(layer->world, "throwAcorn")) {
            // A missing picture throws nothing and costs nothing.
            if (Acorn* acorn = Acorn::create("acorn.png")) {
                const bool bomb = GameData.Weapon == eWeaponBomb;
                acorn->thrown = true;
                acorn->hitsLeft = 1;
                acorn->setTag(eTagAcorn);
                layer->addChild(acorn, 98);
                b2CircleShape circle;
                circle.m_radius = 0.55f * acorn->textureRect().size.height / ptm;
                const float a = aimAngle / kRadiansToDegrees;
                b2Body* thrown = addAcornBody(layer->world, acorn, circle, bomb ? 15.0f : 2.0f,
                                              eCategoryEnemy | eCategorySquirrel | eCategoryWall,
                                              {b.x - 0.3f * r * std::sin(a), b.y - 0.3f * r * std::cos(a)}, 0, true);
                thrown->SetAngularVelocity(static_cast<float>(randomBelow(6) - 4));
                const float vx = (p.x / ptm - b.x) * 5;
                float vy = (p.y / ptm - b.y) * 5;
                vy *= vy < 0 ? 0.9f : 1.1f;
                thrown->SetLinearVelocity({vx, vy});
                layer->acornAmmo -= bomb ? 4 : 1;
            } else {
                engine::log("Squirrel: no acorn picture; nothing thrown");
            }
        }
    }
    setTargetOpacity(0, 0, 0);
    timeSinceThrow = 0;
}

void Squirrel::dropAcorn() {
    LevelScene* layer = level();
    if (!layer || !layer->world || !body || !worldUnlocked(layer->world, "dropAcorn")) return;
    Acorn* acorn = Acorn::create("acorn.png");
    if (!acorn) {
        engine::log("Squirrel: no acorn picture; nothing dropped");
        return;
    }
    acorn->thrown = false;
    acorn->setTag(eTagAcorn);
    layer->addChild(acorn, 98);
    b2PolygonShape box;
    box.SetAsBox(0.01f, 0.01f);
    const float angle = static_cast<float>(randomBelow(180) + 1) / kRadiansToDegrees;
    b2Body* dropped = addAcornBody(layer->world, acorn, box, 2, eCategoryWall, body->GetPosition(), angle, false);
    const float s = static_cast<float>(randomBelow(6) - 4);
    dropped->SetAngularVelocity(s);
    dropped->SetLinearVelocity({s * GameData.Scale, 3 * GameData.Scale});
}

// ---------------------------------------------------------------- jumping and walking

void Squirrel::jump(engine::Vec2 target, b2Vec2 velocity, float tiltDegrees) {
    if (!body) return;
    hopTicks = 0;
    const float ptm = GameData.PtmRatio;
    const b2Vec2 b = body->GetPosition();
    const float sx = b.x * ptm, sy = b.y * ptm;
    float vx = velocity.x, vy = velocity.y;
    if (grounded) {
        blockReenableY = 0;
        landPending = true;
        boostUsed = false;
        SetTransform(b.x, b.y + 0.2f, tiltDegrees);
        SetFixedRotation(true);
        if (vy < 6.5f && std::fabs(vx) < 6 && target.y > sy)
            vy = 6.5f;
        else if (vy < 9 && target.y > (b.y - 1.5f) * ptm)
            vy = 9;
        const float A = std::fabs(aimDegrees({sx, sy}, target));
        float factor;
        if (A > 170)
            factor = 0.5f;
        else if (A > 160)
            factor = 0.55f;
        else if (A > 150)
            factor = 0.6f;
        else if (A > 140)
            factor = 0.65f;
        else if (A > 130)
            factor = 0.75f;
        else if (A > 120)
            factor = 0.9f;
        else if (A > 90)
            factor = 1.05f;
        else if (target.y >= (b.y - 1.2f) * ptm)
            factor = 1.15f;
        else {
            // Falling to a target well below: blocks stay open until the squirrel nears it.
            const float h = 2 * 0.19f * textureRect().size.height / ptm;
            blockReenableY = std::min(target.y / ptm + 3 * h, b.y - h);
            if (A >= 60)
                factor = 1.45f;
            else if (A >= 55)
                factor = 1.4f;
            else if (A >= 50)
                factor = 1.35f;
            else if (A >= 45)
                factor = 1.3f;
            else if (A >= 40)
                factor = 1.2f;
            else if (A >= 35)
                factor = 0.9f;
            else if (A >= 30)
                factor = 0.85f;
            else
                factor = 0.8f;
        }
        vx *= factor;
        playEntityEffect("Audio/boing.wav", 1, 0.5f);
        SetLinearVelocity(1.3f * vx, 1.3f * std::min(vy, 16.0f));
        jumpTargetX = target.x / ptm;
    } else {
        if (boostUsed) return;
        boostUsed = true;
        boost({sx, sy});
        playEntityEffect("Audio/boost.wav", 1, 0.5f);
        SetLinearVelocity(1.3f * vx, 1.3f * std::min(vy, 16.0f));
    }
    restart(jumpAction.get());
    removeMaskBits(body, eCategoryBlock);
}

void Squirrel::squirrelWalk() {
    if (isDead() || !grounded) return;
    LevelScene* layer = level();
    if (!walkRequested || aiming || (layer && layer->pinching)) {
        walkHoldTicks = 0;
        return;
    }
    if (walking) {
        walkHoldTicks = 0;
        walk();
        return;
    }
    if (walkHoldTicks < 9) {
        ++walkHoldTicks;
        return;
    }
    walkHoldTicks = 0;
    restart(walkAction.get());
    walk();
}

void Squirrel::walk() {
    walking = true;
    SetFixedRotation(false);
    const float S = GameData.Scale;
    const float ptm = GameData.PtmRatio;
    const float L = level() ? level()->position().x : 0;
    const float X = position().x + L;
    float step;
    if (walkOffset < 0 && X > walkTargetX + 8 * S) {
        setFlipX(false);
        step = -0.125f * S;
    } else if (walkOffset > 0 && walkTargetX - 8 * S > X) {
        setFlipX(true);
        step = 0.125f * S;
    } else {
        walkRequested = false;
        stopIfRunning(walkAction.get());
        showStandingFrame();
        return;
    }
    if (!grounded) return;
    const b2Vec2 b = body->GetPosition();
    float tilt = isFlipX() ? 7.0f : -7.0f;
    if (b.y < 10) tilt = 0;
    step = std::clamp(step, -1.0f, 1.0f);
    const float angle = tilt + body->GetAngle();
    if (isFlipX()) {
        if ((b.x + step) * ptm >= GameData.LevelWidth - 30 * S) return;
    } else {
        if ((b.x + step) * ptm <= 30 * S) return;
    }
    const bool longStep = stepToggle;
    stepToggle = !stepToggle;
    const float move = step / S * (longStep ? 1.5f : 1.0f);
    SetTransform(b.x + move, b.y, angle);
    SetLinearVelocity(0, 0.3f);
}
