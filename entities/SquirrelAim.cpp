#include "entities/Squirrel.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "entities/Acorn.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/GameRules.h"
#include "entities/SquirrelSupport.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// Aiming and throwing, and the touches that start an aim, a walk or a jump.

using namespace squirrel_support;

namespace {

// The dynamic body of a thrown or dropped acorn.
BodyPlan acornBodyPlan(b2Vec2 position, float angleDegrees, float density, uint16_t mask, bool bullet) {
    BodyPlan plan;
    plan.type = b2_dynamicBody;
    plan.bullet = bullet;
    plan.position = position;
    plan.angleDegrees = angleDegrees;
    plan.density = density;
    plan.friction = 0.7f;
    plan.restitution = 0.1f;
    plan.category = eCategoryAcorn;
    plan.mask = mask;
    return plan;
}

}  // namespace

// ---------------------------------------------------------------- aiming and throwing

void Squirrel::setTargetOpacity(int ring, int redRing, int arrows) {
    setOpacityOf(aimRing, ring);
    setOpacityOf(aimRingRed, redRing);
    for (engine::Sprite* arrow : aimArrows) setOpacityOf(arrow, arrows);
}

// With ringsToo false the plain ring is left alone; touchesMoved uses this because it has already
// turned that ring itself.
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

// Weights the finger's offset in metres by 4.5 across and 5.2 up or down. The factor S is divided
// out again in setArrowMeter: a finger 4 m to the side at the same height gives 18 there, which
// lights two arrows. The body must exist.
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

// The stronger of the two components decides, so X 18 with Y 22 shows three arrows. When both are
// 5 or less, the arrows keep whatever opacity they had.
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
    if (d < static_cast<float>(game_rules::kAimStartReach) * aimFactor() * ringWidth()) {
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
        // touchesBegan already sets walkRequested for a walk, so this restarts the animation only
        // after walk() has reached its target and cleared the request while the finger is still
        // down.
        if (!walkRequested && !(layer && layer->pinching) && walkAction) runAction(walkAction.get());
        walkRequested = true;
        return;
    }
    const engine::Vec2 s(body->GetPosition().x * ptm, body->GetPosition().y * ptm);
    // The 3-point dead band stops the picture flipping back and forth when the finger is almost
    // straight above or below.
    if (p.x > s.x + 3)
        setFlipX(true);
    else if (p.x < s.x - 3)
        setFlipX(false);
    const float d = distance(s, p);
    const float layerScale = layer && layer->scale() > 0 ? layer->scale() : 1;
    const float m = aimFactor() * ringWidth() / layerScale;
    const float a = aimDegrees(s, p);
    if (aimRing) aimRing->setRotation(a);
    // layerScale cancels out here but not in the test below. With factor times width 80 and a
    // layer scale of 2, the red ring appears past 80, the plain one returns under 40, and between
    // them nothing changes.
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
    if (aiming && distance(s, p) < static_cast<float>(game_rules::kThrowCancelDistance) * GameData.Scale) {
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
        // The acorn counter flashes when this throw uses up the last ammo: 1 here, 2 for the
        // double and 4 for the bomb.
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
            // The second acorn goes 4 degrees further round at the same distance. With aimAngle 86
            // and d 100 the angle is 90, so its target is 100 points straight left.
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
        if (d > static_cast<float>(game_rules::kThrowRingFraction) * wr && layer->acornAmmo > 0 &&
            worldUnlocked(layer->world, "throwAcorn")) {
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
                const BodyPlan plan = acornBodyPlan({b.x - 0.3f * r * std::sin(a), b.y - 0.3f * r * std::cos(a)},
                                                    0, bomb ? 15.0f : 2.0f,
                                                    eCategoryEnemy | eCategorySquirrel | eCategoryWall, true);
                b2Body* thrown = makeEntityBody(layer->world, acorn, plan, circle);
                thrown->SetAngularVelocity(static_cast<float>(engine::Random::below(6) - 4));
                const game_rules::Velocity<float> v = game_rules::throwVelocity(p.x / ptm - b.x, p.y / ptm - b.y);
                thrown->SetLinearVelocity({v.x, v.y});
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
    const float degrees = static_cast<float>(engine::Random::below(180) + 1);
    const BodyPlan plan = acornBodyPlan(body->GetPosition(), degrees, 2, eCategoryWall, false);
    b2Body* dropped = makeEntityBody(layer->world, acorn, plan, box);
    const float s = static_cast<float>(engine::Random::below(6) - 4);
    dropped->SetAngularVelocity(s);
    dropped->SetLinearVelocity({s * GameData.Scale, 3 * GameData.Scale});
}
