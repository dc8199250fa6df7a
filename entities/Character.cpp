#include "entities/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "entities/Acorn.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

// A creature may be hit again only once its timer has come back to this.
constexpr float kHitTimerCap = 11;

// Red while alert, orange within 1.8 half views, yellow beyond that.
engine::Color3B arrowColor(bool alert, float dy, int halfH) {
    if (alert) return {204, 0, 27};
    if (std::abs(dy) < 1.8f * halfH) return {240, 150, 0};
    return {230, 240, 0};
}

}  // namespace

Character::~Character() = default;

bool Character::OnPreContact(SpriteEX*) { return true; }

void Character::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    SpriteEX::OnBeginContact(other, otherFixtureCode);
}

void Character::OnTick() {
    if (hitTimer < kHitTimerCap) hitTimer += frameDt;

    // Box2D forbids changing a body's type during a step, and hits arrive from contacts. If the
    // world is locked, the flag stays set and the next tick tries again.
    if (becomeDynamic && body && worldUnlocked(body->GetWorld(), "making a creature dynamic")) {
        body->SetType(b2_dynamicBody);
        becomeDynamic = false;
    }

    if (tag() == eTagSquirrel || tag() == eTagBee || health <= 0) return;
    LevelScene* level = levelOf(this);
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    if (!squirrel || !squirrel->shieldOn) return;
    float d = squirrel->position().distance(position());
    // Measured from the centre plus half the creature's height: a radius of 80 and a height of 40
    // zap below a distance of 100.
    if (squirrel->shieldRadius + size.height / 2 > d) {
        if (lifeState != eLifeDead) addFadingEffect(level, shieldZapPicture(), position(), 100, 0.65f);
        // Repeats on each tick in range while health is above 0, so overrides must cope with being
        // called again.
        OnDamage(10);
    }
}

void Character::OnContact(SpriteEX*) {}

// Eggs and nests keep this, so the shield does not harm them.
void Character::OnDamage(int) {}

int* Character::destroyedTotal(LevelScene&) { return nullptr; }

void Character::countDestroyed() {
    if (destroyedCounted_) return;
    destroyedCounted_ = true;
    LevelScene* level = levelOf(this);
    countEnemyKill(level ? destroyedTotal(*level) : nullptr);
}

void Character::checkAttackTime(int damage) {
    // A hit sets hitTimer to 0 and the next tick lifts it again, so two contacts between ticks
    // cost health once.
    if (health <= 0 || !(hitTimer > 0)) return;
    health -= damage;
    // Only a bomb's blast deals 4: it leaves the creature scorched.
    if (damage == 4) setColor(engine::Color3B(50, 50, 50));
    if (health < 0) health = 0;
    if (health > 0) flashSprite(1, 0.25f);
    if (!hurtSound.empty()) playEntityEffect(hurtSound, 1.5f);
    hitTimer = 0;
    if (isDead() && body && body->GetType() == b2_staticBody) becomeDynamic = true;
}

void Character::playSound(std::string file, float pitch, float gainFactor, float duration) {
    // A sound asked for while another holds soundId is dropped, not queued; the delayed call frees
    // the slot.
    if (!GameData.SoundOn || soundId != -1) return;
    soundId = playEntityEffect(file, pitch, gainFactor);
    runAction(engine::Sequence::create(engine::Delay::create(duration),
                                       engine::Call::create(this, &Character::resetSoundID)));
}

void Character::resetSoundID() { soundId = -1; }

void Character::doneThrowing() { canThrow = true; }

void Character::throwEgg(std::string image, int tag) {
    LevelScene* level = levelOf(this);
    if (!level || !level->world || !body) return;
    // Bodies cannot be created while the world is stepping, so the throw is skipped before an egg
    // is made.
    if (!worldUnlocked(level->world, "throwEgg")) return;
    Acorn* egg = Acorn::create(image);
    if (!egg) {
        engine::log("throwEgg: no egg picture \"%s\", nothing thrown", image.c_str());
        return;
    }
    egg->thrown = true;
    egg->setTag(tag);
    level->addChild(egg, 98);

    CircleBodyPlan plan;
    plan.type = b2_dynamicBody;
    plan.position = body->GetPosition();
    plan.bullet = true;
    plan.fixedRotation = true;
    plan.radius = 0.55f * egg->textureRect().size.height / GameData.PtmRatio;
    plan.density = 2;
    plan.friction = 0.2f;
    plan.category = eCategoryAcorn;
    // Box2D needs both masks to agree. Enemies are absent here, so the egg does not hit its
    // thrower, even though a bird's mask accepts the acorn category.
    plan.mask = eCategorySquirrel | eCategoryWall;
    b2Body* eggBody = makeCircleBody(level->world, egg, plan);

    // Gives -4 to 1. The cast to int comes before the subtraction, since an unsigned 0 - 4 would
    // wrap around.
    eggBody->SetAngularVelocity(static_cast<float>(static_cast<int>(engine::Random::next32() % 6) - 4));
    eggBody->SetLinearVelocity(isFlipX() ? b2Vec2(-4, 9) : b2Vec2(4, 9));
}

void Character::boost(engine::Vec2 p) {
    LevelScene* level = levelOf(this);
    if (!level) return;
    engine::ParticleSystem* sparkle = engine::ParticleSystem::createSun(30);
    if (!sparkle) return;
    // The burst lasts 0.2 seconds and then removes itself, so no pointer to it is kept.
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setStartSize(16 * GameData.Scale);
    sparkle->setGravity(engine::Vec2(0, -450));
    sparkle->setSpeed(50);
    sparkle->setDuration(0.2f);
    sparkle->setPositionType(engine::ParticleSystem::PositionType::Grouped);
    sparkle->setTextureFile(GameData.getResourcePath("sparkle.png"));
    sparkle->setPosition(p.x, p.y - 10 * GameData.Scale);
    level->addChild(sparkle, zOrder() + 1);
}

void Character::trackEnemy(b2Vec2 squirrelPosition) {
    LevelScene* level = levelOf(this);
    if (!meter || !level) return;
    float sy = squirrelPosition.y * GameData.PtmRatio;
    float ex = position().x, ey = position().y;
    float dy = sy - ey - size.height * 0.5f;

    float H = engine::Director::instance().windowSize().height / level->scale();
    int halfH = static_cast<int>(H / 2);
    int s = static_cast<int>(GameData.Scale);

    meter->setScaleY(1.5f);
    if (halfH < dy && dy < 3.5f * halfH) {
        // Below the view: the arrow sits at the bottom edge, its picture turned to point down.
        meter->setFlipY(true);
        int y = static_cast<int>(sy - (halfH - s));
        int lowest = static_cast<int>(GameData.LevelHeight - H + s);
        if (y > lowest) y = lowest;
        meter->setColor(arrowColor(alert, dy, halfH));
        meter->setOpacity(180);
        inView = false;
        meter->setScaleX(std::min(1.0f, halfH / dy * 1.5f));
        meter->setPosition(ex, static_cast<float>(y));
    } else if (halfH + size.height < -dy && -dy < 3.5f * halfH + size.height) {
        // Above the view: the arrow sits at the top edge, pointing up as drawn.
        meter->setFlipY(false);
        float lift = 4 * s * meter->scaleY();
        int y = static_cast<int>(sy + halfH - lift);
        int highest = static_cast<int>(H - lift);
        if (y < highest) y = highest;
        meter->setColor(arrowColor(alert, dy, halfH));
        meter->setOpacity(180);
        if (sy < H && -dy < H - sy) {
            meter->setOpacity(0);
            inView = true;
        } else {
            inView = false;
        }
        meter->setScaleX(std::min(1.0f, halfH / -dy * 1.5f));
        meter->setPosition(ex, static_cast<float>(y));
    } else {
        meter->setOpacity(0);
        inView = (sy < ey && -dy < halfH + size.height) || (sy > ey && dy < halfH);
    }
}
