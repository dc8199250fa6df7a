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

// A jump from surface `from` to `to` of `all` that a route may ask for. A drop must end on
// `to`: the falling squirrel stops on the first top under it, so part of `to` within reach has
// to lie under open air.
bool routeJump(const std::vector<route::Surface>& all, size_t from, size_t to);

struct RouteTarget {
    int surface;   // index into the surfaces
    double x;
    route::Purpose purpose;
};

// Plans the stops: the keys nearest first, the golden acorn last. False when some target
// cannot be reached by route jumps from the start surface.
bool planRoute(int level, const std::vector<route::Surface>& surfaces, int startSurface, double startX,
               const std::vector<RouteTarget>& targets, route::LevelRoute& out);

// Adds to a planned route a detour to a place a throw at each enemy (level points) can be
// made from, for enemies no throw from the route's own surfaces reaches: there and back to
// the surface it left, so that the route without its detours stays as it was.
void addShootingDetours(route::LevelRoute& r, const std::vector<std::pair<double, double>>& enemies, double levelHeight);

// The surfaces reachable from the start by route jumps.
std::vector<bool> routeReachable(const std::vector<route::Surface>& surfaces, int startSurface);

} // namespace content
