#include "tools/levelbot/JumpModel.h"

#include <algorithm>
#include <cmath>

#include "entities/GameRules.h"
#include "tools/levelbot/LevelBotRules.h"

namespace levelbot {
namespace {

namespace rules = game_rules;

constexpr double kPtm = rules::kPointsPerMetre;
constexpr double kDt = kFrameSeconds;
// The tilted body reaches a little further down and out than the standing box.
constexpr double kFootDrop = 9.5;    // points below the centre
constexpr double kHalfWidth = 18.0;  // points

} // namespace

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
    rules::Velocity<double> v = rules::jumpReleaseVelocity(tap.x / kPtm - x, tap.y / kPtm - y, tap.x < centre.x, tap.y < centre.y);
    v.y = rules::groundJumpRise(v, tap.y, y, kPtm);
    const double a = std::fabs(std::atan2(centre.x - tap.x, centre.y - tap.y)) * 57.29578;
    const bool farBelow = rules::jumpFarBelow(tap.y, y, kPtm);
    const double reenable = farBelow ? rules::dropReenableY(tap.y, y, kPtm, rules::kSquirrelPictureHeight) : 0;
    v.x *= rules::jumpAngleFactor(a, farBelow);
    v = rules::jumpLaunch(v);
    y += rules::kJumpStartRise;
    const double jumpX = tap.x / kPtm;
    bool solid = false;
    Landing out;
    for (int f = 1; f <= 600; ++f) {
        const double footBefore = y * kPtm - kFootDrop;
        v.y -= rules::kGravity * kDt;
        x += v.x * kDt;
        y += v.y * kDt;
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
                                       [&](double top, int i) { return top < ledges_[size_t(i)].y; });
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
        if (!solid && v.y < -rules::kSlowFall && (reenable == 0 || y < reenable))
            solid = true;
        if (std::fabs(v.y) > rules::kSlowFall && rules::airDragApplies(v, x, jumpX))
            v.x *= rules::kAirDrag;
    }
    return out;
}

} // namespace levelbot
