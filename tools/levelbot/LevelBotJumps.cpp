// The level bot's jumps: take-off places and release points ranked by the jump model, a
// ledge in between where no release point lands, and the tap itself with its landing checked.
#include "tools/levelbot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "entities/Squirrel.h"
#include "entities/GameRules.h"
#include "tools/levelbot/LevelBotRules.h"

namespace levelbot {

// Gives the offset that turns a level point into a window point when the squirrel's centre is c,
// so take-off places can be judged before walking there. The view centres on c in whole points and
// is then held inside the level. In a window 400 wide and a level 1000 wide, c.x 900 gives 200 -
// 900 = -700, held at -600. The min with 0 comes last, so a level smaller than the window stays at
// 0.
Point LevelBot::camera(Point c) const
{
    const double w = session_.levelWidth(), h = session_.levelHeight();
    double x = std::trunc(kWindowWidth / 2 - c.x), y = std::trunc(kWindowHeight / 2 - c.y);
    x = std::min(0.0, std::max(x, std::trunc(kWindowWidth - w)));
    y = std::min(0.0, std::max(y, std::trunc(kWindowHeight - h)));
    return {x, y};
}

bool LevelBot::byLedgeEnd(double x, int to, double fromY) const
{
    // The falling, tilted body catches an end it passes close by, wherever the model lets it by.
    const double toY = ledges_[to].y;
    for (size_t i = 0; i < ledges_.size(); ++i)
        if (int(i) != to && ledges_[i].y > toY && ledges_[i].y < fromY
            && std::min(std::fabs(x - ledges_[i].x1), std::fabs(x - ledges_[i].x2)) < kLedgeEndClearance)
            return true;
    return false;
}

double LevelBot::tapScore(Point centre, Point tap, int to, double wantX) const
{
    const JumpModel model(ledges_, session_.levelWidth(), obstacles_);
    const Ledge& t = ledges_[to];
    const double margin = std::min(30.0, (t.x2 - t.x1) / 3);
    auto good = [&](Point p) {
        Landing l = model.predict(centre, p);
        return l.ledge == to && l.x >= t.x1 + margin && l.x <= t.x2 - margin && !byLedgeEnd(l.x, to, centre.y)
                   ? std::optional<double>(l.x)
                   : std::nullopt;
    };
    auto landX = good(tap);
    if (!landX)
        return -1;
    double score = std::fabs(*landX - wantX) * 0.03;
    // Release points whose neighbours land too are the ones a small error does not spoil.
    for (Point d : {Point{6, 0}, Point{-6, 0}, Point{0, 6}, Point{0, -6}})
        if (!good({tap.x + d.x, tap.y + d.y}))
            score += 12;
    return score;
}

std::vector<LevelBot::Plan> LevelBot::plans(int from, int to, double wantX) const
{
    std::vector<Plan> out;
    if (from < 0)
        return out;
    const Ledge& f = ledges_[from];
    const Ledge& t = ledges_[to];
    const Point now = session_.centre();
    Squirrel* s = session_.squirrel();
    // A touch-down this near the squirrel aims instead of jumping; jumpTo taps only once the
    // larger radius of the half second after a throw is over.
    const double aimRadius =
        s && s->aimRing ? game_rules::kAimStartReach * game_rules::kAimFactor * s->aimRing->contentSize().width : 60;
    std::vector<double> takeoffs{now.x};
    const double near = clampTo((std::max(f.x1, t.x1) + std::min(f.x2, t.x2)) / 2, f.x1 + 20, f.x2 - 20);
    for (double dx = 0; dx <= 360; dx += 24)
        for (double x : {near - dx, near + dx})
            if (x >= f.x1 + 20 && x <= f.x2 - 20 && (from == 0 ? std::fabs(x - near) <= 360 : true))
                takeoffs.push_back(x);
    // One flight per release point first; the neighbours' flights only for the best few.
    const JumpModel model(ledges_, session_.levelWidth(), obstacles_);
    const double margin = std::min(30.0, (t.x2 - t.x1) / 3);
    std::vector<Plan> rough;
    for (double x : takeoffs) {
        const Point c{x, f.y + kStandHeight};
        const Point cam = camera(c);
        for (double wy = kTouchFloor + 2; wy <= kWindowHeight - 6; wy += 8)
            for (double wx = 6; wx <= kWindowWidth - 6; wx += 8) {
                const Point tap{wx - cam.x, wy - cam.y};
                if (std::hypot(tap.x - c.x, tap.y - c.y) < aimRadius + 14)
                    continue;
                const Landing l = model.predict(c, tap);
                if (l.ledge != to || l.x < t.x1 + margin || l.x > t.x2 - margin || byLedgeEnd(l.x, to, c.y))
                    continue;
                rough.push_back({x, {tap.x - c.x, tap.y - c.y}, std::fabs(l.x - wantX) * 0.03 + std::fabs(x - now.x) * 0.02});
            }
    }
    std::sort(rough.begin(), rough.end(), [](const Plan& a, const Plan& b) { return a.score < b.score; });
    if (rough.size() > 240)
        rough.resize(240);
    for (const Plan& p : rough) {
        const Point c{p.takeoff, f.y + kStandHeight};
        const double score = tapScore(c, {c.x + p.offset.x, c.y + p.offset.y}, to, wantX);
        if (score >= 0)
            out.push_back({p.takeoff, p.offset, score + std::fabs(p.takeoff - now.x) * 0.02});
    }
    std::sort(out.begin(), out.end(), [](const Plan& a, const Plan& b) { return a.score < b.score; });
    // Alternatives that differ: another take-off place or a clearly other release point.
    std::vector<Plan> distinct;
    for (const Plan& p : out) {
        bool same = false;
        for (const Plan& q : distinct)
            same = same || (std::fabs(p.takeoff - q.takeoff) < 20 && std::hypot(p.offset.x - q.offset.x, p.offset.y - q.offset.y) < 20);
        if (!same)
            distinct.push_back(p);
        if (distinct.size() >= size_t(kPlansPerPause))
            break;
    }
    return distinct;
}

// Both indices must be valid ledges. The grid is coarser than that of plans and ignores its
// minimum distance from the squirrel, so a true here does not promise that plans finds a release
// point.
bool LevelBot::canJump(int from, int to) const
{
    // A coarse look: some take-off place and release point the model lands on `to`.
    const Ledge& f = ledges_[from];
    const Ledge& t = ledges_[to];
    const JumpModel model(ledges_, session_.levelWidth(), obstacles_);
    const double margin = std::min(30.0, (t.x2 - t.x1) / 3);
    for (double x = f.x1 + 20; x <= f.x2 - 20; x += 40) {
        if (from == 0 && std::min(std::fabs(x - t.x1), std::fabs(x - t.x2)) > 400)
            continue;
        const Point c{x, f.y + kStandHeight};
        const Point cam = camera(c);
        for (double wy = kTouchFloor + 2; wy <= kWindowHeight - 6; wy += 16)
            for (double wx = 6; wx <= kWindowWidth - 6; wx += 16) {
                const Landing l = model.predict(c, {wx - cam.x, wy - cam.y});
                if (l.ledge == to && l.x >= t.x1 + margin && l.x <= t.x2 - margin)
                    return true;
            }
    }
    return false;
}

// Of the ledges reachable from `from` that also reach `to` in one jump, picks the one whose middle
// is nearest the target's. The distance is compared first because canJump flies many taps.
int LevelBot::stepping(int from, int to) const
{
    int best = -1;
    double bestDistance = 1e18;
    for (size_t m = 0; m < ledges_.size(); ++m) {
        if (int(m) == from || int(m) == to)
            continue;
        const Ledge& l = ledges_[m];
        const double d = std::hypot((l.x1 + l.x2) / 2 - (ledges_[to].x1 + ledges_[to].x2) / 2, l.y - ledges_[to].y);
        if (d < bestDistance && canJump(from, int(m)) && canJump(int(m), to)) {
            bestDistance = d;
            best = int(m);
        }
    }
    return best;
}

bool LevelBot::jumpTo(int to, double wantX, int choice)
{
    const int from = ledgeUnderSquirrel();
    std::vector<Plan> ranked = plans(from, to, wantX);
    if (ranked.empty()) {
        if (options_.verbose && from >= 0)
            std::fprintf(stderr, "  jump %zu: no release point from ledge %d (%.0f-%.0f @%.0f) at x %.0f to ledge %d (%.0f-%.0f @%.0f)\n",
                         jump_ + 1, from, ledges_[from].x1, ledges_[from].x2, ledges_[from].y, session_.centre().x, to,
                         ledges_[to].x1, ledges_[to].x2, ledges_[to].y);
        if (options_.verbose && from >= 0) {
            // Where the release points of the window would land it instead.
            const Point c = session_.centre();
            const Point cam = camera(c);
            std::map<int, int> hits;
            const JumpModel model(ledges_, session_.levelWidth(), obstacles_);
            for (double wy = kTouchFloor + 2; wy <= kWindowHeight - 6; wy += 8)
                for (double wx = 6; wx <= kWindowWidth - 6; wx += 8)
                    ++hits[model.predict(c, {wx - cam.x, wy - cam.y}).ledge];
            for (const auto& [ledge, n] : hits)
                std::fprintf(stderr, "    %d release points land on ledge %d\n", n, ledge);
        }
        noPlan_ = true;
        return false;
    }
    const Plan plan = ranked[size_t(choice % kPlansPerPause) % ranked.size()];
    walkTo(plan.takeoff);
    if (session_.won() || session_.lost())
        return false;
    session_.step((choice / kPlansPerPause) * 50);
    if (!settle(120) && (session_.won() || session_.lost()))
        return false;
    // From where the squirrel really stands: the release point nearest the plan that the
    // model still lands on the ledge.
    const Point c = session_.centre();
    Point best{c.x + plan.offset.x, c.y + plan.offset.y};
    double bestCost = 1e18;
    for (double dy = -24; dy <= 24; dy += 4)
        for (double dx = -24; dx <= 24; dx += 4) {
            const Point tap{c.x + plan.offset.x + dx, c.y + plan.offset.y + dy};
            if (!BotSession::touchable(session_.toWindow(tap)))
                continue;
            const double score = tapScore(c, tap, to, wantX);
            if (score < 0)
                continue;
            const double cost = score + std::hypot(dx, dy) * 0.1;
            if (cost < bestCost) {
                bestCost = cost;
                best = tap;
            }
        }
    for (int i = 0; i < 60 && session_.squirrel() && session_.squirrel()->timeSinceThrow < game_rules::kAimAfterThrowSeconds; ++i)
        session_.step();
    const Point w = session_.toWindow(best);
    session_.touch(engine::TouchPhase::Began, w);
    session_.touch(engine::TouchPhase::Ended, w);
    session_.step(3);
    settle(360);
    const int landed = ledgeUnderSquirrel();
    if (options_.verbose) {
        const Landing predicted = JumpModel(ledges_, session_.levelWidth(), obstacles_).predict(c, best);
        std::fprintf(stderr, "  jump %zu choice %d: ledge %d (%.0f-%.0f @%.0f) at x %.0f -> ledge %d (%.0f-%.0f @%.0f) want %.0f, tap %+.0f %+.0f: model %d at %.0f, game %d at %.0f\n",
                     jump_ + 1, choice, from, ledges_[from].x1, ledges_[from].x2, ledges_[from].y, c.x, to, ledges_[to].x1,
                     ledges_[to].x2, ledges_[to].y, wantX, best.x - c.x, best.y - c.y, predicted.ledge, predicted.x, landed,
                     session_.centre().x);
        if (landed != to)
            for (const Foe& f : session_.foes())
                if (std::hypot(f.at.x - c.x, f.at.y - c.y) < 400)
                    std::fprintf(stderr, "    enemy %d at %.0f %.0f health %d%s\n", f.tag, f.at.x, f.at.y, f.health,
                                 session_.squirrel() && session_.squirrel()->hurt ? " (squirrel hurt)" : "");
    }
    return landed == to;
}

} // namespace levelbot
