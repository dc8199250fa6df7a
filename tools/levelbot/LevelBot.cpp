#include "tools/levelbot/LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "entities/EntityTypes.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "tools/levelbot/LevelBotRules.h"

namespace levelbot {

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
        // One throwing place before the first jump and one at each stop, hence stops + 1.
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
            // Falls by at least one each time, so the loop ends: limit 5 and lastThrow_ 2 give 2.
            // choices_ is kept, so jumps already worked out are not searched again.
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
        result.heartsLost = session_.heartsLost();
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

// Returns nothing when the squirrel landed and the play goes on. Only then does jump_ advance; it
// counts jumps to ledges in between too, so it is an index into choices_ and not into the stops.
std::optional<LevelBot::Outcome> LevelBot::takeJump(int to, double wantX) {
    if (jump_ >= choices_.size())
        choices_.resize(jump_ + 1, 0);
    const bool landed = jumpTo(to, wantX, choices_[jump_]);
    // Tested before the landing, because a jump can end the level in the air.
    if (session_.won())
        return Outcome::Won;
    if (session_.lost())
        return Outcome::Lost;
    if (!landed) {
        failedJump_ = int(jump_);
        return Outcome::Missed;
    }
    ++jump_;
    return std::nullopt;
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
        // Matches a planned surface to a ledge of the running level: tops less than 3 points
        // apart, then the widest overlap. For a surface from 100 to 200, a ledge from 120 to 260
        // (80) beats one from 90 to 150 (50). Starting at -1 lets edges that just meet still
        // match.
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
    // Numbers the throwing places in order; skipped detours take no number.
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
                if (const std::optional<Outcome> ended = takeJump(via, (ledges_[via].x1 + ledges_[via].x2) / 2))
                    return *ended;
            }
        }
        // Asked again, since a jump to a ledge in between has moved the squirrel. When it already
        // stands on the target no jump is made.
        if (ledgeUnderSquirrel() != to) {
            if (const std::optional<Outcome> ended = takeJump(to, stop.x))
                return *ended;
        }
        if (stop.purpose == route::Purpose::Shoot)
            walkTo(stop.x);
        throwAtFoes(opportunity++);
        if (replayThrow_)
            return Outcome::Replay;
        if (session_.lost())
            return Outcome::Lost;
        if (stop.purpose != route::Purpose::Pass) {
            // Read before the walk, so that a key picked up on the way ends the wait below. Stops
            // other than keys wait the full 90 frames unless the level ends.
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
        // Six quiet frames in a row are needed; a single moving one starts the count again. Speed
        // alone would not do, as it also nears zero at the top of a jump.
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
        // The 18 points on either side allow for a body that stands with its centre past the edge.
        // Where several tops fit the highest wins, and in the air the answer is -1.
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
    // Index 0 is the ground, which spans the level, and -1 is no ledge, so only on branches is the
    // target kept 14 points inside the ends.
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
    // Three points a frame plus 90 frames to spare: a walk of 120 points may take 130 frames.
    const int limit = int(std::fabs(session_.centre().x - x) / 3) + 90;
    int held = 0;
    for (; held < limit; ++held) {
        session_.step();
        if (session_.won() || session_.lost())
            break;
        // Worked out anew each frame, because the target's place in the window changes when the
        // level scrolls or the squirrel's height changes.
        w = finger();
        session_.touch(engine::TouchPhase::Moved, w);
        if (held >= 12 && std::fabs(session_.centre().x - x) < 9)
            break;
    }
    // A release before the walk has started would jump.
    for (; held < 12 && !session_.won() && !session_.lost(); ++held)
        session_.step();
    // Sent after a win or a loss as well, so that no finger stays down.
    session_.touch(engine::TouchPhase::Ended, w);
    settle(120);
    return std::fabs(session_.centre().x - x) < 12;
}

std::string formatResult(const LevelResult& r)
{
    char line[256];
    std::snprintf(line, sizeof line, "level %d: %s, keys %d/%d, enemies %d/%d, hearts lost %d, %ld frames", r.level,
                  r.won ? "won" : "NOT won", r.keys, r.keysTotal, r.killed, r.enemies, r.heartsLost, r.frames);
    std::string out = line;
    if (!r.note.empty())
        out += " (" + r.note + ")";
    return out;
}

} // namespace levelbot
