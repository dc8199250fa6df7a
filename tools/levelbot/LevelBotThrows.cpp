// The level bot's throws: a drag from the squirrel released where the acorn's flight meets
// the enemy, walks along a ledge to bring one in reach, and the note on the enemies left.
#include "tools/levelbot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "entities/EntityTypes.h"
#include "entities/GameRules.h"
#include "entities/Squirrel.h"
#include "tools/checker/LevelRules.h"
#include "tools/levelbot/LevelBotRules.h"

namespace levelbot {
namespace {

// Aims a missed throw gets: lead on the enemy's pace, and the shortest flight to try.
struct AimVariant {
    double lead;
    int minFrames;
};
constexpr AimVariant kAims[] = {{1, 10}, {0.5, 10}, {1.5, 10}, {1, 26}, {0, 10}};

} // namespace

std::optional<LevelBot::Aim> LevelBot::aim(Point from, Point at, Point pace, Point cam, int minFrames) const
{
    Squirrel* s = session_.squirrel();
    const double wr = s && s->aimRing ? s->aimRing->contentSize().width : 80;
    for (int frames = minFrames; frames * kFrameSeconds <= levelcheck::kLongestThrowFlight + 1e-9; frames += 4) {
        const double t = frames * kFrameSeconds;
        const Point there{at.x + pace.x * (frames + 2), at.y + pace.y * (frames + 2)};
        // The acorn leaves from the aim ring's edge toward the release point; close enough.
        constexpr double ptm = game_rules::kPointsPerMetre;
        const game_rules::Velocity<double> v = game_rules::ballisticVelocity((there.x - from.x) / ptm, (there.y - from.y) / ptm, t);
        const game_rules::Velocity<double> release = game_rules::throwOffset(v);
        const Point offset{release.x * ptm, release.y * ptm};
        // Clear of the distances where a release throws nothing, with a margin.
        if (std::hypot(offset.x, offset.y) < std::max(levelcheck::kThrowMinOffset, game_rules::kThrowRingFraction * wr + 10))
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
    for (const Foe& f : session_.survivors()) {
        ++(thrownAt_.count(f.entity) ? missed : unreached)[f.tag];
        if (options_.verbose)
            std::fprintf(stderr, "  left: enemy %d at %.0f %.0f health %d\n", f.tag, f.at.x, f.at.y, f.health);
    }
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

} // namespace levelbot
