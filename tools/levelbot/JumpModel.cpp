/*
 * Flies the squirrel in steps of 1/60 s from a release to the top it comes down on. predict turns
 * the tap into a starting velocity, scaled by angleFactor, then steps the flight until it meets a
 * ledge, an obstacle or the frame limit. The flight is reckoned in metres, while ledges, obstacles
 * and the result are in points. Ledge 0 has to be the ground, since it alone stops a fall while
 * branches are still passable.
 */
#include "tools/levelbot/JumpModel.h"

#include <algorithm>
#include <cmath>

namespace levelbot {
namespace {

constexpr double kPtm = 32;          // points per metre
constexpr double kGravity = -29;     // m/s²
constexpr double kDt = 1.0 / 60;
constexpr double kBodyHeight = 2 * 0.19 * 40 / kPtm;  // metres
// The tilted body reaches a little further down and out than the standing box.
constexpr double kFootDrop = 9.5;    // points below the centre
constexpr double kHalfWidth = 18.0;  // points

} // namespace

// The first match wins, so the order of the tests matters: 160 gives 0.6, 161 gives 0.55. From 90
// down, a release that is not far below gets a flat 1.15.
double angleFactor(double a, bool farBelow)
{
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

JumpModel::JumpModel(std::vector<Ledge> ledges, double levelWidth, std::vector<Obstacle> obstacles)
    : ledges_(std::move(ledges)), levelWidth_(levelWidth), obstacles_(std::move(obstacles))
{
    // Sorts indices and not the ledges, so Landing::ledge still counts in the caller's order.
    for (size_t i = 0; i < ledges_.size(); ++i)
        byHeight_.push_back(int(i));
    std::sort(byHeight_.begin(), byHeight_.end(), [&](int a, int b) { return ledges_[size_t(a)].y < ledges_[size_t(b)].y; });
}

Landing JumpModel::predict(Point centre, Point tap) const
{
    double x = centre.x / kPtm, y = centre.y / kPtm;
    const double dx = tap.x / kPtm - x;
    const double dy2 = 2 * (tap.y / kPtm - y);
    // A release 2 m right and 2 m up has dy2 4, vy 9 and vx 3.8; its angle of 135 gives 0.75, so
    // the flight starts at 3.705 and 11.7 m/s.
    double vy = tap.y < centre.y ? 4 : dy2 + 5;
    const double k = tap.y < centre.y ? 1.75 : 0;
    const double c = dy2 > 0 ? 1.9 : 1;
    double vx = tap.x < centre.x ? std::max((c + k) * dx, -9.0) : std::min(c * dx, 9.0);
    if (vy < 6.5 && std::fabs(vx) < 6 && tap.y > centre.y)
        vy = 6.5;
    else if (vy < 9 && tap.y > (y - 1.5) * kPtm)
        vy = 9;
    const double a = std::fabs(std::atan2(centre.x - tap.x, centre.y - tap.y)) * 57.29578;
    const bool farBelow = tap.y < (y - 1.2) * kPtm;
    double reenable = 0;
    // Branches stay passable until the centre is below both heights: from 10 m with a release at 6
    // m, the lower of 7.425 and 9.525 m.
    if (farBelow)
        reenable = std::min(tap.y / kPtm + 3 * kBodyHeight, y - kBodyHeight);
    vx = 1.3 * vx * angleFactor(a, farBelow);
    vy = 1.3 * std::min(vy, 16.0);
    y += 0.2;
    const double jumpX = tap.x / kPtm;
    bool solid = false;
    Landing out;
    for (int f = 1; f <= 600; ++f) {
        const double footBefore = y * kPtm - kFootDrop;
        vy += kGravity * kDt;
        x += vx * kDt;
        y += vy * kDt;
        x = std::clamp(x, kHalfWidth / kPtm, (levelWidth_ - kHalfWidth) / kPtm);
        const double foot = y * kPtm - kFootDrop;
        for (const Obstacle& o : obstacles_)
            if (std::fabs(x * kPtm - o.centre.x) < kHalfWidth + o.halfWidth && std::fabs(y * kPtm - o.centre.y) < kFootDrop + o.halfHeight)
                return out;
        // The highest top the foot passed this frame: the ground always, branches once solid.
        int best = -1;
        auto over = [&](const Ledge& l) { return x * kPtm + kHalfWidth >= l.x1 && x * kPtm - kHalfWidth <= l.x2; };
        if (solid) {
            // Tops in (foot, footBefore + 0.5], highest first.
            auto hi = std::upper_bound(byHeight_.begin(), byHeight_.end(), footBefore + 0.5,
                                       [&](double v, int i) { return v < ledges_[size_t(i)].y; });
            for (auto it = hi; it != byHeight_.begin();) {
                const Ledge& l = ledges_[size_t(*--it)];
                if (l.y <= foot)
                    break;
                if (over(l)) {
                    best = *it;
                    break;
                }
            }
        }
        if (best < 0 && !ledges_.empty() && foot < ledges_[0].y && over(ledges_[0]))
            best = 0;
        if (best >= 0) {
            out.ledge = best;
            out.x = x * kPtm;
            out.frames = f;
            return out;
        }
        // Set after the landing test, so branches hold from the next frame on, and then for the
        // rest of the flight.
        if (!solid && vy < -1.5 && (reenable == 0 || y < reenable))
            solid = true;
        // Together the speed tests leave only falls faster than 1.5 m/s. Flying right towards 10
        // m, the drag starts past 7.95 m and takes a tenth of the speed each frame.
        if (std::fabs(vy) > 1.5 && vy < 1.5 && ((vx > 0 && x > jumpX - 2.05) || (vx < 0 && x < jumpX + 2.05)))
            vx *= 0.9;
    }
    return out;
}

} // namespace levelbot
