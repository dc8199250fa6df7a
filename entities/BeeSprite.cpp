#include "entities/BeeSprite.h"


#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RefUtil.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/HiveSprite.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

BeeSprite::BeeSprite() {
    health = 1;
    fading = false;
    alert = false;
}

BeeSprite* BeeSprite::create(std::string file) {
    return engine::createVia<BeeSprite>(
        [&](BeeSprite* bee) { return bee->initWithFile(GameData.getResourcePath(file)); });
}

void BeeSprite::addBees(int count, HiveSprite* hive) {
    if (!hive) return;
    const bool bumble = hive->kind == eHiveBumble;
    const char* picture = bumble ? "bumble_bee.png" : "bee.png";
    const int zBase = bumble ? 39 : 37;
    LevelScene* level = levelOf(hive);
    if (!level) return;
    const float ptm = GameData.PtmRatio;

    for (int i = 0; i < count; ++i) {
        BeeSprite* bee = create(picture);
        if (!bee) {
            engine::log("Unable to create bee sprite!");
            return;
        }
        bee->hive = hive;
        bee->setTag(eTagBee);
        bee->size = bee->boundingBox().size;
        bee->setMeter(makeEnemyMeter());
        if (bee->meter) level->addChild(bee->meter, 98);
        // An ordinary hive parks its first eleven bees (0 to 10) and makes the rest guards, so a
        // count of 15 gives 4 guards. Bumble bees are all guards.
        bee->guard = bumble || i > 10;
        bee->parked = !bumble && i <= 10;
        level->addChild(bee, zBase + i);
        hive->bees.add(bee);

        BoxBodyPlan plan;
        plan.type = b2_staticBody;
        plan.allowSleep = false;
        plan.fixedRotation = true;
        plan.position = hive->beeHome;
        plan.halfWidth = bee->textureRect().size.width / ptm * 0.45f;
        plan.halfHeight = bee->textureRect().size.height / ptm * 0.4f;
        plan.density = 0.001f;
        plan.friction = 1;
        plan.restitution = 0.2f;
        plan.category = eCategoryEnemy;
        plan.mask = eCategorySquirrel | eCategoryWall;
        makeBoxBody(level->world, bee, plan);
    }
}

void BeeSprite::OnTick() {
    Character::OnTick();
    if (health <= 0 && meter) meter->setOpacity(0);
    if (done) {
        switchOffBody(this);
        done = false;
        lifeState = eLifeDead;
        return;
    }
    if (health > 0 && hive) {
        LevelScene* level = levelOf(this);
        if (level && level->squirrel && level->squirrel->body && body) moveBee(level->squirrel);
    } else if (health <= 0 && !fading && onGroundEdge) {
        FadeOut();
    }
}

void BeeSprite::moveBee(Squirrel* squirrel) {
    const float scale = GameData.Scale, ptm = GameData.PtmRatio;
    const float returnStep = scale * 1.4f;
    const b2Vec2 sq = squirrel->body->GetPosition();
    const uint32_t r1 = engine::Random::next32();
    const uint32_t r2 = engine::Random::next32();
    // Random jitter in pixels: over the 32-bit range dx spans about -1.05 to 1.10 and dy about
    // -2.09 to 2.20, times Scale.
    float dx = static_cast<float>((r1 * 5e-10 - 1.05) * scale);
    float dy = static_cast<float>((r2 * 1e-9 - 2.09) * scale);
    const b2Vec2 b = body->GetPosition();
    auto& audio = engine::AudioEngine::instance();

    if (squirrel->isDead() && GameData.SoundOn && hive->buzzSoundId != -1) {
        audio.stopEffect(hive->buzzSoundId);
        hive->buzzSoundId = -1;
    }

    // Facing follows the chase: unflipped faces left.
    auto chaseX = [&](float speed) {
        // Within half a metre of the squirrel neither branch runs, which keeps the bee from
        // flipping back and forth above it.
        if (b.x > sq.x + 0.5f) {
            dx -= speed;
            setFlipX(false);
        } else if (b.x < sq.x - 0.5f) {
            dx += speed;
            setFlipX(true);
        }
    };
    // Reads dx and dy when called, so steering must be finished first; dividing by PtmRatio turns
    // the pixel step into metres.
    auto moveBy = [&]() { SetTransform(b.x + dx / ptm, b.y + dy / ptm, 0); };
    auto glowOff = [&]() {
        if (hive->glow) {
            hive->glow->stopAllActions();
            hive->glow->setOpacity(0);
        }
        hive->glowRunning = false;
    };

    if (hive->angerTimer < 10) {
        const float t = hive->angerTimer;
        // The chase quickens as the timer rises: at 2 the step is half a design point, at 8 it is
        // two.
        const float speed = scale * t / 4;
        if (t < hive->angerLength) {
            alert = true;
            hive->glowEffect();
            parked = false;
            chaseX(speed);
            if (b.y > sq.y + 0.5f) {
                dy -= speed;
            } else if (b.y < sq.y - 0.5f) {
                dy += speed;
            }
            trackEnemy(sq);
        } else {
            alert = false;
            glowOff();
            // 10 marks the hive as calm, which sends later calls past this branch. Nothing in this
            // function advances the timer; it is just reset.
            hive->angerTimer = 10;
            if (GameData.SoundOn && hive->buzzSoundId != -1) audio.stopEffect(hive->buzzSoundId);
            hive->buzzSoundId = -1;
        }
        moveBy();
        return;
    }

    if (meter) meter->setOpacity(0);
    const b2Vec2 h = hive->body ? hive->body->GetPosition() : hive->beeHome;
    const float dist = (sq - h).Length() * ptm;
    const bool inRange = dist < hive->guardRange * scale;
    if (inRange) {
        hive->glowEffect();
    } else {
        glowOff();
    }

    if (!hive->isDead() && inRange && (guard || hive->kind == eHiveBumble)) {
        // A bumble hive starts its anger here without moving the bee; the chase begins with a
        // later call.
        if (hive->kind == eHiveBumble) {
            hive->angerTimer = 0;
            hive->angerLength = 5;
            if (GameData.SoundOn && hive->buzzSoundId == -1)
                hive->buzzSoundId = playEntityEffect("Audio/Beehive.mp3", 1);
            return;
        }
        // The timer is at least 10 here, so a guard's step is at least 0.45 * 10 / 4 = 1.125
        // design points.
        const float speed = scale * 0.45f * hive->angerTimer / 4;
        chaseX(speed);
        if (b.y > sq.y + 0.5f) {
            dy -= speed;
        } else if (b.y < sq.y - 1.0f) {
            dy += speed;
        }
        moveBy();
        return;
    }

    setFlipX(false);
    // Recomputed so that home follows a hive whose body moves.
    hive->beeHome = h - b2Vec2(5 / ptm, 2 / ptm);
    const b2Vec2 home = hive->beeHome;
    // Home is a box from 123 pixels left to 30 right and from 60 below to 20 above. Inside it a
    // bee that is not a guard snaps to the home point and parks, while a guard just jitters.
    const float right = home.x + 30 / ptm, left = home.x - 123 / ptm;
    const float top = home.y + 20 / ptm, bottom = home.y - 60 / ptm;
    const bool inside = b.x < right && b.x > left && b.y < top && b.y > bottom;
    if (!guard && inside) {
        if (!parked) {
            SetTransform(home, 0);
            parked = true;
        }
        return;
    }
    if (parked) return;
    if (b.x > right) {
        dx -= returnStep;
    } else if (b.x < left) {
        dx += returnStep;
        setFlipX(true);
    }
    if (b.y > top) {
        dy -= returnStep;
    } else if (b.y < bottom) {
        dy += returnStep;
    }
    moveBy();
}

void BeeSprite::FadeOut() {
    fading = true;
    fadeOutThenFinish(this, 1);
}

// Sets just the flag; OnTick does the body work.
void BeeSprite::doneFading(engine::Node*) { done = true; }
