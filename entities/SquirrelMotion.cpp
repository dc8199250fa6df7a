#include "entities/Squirrel.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/SquirrelSupport.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// Jumping and walking: the release velocity of a tap, the jump with its boost, and the
// held-finger walk along a branch.

using namespace squirrel_support;

// ---------------------------------------------------------------- jumping and walking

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
