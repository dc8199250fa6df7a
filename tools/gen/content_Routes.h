// The intended way through a generated level, for the level bot: from the squirrel's start
// over jumps the game's rules make playable to every key and then to the golden acorn.
#pragma once

#include "tools/levelbot/LevelRoute.h"

#include <vector>

namespace content {

// A jump the route may ask for: at most this far up and this wide a gap between the two
// surfaces (design points). Tighter than the checker's reach, which is the jump's limit:
// a route stays inside what a tap on the screen makes the squirrel do reliably.
constexpr double kRouteRise = 170.0;
constexpr double kRouteGap = 170.0;

bool routeJump(const route::Surface& from, const route::Surface& to);

struct RouteTarget {
    int surface;   // index into the surfaces
    double x;
    route::Purpose purpose;
};

// Plans the stops: the keys nearest first, the golden acorn last. False when some target
// cannot be reached by route jumps from the start surface.
bool planRoute(int level, const std::vector<route::Surface>& surfaces, int startSurface, double startX,
               const std::vector<RouteTarget>& targets, route::LevelRoute& out);

// The surfaces reachable from the start by route jumps.
std::vector<bool> routeReachable(const std::vector<route::Surface>& surfaces, int startSurface);

} // namespace content
