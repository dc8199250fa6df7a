// A player bot: plays one level through the real game by touches alone, along the route the
// generator recorded. It walks by holding a finger, jumps by tapping (release points ranked
// by the jump model, each landing checked), throws by dragging from the squirrel at every
// enemy in reach, and on a missed landing or a lost life starts the level again with the
// next choice for that jump. The game is deterministic, so a replay repeats every earlier step.
//
// The bodies live in three files by concern: LevelBot.cpp (passes, play-throughs, walking),
// LevelBotJumps.cpp and LevelBotThrows.cpp.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/levelbot/BotSession.h"
#include "tools/levelbot/LevelRoute.h"

namespace levelbot {

struct LevelResult {
    int level = 0;
    bool won = false;
    int keys = 0, keysTotal = 0;
    int killed = 0, enemies = 0;
    int heartsLost = 0;   // in the winning (or last) play-through
    long frames = 0;      // frames of the winning (or last) play-through
    long simulated = 0;   // frames of every play-through together
    int attempts = 0;
    std::string note;     // why it was not won, or which enemies were left
};

struct BotOptions {
    bool throwAtEnemies = true;
    int maxAttempts = 40;
    // Replays from the level start a level may spend on aiming missed throws anew.
    int aimReplays = 24;
    bool verbose = false;  // each jump and throw on standard error
};

class LevelBot {
public:
    LevelBot(BotSession& session, route::LevelRoute route, BotOptions options = {});
    LevelResult play();

private:
    enum class Outcome { Won, Missed, Lost, Stuck, Replay };
    struct Plan {
        double takeoff = 0;
        Point offset;  // release point minus body centre
        double score = 0;
    };

    // Attempts from the level start until one wins or the choices run out.
    LevelResult search();
    Outcome playOnce();
    bool settle(int maxFrames = 300);
    bool walkTo(double x);
    int ledgeUnderSquirrel() const;
    // Ranked take-off places and release points for a jump onto ledge `to`, landing near wantX.
    std::vector<Plan> plans(int from, int to, double wantX) const;
    double tapScore(Point centre, Point tap, int to, double wantX) const;
    // Whether a landing at x on ledge `to` passes near the end of a ledge between it and fromY.
    bool byLedgeEnd(double x, int to, double fromY) const;
    bool jumpTo(int to, double wantX, int choice);
    // The route's next jump, with this jump's choice of tap: nothing when it landed and play
    // goes on, else how the try ended.
    std::optional<Outcome> takeJump(int to, double wantX);
    bool canJump(int from, int to) const;
    // A ledge to jump to on the way from `from` to `to`, or -1.
    int stepping(int from, int to) const;
    // Throws at the enemies in reach, unless throws are off from this opportunity on (the
    // start is opportunity 0, each stop of the route the next).
    void throwAtFoes(int opportunity);
    bool throwAt(const Foe& foe);
    // The release offset and flight frames of a throw from `from` at an enemy at `at` moving by
    // `pace` a frame, whose release point falls on the touchable window with the camera at
    // `cam`; none when no throw does.
    struct Aim {
        Point offset;
        int frames = 0;
    };
    std::optional<Aim> aim(Point from, Point at, Point pace, Point cam, int minFrames = 10) const;
    Point camera(Point centre) const;
    std::string survivorNote() const;

    BotSession& session_;
    route::LevelRoute route_;
    BotOptions options_;
    std::vector<Ledge> ledges_;
    std::vector<Obstacle> obstacles_;  // the hanging hives
    std::vector<int> ledgeOf_;  // route surface index -> live ledge index
    std::vector<int> choices_;  // per jump of the route
    size_t jump_ = 0;           // the jump being made in this play-through
    int failedJump_ = -1;
    bool noPlan_ = false;  // the model found no release point for the failed jump
    int throwLimit_ = 0;   // throws only at opportunities below this
    int lastThrow_ = -1;   // the opportunity of the last throw in this play-through
    bool lostToThrows_ = false;
    std::set<const SpriteEX*> thrownAt_;  // in this play-through
    // Throws aimed anew: a miss starts the level again and tries the throw's next aim.
    std::vector<int> aimChoices_;  // per throw of a play-through
    size_t throw_ = 0;             // the throw being made in this play-through
    bool replayThrow_ = false;
    int aimReplays_ = 0;
    bool hunt_ = false;    // take the route's detours and walk along a ledge to bring an enemy in reach
};

// One result line: "level N: won|NOT won, keys k/K, enemies d/E, hearts lost H, F frames".
std::string formatResult(const LevelResult& r);

} // namespace levelbot
