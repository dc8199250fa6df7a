#include "entities/Squirrel.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/GameRules.h"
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
    const game_rules::Velocity<float> v =
        game_rules::jumpReleaseVelocity(p.x / ptm - b.x, p.y / ptm - b.y, p.x < sx, p.y < sy);
    if (p.x < sx) {
        if (isFlipX()) setAnchorPoint({0.45f, anchorPoint().y});
        setFlipX(false);
        tiltDegrees = -55;
    } else {
        if (!isFlipX()) setAnchorPoint({0.55f, anchorPoint().y});
        setFlipX(true);
        tiltDegrees = 55;
    }
    return b2Vec2(v.x, v.y);
}

void Squirrel::endWalk() {
    stopIfRunning(walkAction.get());
    // jump() sets landPending before touchesEnded calls this, so the standing frame does not
    // replace the jump's pictures.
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
        SetTransform(b.x, b.y + static_cast<float>(game_rules::kJumpStartRise), tiltDegrees);
        SetFixedRotation(true);
        vy = game_rules::groundJumpRise<float>({vx, vy}, target.y, b.y, ptm);
        const float A = std::fabs(aimDegrees({sx, sy}, target));
        const bool farBelow = game_rules::jumpFarBelow(target.y, b.y, ptm);
        // Falling to a target well below: blocks stay open until the squirrel nears it.
        if (A <= 90 && farBelow)
            blockReenableY = game_rules::dropReenableY(target.y, b.y, ptm, textureRect().size.height);
        const float factor = static_cast<float>(game_rules::jumpAngleFactor(A, farBelow));
        vx *= factor;
        playEntityEffect("Audio/boing.wav", 1, 0.5f);
        const game_rules::Velocity<float> launch = game_rules::jumpLaunch<float>({vx, vy});
        SetLinearVelocity(launch.x, launch.y);
        jumpTargetX = target.x / ptm;
    } else {
        if (boostUsed) return;
        boostUsed = true;
        boost({sx, sy});
        playEntityEffect("Audio/boost.wav", 1, 0.5f);
        const game_rules::Velocity<float> launch = game_rules::jumpLaunch<float>({vx, vy});
        SetLinearVelocity(launch.x, launch.y);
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
    // Nine calls only count and the tenth starts the walk, which leaves shorter touches free to
    // become jumps.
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
        // walking stays true until endWalk, so the release will not jump, and a new finger move
        // resumes walking without another hold.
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
    // Steps alternate between 0.1875 and 0.125 m, because Scale cancels out while the clamp above
    // does not bite.
    const float move = step / S * (longStep ? 1.5f : 1.0f);
    SetTransform(b.x + move, b.y, angle);
    SetLinearVelocity(0, 0.3f);
}
