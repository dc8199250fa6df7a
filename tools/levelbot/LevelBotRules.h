// What the level bot's files share: the squirrel's stance and the frame time, as the game's
// rules give them, and how many choices a jump gets.
#pragma once

#include <algorithm>

#include "entities/GameRules.h"

namespace levelbot {

using game_rules::kStandHeight;  // body centre above its surface, points
constexpr double kFrameSeconds = 1.0 / 60;
// Release points per jump tried before the same ones are tried after a pause, and the pauses.
constexpr int kPlansPerPause = 6;
constexpr int kPauses = 3;
// A landing keeps this far (points) from the ends of the ledges it falls past.
constexpr double kLedgeEndClearance = 24;

inline double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, std::max(lo, hi))); }

} // namespace levelbot
