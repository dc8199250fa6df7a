#include "tools/levelbot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "entities/EntityTypes.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"

namespace levelbot {
namespace {

constexpr double kStandHeight = 0.19 * 40;  // body centre above its surface
constexpr double kDt = 1.0 / 60;
// Release points per jump tried before the same ones are tried after a pause.
constexpr int kPlansPerPause = 6;
constexpr int kPauses = 3;
// Aims a missed throw gets: lead on the enemy's pace, and the shortest flight to try.
struct AimVariant {
    double lead;
    int minFrames;
};
constexpr AimVariant kAims[] = {{1, 10}, {0.5, 10}, {1.5, 10}, {1, 26}, {0, 10}};

double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, std::max(lo, hi))); }

} // namespace

LevelBot::LevelBot(BotSession& session, route::LevelRoute route, BotOptions options)
    : session_(session), route_(std::move(route)), options_(options)
{
}

LevelResult LevelBot::play()
{
    // Throws at every enemy in reach, with the route's detours to throwing places and walks
    // along a ledge to get one in reach; from fewer places each time a throw cost the squirrel
    // its life; then without detours and walks; at last the route alone.
    long simulated = 0;
    int attempts = 0;
    LevelResult r;
    for (int pass = options_.throwAtEnemies ? 0 : 2; pass < 3; ++pass) {
        hunt_ = pass == 0;
        throwLimit_ = pass < 2 ? int(route_.stops.size()) + 1 : 0;
        choices_.clear();
        aimChoices_.clear();
        aimReplays_ = 0;
        for (;;) {
            r = search();
            simulated += r.simulated;
            attempts += r.attempts;
            r.simulated = simulated;
            r.attempts = attempts;
            if (r.won)
                return r;
            if (!lostToThrows_ || throwLimit_ == 0)
                break;
            throwLimit_ = std::min(throwLimit_ - 1, lastThrow_);
        }
    }
    return r;
}

LevelResult LevelBot::search()
{
    lostToThrows_ = false;
    LevelResult result;
    result.level = route_.level;
    for (int attempt = 1; attempt <= options_.maxAttempts; ++attempt) {
        result.attempts = attempt;
        failedJump_ = -1;
        noPlan_ = false;
        lastThrow_ = -1;
        thrownAt_.clear();
        const Outcome outcome = playOnce();
        result.simulated += session_.frames();
        if (outcome == Outcome::Replay) {
            // The same play up to the missed throw, which then aims otherwise.
            ++aimChoices_[throw_];
            ++aimReplays_;
            --attempt;
            continue;
        }
        result.frames = session_.frames();
        result.keys = session_.keysFound();
        result.keysTotal = session_.keysTotal();
        result.killed = session_.enemiesKilled();
        result.enemies = session_.enemyCount();
        if (outcome == Outcome::Won) {
            result.won = true;
            result.note.clear();
            if (result.killed < result.enemies)
                result.note = survivorNote();
            return result;
        }
        if (outcome == Outcome::Lost)
            result.note = "the squirrel was lost";
        else if (outcome == Outcome::Stuck)
            result.note = "stuck";
        // A life lost after throws is the throws' fault: the caller throws from fewer places.
        lostToThrows_ = outcome == Outcome::Lost && lastThrow_ >= 0;
        if (lostToThrows_)
            return result;
        // The jump that went wrong gets its next choice; the ones before it stay as they were.
        const int j = failedJump_ >= 0 ? failedJump_ : int(jump_);
        if (noPlan_) {
            result.note = "no release point lands jump " + std::to_string(j + 1);
            return result;
        }
        if (size_t(j) >= choices_.size())
            choices_.resize(size_t(j) + 1, 0);
        if (++choices_[size_t(j)] >= kPlansPerPause * kPauses) {
            result.note = "jump " + std::to_string(j + 1) + " of the route never landed";
            return result;
        }
        if (outcome == Outcome::Missed)
            result.note = "jump " + std::to_string(j + 1) + " missed";
    }
    return result;
}

LevelBot::Outcome LevelBot::playOnce()
{
    jump_ = 0;
    throw_ = 0;
    replayThrow_ = false;
    if (!session_.start(route_.level))
        return Outcome::Stuck;
    // The teaching demo plays the squirrel first; the player's touches count only after it.
    for (int i = 0; i < 60 * 20 && session_.level() && session_.level()->instructionShowing; ++i)
        session_.step();
    if (!settle(600))
        return session_.lost() ? Outcome::Lost : Outcome::Stuck;
    ledges_ = session_.ledges();
    obstacles_.clear();
    for (const Foe& f : session_.foes())
        if (f.tag == eTagBeehive)
            obstacles_.push_back({f.at, 24, 26});
    ledgeOf_.assign(route_.surfaces.size(), -1);
    for (size_t i = 0; i < route_.surfaces.size(); ++i) {
        const route::Surface& s = route_.surfaces[i];
        double bestOverlap = -1;
        for (size_t k = 0; k < ledges_.size(); ++k) {
            const Ledge& l = ledges_[k];
            const double overlap = std::min(l.x2, s.x2) - std::max(l.x1, s.x1);
            if (std::fabs(l.y - s.y) < 3 && overlap > bestOverlap) {
                bestOverlap = overlap;
                ledgeOf_[i] = int(k);
            }
        }
    }
    int opportunity = 0;
    throwAtFoes(opportunity++);
    if (replayThrow_)
        return Outcome::Replay;
    for (const route::Stop& stop : route_.stops) {
        const bool detour = stop.purpose == route::Purpose::Shoot || stop.purpose == route::Purpose::Detour;
        if (detour && !hunt_)
            continue;
        int to = -1;
        for (size_t i = 0; i < route_.surfaces.size(); ++i)
            if (route_.surfaces[i].id == stop.surface)
                to = ledgeOf_[i];
        if (to < 0)
            return Outcome::Stuck;
        // A jump the model finds no release point for goes over a ledge in between.
        const int from = ledgeUnderSquirrel();
        if (from >= 0 && from != to && !canJump(from, to)) {
            const int via = stepping(from, to);
            if (via >= 0) {
                if (jump_ >= choices_.size())
                    choices_.resize(jump_ + 1, 0);
                const bool landed = jumpTo(via, (ledges_[via].x1 + ledges_[via].x2) / 2, choices_[jump_]);
                if (session_.won())
                    return Outcome::Won;
                if (session_.lost())
                    return Outcome::Lost;
                if (!landed) {
                    failedJump_ = int(jump_);
                    return Outcome::Missed;
                }
                ++jump_;
            }
        }
        if (ledgeUnderSquirrel() != to) {
            if (jump_ >= choices_.size())
                choices_.resize(jump_ + 1, 0);
            const bool landed = jumpTo(to, stop.x, choices_[jump_]);
            if (session_.won())
                return Outcome::Won;
            if (session_.lost())
                return Outcome::Lost;
            if (!landed) {
                failedJump_ = int(jump_);
                return Outcome::Missed;
            }
            ++jump_;
        }
        if (stop.purpose == route::Purpose::Shoot)
            walkTo(stop.x);
        throwAtFoes(opportunity++);
        if (replayThrow_)
            return Outcome::Replay;
        if (session_.lost())
            return Outcome::Lost;
        if (stop.purpose != route::Purpose::Pass) {
            const int keysBefore = session_.keysFound();
            walkTo(stop.x);
            for (int i = 0; i < 90 && !session_.won() && !session_.lost(); ++i) {
                if (stop.purpose == route::Purpose::Key && session_.keysFound() > keysBefore)
                    break;
                session_.step();
            }
            if (session_.won())
                return Outcome::Won;
            if (session_.lost())
                return Outcome::Lost;
            if (ledgeUnderSquirrel() != to) {
                // Knocked off on the way: this stop's jump is done again with another choice.
                failedJump_ = jump_ > 0 ? int(jump_) - 1 : 0;
                return Outcome::Missed;
            }
        }
    }
    for (int i = 0; i < 60 && !session_.won(); ++i)
        session_.step();
    return session_.won() ? Outcome::Won : Outcome::Stuck;
}

bool LevelBot::settle(int maxFrames)
{
    int still = 0;
    for (int i = 0; i < maxFrames; ++i) {
        if (session_.won() || session_.lost())
            return false;
        session_.step();
        const Point v = session_.velocity();
        still = session_.standing() && std::fabs(v.x) < 0.05 && std::fabs(v.y) < 0.05 ? still + 1 : 0;
        if (still >= 6)
            return true;
    }
    return false;
}

int LevelBot::ledgeUnderSquirrel() const
{
    const Point c = session_.centre();
    int best = -1;
    for (size_t i = 0; i < ledges_.size(); ++i) {
        const Ledge& l = ledges_[i];
        if (c.x < l.x1 - 18 || c.x > l.x2 + 18 || std::fabs(c.y - kStandHeight - l.y) > 5)
            continue;
        if (best < 0 || l.y > ledges_[best].y)
            best = int(i);
    }
    return best;
}

bool LevelBot::walkTo(double x)
{
    const int on = ledgeUnderSquirrel();
    if (on > 0)
        x = clampTo(x, ledges_[on].x1 + 14, ledges_[on].x2 - 14);
    if (std::fabs(session_.centre().x - x) < 8)
        return true;
    // The finger stays well above the squirrel so that it never starts an aim.
    auto finger = [&] {
        Point w = session_.toWindow({x, session_.centre().y + 90});
        w.x = clampTo(w.x, 6, kWindowWidth - 6);
        w.y = clampTo(w.y, kTouchFloor + 2, kWindowHeight - 6);
        return w;
    };
    Point w = finger();
    session_.touch(engine::TouchPhase::Began, w);
    const int limit = int(std::fabs(session_.centre().x - x) / 3) + 90;
    int held = 0;
    for (; held < limit; ++held) {
        session_.step();
        if (session_.won() || session_.lost())
            break;
        w = finger();
        session_.touch(engine::TouchPhase::Moved, w);
        if (held >= 12 && std::fabs(session_.centre().x - x) < 9)
            break;
    }
    // A release before the walk has started would jump.
    for (; held < 12 && !session_.won() && !session_.lost(); ++held)
        session_.step();
    session_.touch(engine::TouchPhase::Ended, w);
    settle(120);
    return std::fabs(session_.centre().x - x) < 12;
}

Point LevelBot::camera(Point c) const
{
    const double w = session_.levelWidth(), h = session_.levelHeight();
    double x = std::trunc(kWindowWidth / 2 - c.x), y = std::trunc(kWindowHeight / 2 - c.y);
    x = std::min(0.0, std::max(x, std::trunc(kWindowWidth - w)));
    y = std::min(0.0, std::max(y, std::trunc(kWindowHeight - h)));
    return {x, y};
}

double LevelBot::tapScore(Point centre, Point tap, int to, double wantX) const
{
    const JumpModel model(ledges_, session_.levelWidth(), obstacles_);
    const Ledge& t = ledges_[to];
    const double margin = std::min(30.0, (t.x2 - t.x1) / 3);
    auto good = [&](Point p) {
        Landing l = model.predict(centre, p);
        return l.ledge == to && l.x >= t.x1 + margin && l.x <= t.x2 - margin ? std::optional<double>(l.x) : std::nullopt;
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
    const double aimRadius = s && s->aimRing ? 1.25 * 0.75 * s->aimRing->contentSize().width : 60;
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
                if (l.ledge != to || l.x < t.x1 + margin || l.x > t.x2 - margin)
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

std::optional<LevelBot::Aim> LevelBot::aim(Point from, Point at, Point pace, Point cam, int minFrames) const
{
    Squirrel* s = session_.squirrel();
    const double wr = s && s->aimRing ? s->aimRing->contentSize().width : 80;
    for (int frames = minFrames; frames <= 70; frames += 4) {
        const double t = frames * kDt;
        const Point there{at.x + pace.x * (frames + 2), at.y + pace.y * (frames + 2)};
        // The acorn leaves from the aim ring's edge toward the release point; close enough.
        const double dx = (there.x - from.x) / 32, dy = (there.y - from.y) / 32;
        const double vx = dx / t, vy = (dy + 0.5 * 29 * t * t) / t;
        const Point offset{vx / 5 * 32, (vy > 0 ? vy / 1.1 : vy / 0.9) / 5 * 32};
        if (std::hypot(offset.x, offset.y) < std::max(70.0, 0.3 * wr + 10))
            continue;
        if (!BotSession::touchable({from.x + offset.x + cam.x, from.y + offset.y + cam.y}))
            continue;
        return Aim{offset, frames};
    }
    return std::nullopt;
}

void LevelBot::throwAtFoes(int opportunity)
{
    if (opportunity >= throwLimit_)
        return;
    // Every living enemy in reach, nearest first, a few throws each; when none is in reach, a
    // walk along this ledge to where one is.
    int walks = 0;
    for (int round = 0; round < (hunt_ ? 10 : 8) && session_.ammo() > 0; ++round) {
        if (!session_.standing() || session_.won() || session_.lost())
            return;
        const Point c = session_.centre();
        const Point cam = session_.toWindow({0, 0});
        std::vector<Foe> foes = session_.foes();
        std::sort(foes.begin(), foes.end(), [&](const Foe& a, const Foe& b) {
            return std::hypot(a.at.x - c.x, a.at.y - c.y) < std::hypot(b.at.x - c.x, b.at.y - c.y);
        });
        bool threw = false;
        for (const Foe& f : foes) {
            // Without walks, only what is near: a throw far up or across rarely meets its enemy.
            if (!f.alive || (!hunt_ && (std::fabs(f.at.x - c.x) > 420 || std::fabs(f.at.y - c.y) > 300)))
                continue;
            if (hunt_ && !aim(c, f.at, {0, 0}, cam))
                continue;
            threw = throwAt(f);
            if (replayThrow_)
                return;
            if (threw) {
                lastThrow_ = opportunity;
                break;
            }
        }
        if (threw) {
            settle(120);
            continue;
        }
        const int on = ledgeUnderSquirrel();
        if (!hunt_ || on < 0 || walks >= 2)
            return;
        double bestX = 0, bestWalk = 1e18;
        const Ledge& l = ledges_[on];
        for (double x = l.x1 + 24; x <= l.x2 - 24; x += 24) {
            if (std::fabs(x - c.x) > 480 || std::fabs(x - c.x) >= bestWalk)
                continue;
            const Point from{x, l.y + kStandHeight};
            for (const Foe& f : foes)
                if (f.alive && aim(from, f.at, {0, 0}, camera(from))) {
                    bestWalk = std::fabs(x - c.x);
                    bestX = x;
                    break;
                }
        }
        if (bestWalk > 1e17)
            return;
        ++walks;
        lastThrow_ = opportunity;
        walkTo(bestX);
    }
}

bool LevelBot::throwAt(const Foe& foe)
{
    // The enemy's pace over a few frames gives the lead.
    const Point p0 = foe.at;
    const int look = hunt_ ? 8 : 4;
    session_.step(look);
    std::vector<Foe> now = session_.foes();
    auto same = std::find_if(now.begin(), now.end(), [&](const Foe& f) { return f.entity == foe.entity; });
    if (same == now.end() || !same->alive || session_.lost())
        return false;
    const Point p1 = same->at;
    // Spiders hop along their branch: their height stays, whatever a few frames show (the
    // careful look of a hunt; the quick one takes the frames as they are).
    const Point pace{(p1.x - p0.x) / look, hunt_ && foe.tag == eTagSpider ? 0 : (p1.y - p0.y) / look};
    const Point c = session_.centre();
    if (throw_ >= aimChoices_.size())
        aimChoices_.resize(throw_ + 1, 0);
    const AimVariant& v = kAims[size_t(aimChoices_[throw_]) % std::size(kAims)];
    std::optional<Aim> a = aim(c, p1, {pace.x * v.lead, pace.y * v.lead}, session_.toWindow({0, 0}), v.minFrames);
    if (!a)
        a = aim(c, p1, pace, session_.toWindow({0, 0}));
    if (!a)
        return false;
    const Point w = session_.toWindow({c.x + a->offset.x, c.y + a->offset.y});
    const int healthBefore = same->health;
    thrownAt_.insert(foe.entity);
    session_.touch(engine::TouchPhase::Began, session_.toWindow(c));
    session_.step();
    session_.touch(engine::TouchPhase::Moved, w);
    session_.step();
    session_.touch(engine::TouchPhase::Ended, w);
    bool hit = false;
    for (int i = 0; i < a->frames + 30 && !hit && !session_.lost(); ++i) {
        session_.step();
        for (const Foe& f : session_.foes())
            hit = hit || (f.entity == foe.entity && (f.health < healthBefore || !f.alive));
    }
    if (options_.verbose)
        std::fprintf(stderr, "  throw %zu (aim %d) at enemy %d at %.0f %.0f (pace %+.1f %+.1f) from %.0f %.0f, release %+.0f %+.0f: %s\n",
                     throw_ + 1, aimChoices_[throw_], foe.tag, p1.x, p1.y, pace.x, pace.y, c.x, c.y, a->offset.x, a->offset.y,
                     hit ? "hit" : "missed");
    // A miss while hunting is tried again from the level start with the next aim.
    if (!hit && hunt_ && !session_.lost() && aimReplays_ < options_.aimReplays && aimChoices_[throw_] + 1 < int(std::size(kAims))) {
        replayThrow_ = true;
        return true;
    }
    ++throw_;
    return true;
}

std::string LevelBot::survivorNote() const
{
    // Enemies left standing at the end, by kind: those thrown at (missed, or hit and still
    // alive) and those never in reach of a throw.
    std::map<int, int> missed, unreached;
    for (const Foe& f : session_.survivors())
        ++(thrownAt_.count(f.entity) ? missed : unreached)[f.tag];
    const std::map<int, const char*> names = {{eTagBird, "bird"}, {eTagSpider, "spider"}, {eTagEgg, "egg"}, {eTagBeehive, "hive"}};
    std::string out;
    for (const auto* group : {&missed, &unreached}) {
        std::string part;
        for (const auto& [tag, n] : *group)
            part += (part.empty() ? "" : ", ") + std::to_string(n) + " " + names.at(tag) + (n > 1 ? "s" : "");
        if (!part.empty())
            out += (out.empty() ? "" : "; ") + part + (group == &missed ? " thrown at but not destroyed" : " never in reach");
    }
    if (session_.ammo() == 0)
        out += (out.empty() ? "" : "; ") + std::string("no acorns left");
    return out;
}

std::string formatResult(const LevelResult& r)
{
    char line[256];
    std::snprintf(line, sizeof line, "level %d: %s, keys %d/%d, enemies %d/%d, %ld frames", r.level,
                  r.won ? "won" : "NOT won", r.keys, r.keysTotal, r.killed, r.enemies, r.frames);
    std::string out = line;
    if (!r.note.empty())
        out += " (" + r.note + ")";
    return out;
}

} // namespace levelbot
