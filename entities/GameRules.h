#pragma once
// The rules of the squirrel's world, written once: gravity, the squirrel's body, its jump and
// its throw. The game plays by them, the level bot predicts jumps and aims throws with them and
// the level checker proves every level playable with them, so a change here reaches all three.
// Plain numbers and small functions, no Box2D and no engine: the tools include it on its own.
// The functions are templates so that the game keeps its float arithmetic and the tools their
// double; every constant is written in double and rounds to the game's float literal.

#include <algorithm>
#include <cmath>

namespace game_rules {

// ---------------------------------------------------------------- the world

// Design points (level files) per metre of the physics world.
constexpr int kPointsPerMetre = 32;
// Downward, m/s².
constexpr double kGravity = 29;

// ---------------------------------------------------------------- the squirrel's body

// Every skin's frames, in design points.
constexpr double kSquirrelPictureWidth = 44;
constexpr double kSquirrelPictureHeight = 40;
// The body is a box of these fractions of the picture (half width, half height).
constexpr double kBodyHalfWidthFactor = 0.42;
constexpr double kBodyHalfHeightFactor = 0.19;
constexpr double kBodyHalfWidth = kBodyHalfWidthFactor * kSquirrelPictureWidth;     // design points
constexpr double kBodyHalfHeight = kBodyHalfHeightFactor * kSquirrelPictureHeight;  // design points
// A standing squirrel's body centre above its surface, design points.
constexpr double kStandHeight = kBodyHalfHeight;

template <typename T>
struct Velocity {
    T x = 0, y = 0;
};

// ---------------------------------------------------------------- the jump

// A jump starts this far (metres) above where the squirrel stood.
constexpr double kJumpStartRise = 0.2;
// Every jump's velocity is scaled by this, its upward part capped before.
constexpr double kJumpBoost = 1.3;
constexpr double kJumpMaxRise = 16;  // m/s
// In the air, the horizontal speed is damped near the release x while the squirrel is slow
// vertically; branches become solid again once it falls faster than kSlowFall.
constexpr double kAirDrag = 0.9;
constexpr double kAirDragReach = 2.05;  // metres either side of the release x
constexpr double kSlowFall = 1.5;       // m/s

// The velocity a release (dx, dy) metres from the body centre asks for; `left` and `below`
// say where the release lies (the game decides them in points).
template <typename T>
Velocity<T> jumpReleaseVelocity(T dx, T dy, bool left, bool below) {
    const T dy2 = 2 * dy;
    const T k = below ? T(1.75) : T(0);
    const T c = dy2 > 0 ? T(1.9) : T(1);
    Velocity<T> v;
    v.y = below ? T(4) : dy2 + 5;
    v.x = left ? std::max((c + k) * dx, T(-9)) : std::min(c * dx, T(9));
    return v;
}

// From the ground a weak release is lifted: a short hop up gets 6.5 m/s, anything not far
// below 9. `tapY` in points, `bodyY` in metres, `ptm` points per metre as the game runs.
template <typename T>
T groundJumpRise(Velocity<T> v, T tapY, T bodyY, T ptm) {
    const T vx = v.x, vy = v.y;
    if (vy < T(6.5) && std::fabs(vx) < 6 && tapY > bodyY * ptm) return T(6.5);
    if (vy < 9 && tapY > (bodyY - T(1.5)) * ptm) return T(9);
    return vy;
}

// A release more than 1.2 m below the body centre: a drop to a lower branch.
template <typename T>
bool jumpFarBelow(T tapY, T bodyY, T ptm) {
    return !(tapY >= (bodyY - T(1.2)) * ptm);
}

// The factor a ground jump's horizontal speed gets for the release direction `a` (degrees,
// 0 straight down, 180 straight up).
inline double jumpAngleFactor(double a, bool farBelow) {
    if (a > 170) return 0.5;
    if (a > 160) return 0.55;
    if (a > 150) return 0.6;
    if (a > 140) return 0.65;
    if (a > 130) return 0.75;
    if (a > 120) return 0.9;
    if (a > 90) return 1.05;
    if (!farBelow) return 1.15;
    if (a >= 60) return 1.45;
    if (a >= 55) return 1.4;
    if (a >= 50) return 1.35;
    if (a >= 45) return 1.3;
    if (a >= 40) return 1.2;
    if (a >= 35) return 0.9;
    if (a >= 30) return 0.85;
    return 0.8;
}

// On a drop far below, branches stay open until the body is this low (metres): near the
// release, a few body heights above it, and never above the start.
template <typename T>
T dropReenableY(T tapY, T bodyY, T ptm, T pictureHeight) {
    const T h = 2 * T(kBodyHalfHeightFactor) * pictureHeight / ptm;
    return std::min(tapY / ptm + 3 * h, bodyY - h);
}

// The velocity the body gets from a jump's (already lifted and factored) velocity.
template <typename T>
Velocity<T> jumpLaunch(Velocity<T> v) {
    return {T(kJumpBoost) * v.x, T(kJumpBoost) * std::min(v.y, T(kJumpMaxRise))};
}

// Whether the air drag applies this frame: slow vertically and past the damping line before
// the release x (`x`, `releaseX` in metres).
template <typename T>
bool airDragApplies(Velocity<T> v, T x, T releaseX) {
    const T vx = v.x, vy = v.y;
    return vy < T(kSlowFall) &&
           ((vx > 0 && x > releaseX - T(kAirDragReach)) || (vx < 0 && x < releaseX + T(kAirDragReach)));
}

// ---------------------------------------------------------------- the throw

// An acorn flies at kThrowSpeed times the release offset (metres) in m/s, its upward part
// times kThrowUp, its downward part times kThrowDown.
constexpr double kThrowSpeed = 5;
constexpr double kThrowUp = 1.1;
constexpr double kThrowDown = 0.9;
// A release closer than this (design points) to the squirrel cancels the aim and throws nothing.
constexpr double kThrowCancelDistance = 60;
// The aim radius in aim-ring widths: for kAimAfterThrowSeconds after a throw, and otherwise.
// The red ring shows beyond it, so the ring pictures are wide enough that it starts where a
// release throws. A touch-down within kAimStartReach aim radii starts an aim, farther a walk
// or a jump.
constexpr double kAimFactorAfterThrow = 0.75;
constexpr double kAimFactor = 0.5;
constexpr double kAimAfterThrowSeconds = 0.5;
constexpr double kAimStartReach = 1.25;
// A release within this fraction of the aim ring's width throws nothing either.
constexpr double kThrowRingFraction = 0.3;

template <typename T>
Velocity<T> throwVelocity(T dx, T dy) {
    const T vy = dy * T(kThrowSpeed);
    return {dx * T(kThrowSpeed), vy * (vy < 0 ? T(kThrowDown) : T(kThrowUp))};
}

// The release offset (metres) that throws at velocity v: the inverse of throwVelocity.
template <typename T>
Velocity<T> throwOffset(Velocity<T> v) {
    const T vy = v.y;
    return {v.x / T(kThrowSpeed), (vy > 0 ? vy / T(kThrowUp) : vy / T(kThrowDown)) / T(kThrowSpeed)};
}

// The velocity that carries a free body (dx, dy) metres in t seconds under gravity.
template <typename T>
Velocity<T> ballisticVelocity(T dx, T dy, T t) {
    return {dx / t, dy / t + T(kGravity) * t / 2};
}

// Where a throw can release: within the smallest screen (480 × 320 design points) with the
// squirrel in its middle, clear of its edges and of the button row along its bottom.
constexpr double kThrowReachX = 230;
constexpr double kThrowReachUp = 150;
constexpr double kThrowReachDown = 95;

// ---------------------------------------------------------------- the creatures

// A bird patrols this far right of where it starts (design points), and is this wide either
// side of its centre.
constexpr double kBirdPatrol = 200;
constexpr double kBirdHalfWidth = 30;

}  // namespace game_rules
