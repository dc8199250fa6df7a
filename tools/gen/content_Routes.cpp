#include "tools/gen/content_Routes.h"

#include "tools/checker/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace content {
namespace {

// A drop needs open air this wide over `to`, this far from the ends of the tops between: the
// falling, tilted body catches an end it passes close by.
constexpr double kDropOpening = 60;
constexpr double kDropClearance = 30;

double gapBetween(const route::Surface& a, const route::Surface& b)
{
    return std::max({0.0, b.x1 - a.x2, a.x1 - b.x2});
}

// Where to stand on `on` on the way towards `toward`: its nearest point, kept off the ends.
double nearestPlace(const route::Surface& on, const route::Surface& toward)
{
    // A surface narrower than 60 gets half its width as margin, which leaves just its middle and
    // keeps lo from passing hi.
    const double margin = std::min(30.0, on.x2 - on.x1 < 60 ? (on.x2 - on.x1) / 2 : 30.0);
    const double lo = on.x1 + margin, hi = on.x2 - margin;
    // The middle of the overlap, or of the gap when there is none: from 0..200 towards 300..400 it
    // is 250, which the clamp pulls back to 170.
    const double want = (std::max(on.x1, toward.x1) + std::min(on.x2, toward.x2)) / 2;
    return std::clamp(want, lo, std::max(lo, hi));
}

// Fewest jumps from `from` to every surface; -1 where none leads.
std::vector<int> previousOnPath(const std::vector<route::Surface>& s, int from)
{
    // Each entry holds the surface before it on a shortest path; -2 means not reached, and -1
    // marks the start, where walks back along the chain end.
    std::vector<int> prev(s.size(), -2);
    std::deque<int> todo{from};
    prev[from] = -1;
    while (!todo.empty()) {
        int i = todo.front();
        todo.pop_front();
        for (size_t j = 0; j < s.size(); ++j)
            if (prev[j] == -2 && routeJump(s, size_t(i), j)) {
                prev[j] = i;
                todo.push_back(int(j));
            }
    }
    return prev;
}

} // namespace

bool routeJump(const std::vector<route::Surface>& all, size_t from, size_t to)
{
    const route::Surface& a = all[from];
    const route::Surface& b = all[to];
    if (from == to || gapBetween(a, b) > kRouteGap || b.y - a.y > kRouteRise)
        return false;
    if (b.y >= a.y - 40)
        return true;
    // Tops between the two heights, widened by the body's half width, cover parts of `to`.
    const double lo = std::max(b.x1, a.x1 - kRouteGap) + 20, hi = std::min(b.x2, a.x2 + kRouteGap) - 20;
    std::vector<std::pair<double, double>> covered;
    for (size_t i = 0; i < all.size(); ++i)
        if (i != from && i != to && all[i].y > b.y && all[i].y <= a.y - 40)
            covered.push_back({all[i].x1 - kDropClearance, all[i].x2 + kDropClearance});
    std::sort(covered.begin(), covered.end());
    double x = lo;
    for (const auto& c : covered) {
        if (std::min(c.first, hi) - x >= kDropOpening)
            return true;
        if (c.first >= hi)
            break;
        x = std::max(x, c.second);
    }
    return hi - x >= kDropOpening;
}

std::vector<bool> routeReachable(const std::vector<route::Surface>& surfaces, int startSurface)
{
    std::vector<int> prev = previousOnPath(surfaces, startSurface);
    std::vector<bool> out(surfaces.size());
    for (size_t i = 0; i < surfaces.size(); ++i)
        out[i] = prev[i] != -2;
    return out;
}

bool planRoute(int level, const std::vector<route::Surface>& surfaces, int startSurface, double startX,
               const std::vector<RouteTarget>& targets, route::LevelRoute& out)
{
    // Filled as the plan grows, so after a false return it can hold a partial route.
    out = route::LevelRoute();
    out.level = level;
    out.surfaces = surfaces;
    int at = startSurface;
    double x = startX;
    std::vector<RouteTarget> keys, golden;
    for (const RouteTarget& t : targets)
        (t.purpose == route::Purpose::Golden ? golden : keys).push_back(t);
    if (golden.size() != 1)
        return false;
    while (!keys.empty() || !golden.empty()) {
        std::vector<int> prev = previousOnPath(surfaces, at);
        // The nearest key by jumps, then by walking; the golden acorn once every key is in.
        std::vector<RouteTarget>& pool = keys.empty() ? golden : keys;
        size_t best = pool.size();
        double bestCost = std::numeric_limits<double>::max();
        for (size_t k = 0; k < pool.size(); ++k) {
            if (prev[pool[k].surface] == -2)
                return false;
            int jumps = 0;
            for (int i = pool[k].surface; prev[i] >= 0; i = prev[i])
                ++jumps;
            // One jump weighs as much as 1000 units of distance: two jumps and 50 units cost 2050,
            // so one jump and 900 units, at 1900, wins. Ties keep the earlier target.
            double cost = jumps * 1000.0 + std::fabs(pool[k].x - x);
            if (cost < bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        const RouteTarget t = pool[best];
        pool.erase(pool.begin() + long(best));
        std::vector<int> path;
        // Walks back from the target and leaves out the current surface; a target on that same
        // surface gives an empty path and just its own stop.
        for (int i = t.surface; i >= 0 && i != at; i = prev[i])
            path.push_back(i);
        std::reverse(path.begin(), path.end());
        for (size_t k = 0; k + 1 < path.size(); ++k)
            out.stops.push_back({surfaces[path[k]].id, nearestPlace(surfaces[path[k]], surfaces[path[k + 1]]), route::Purpose::Pass});
        out.stops.push_back({surfaces[t.surface].id, t.x, t.purpose});
        at = t.surface;
        x = t.x;
    }
    return true;
}

namespace {

// A place on surface `s` from which a throw of sure reach meets (x, y); NaN when there is none.
double throwingPlace(const route::Surface& s, double x, double y, double levelHeight)
{
    double best = std::nan("");
    const double from = s.y + levelcheck::kStandHeight;
    for (double at = s.x1 + 24; at <= s.x2 - 24; at += 16)
        if (levelcheck::throwMeets(at, from, x, y, levelHeight) && (std::isnan(best) || std::fabs(at - x) < std::fabs(best - x)))
            best = at;
    return best;
}

size_t indexOf(const std::vector<route::Surface>& s, int id)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].id == id)
            return i;
    return 0;
}

} // namespace

void addShootingDetours(route::LevelRoute& r, const std::vector<std::pair<double, double>>& enemies, double levelHeight)
{
    const std::vector<route::Surface>& s = r.surfaces;
    for (const auto& [ex, ey] : enemies) {
        // Reached already from a surface the route stands on (or starts from)?
        bool reached = !std::isnan(throwingPlace(s[0], ex, ey, levelHeight));
        for (const route::Stop& stop : r.stops)
            reached = reached || !std::isnan(throwingPlace(s[indexOf(s, stop.surface)], ex, ey, levelHeight));
        if (reached)
            continue;
        // The shortest way there and back from one of the route's stops.
        size_t bestStop = 0, bestShoot = 0;
        std::vector<int> bestThere, bestBack;
        double bestX = 0;
        size_t bestLength = SIZE_MAX;
        for (size_t k = 0; k < r.stops.size(); ++k) {
            // Not from the golden acorn: reaching it ends the level.
            if (r.stops[k].purpose == route::Purpose::Shoot || r.stops[k].purpose == route::Purpose::Detour
                || r.stops[k].purpose == route::Purpose::Golden)
                continue;
            const int from = int(indexOf(s, r.stops[k].surface));
            const std::vector<int> prev = previousOnPath(s, from);
            for (size_t t = 0; t < s.size(); ++t) {
                if (prev[t] == -2 || int(t) == from)
                    continue;
                const double x = throwingPlace(s[t], ex, ey, levelHeight);
                if (std::isnan(x))
                    continue;
                std::vector<int> there;
                for (int i = int(t); i >= 0 && i != from; i = prev[i])
                    there.push_back(i);
                const std::vector<int> back = previousOnPath(s, int(t));
                if (back[from] == -2)
                    continue;
                std::vector<int> home;
                for (int i = from; i >= 0 && i != int(t); i = back[i])
                    home.push_back(i);
                if (there.size() + home.size() < bestLength) {
                    bestLength = there.size() + home.size();
                    bestStop = k;
                    bestShoot = t;
                    bestX = x;
                    bestThere.assign(there.rbegin(), there.rend());
                    bestBack.assign(home.rbegin(), home.rend());
                }
            }
        }
        if (bestLength == SIZE_MAX)
            continue;
        std::vector<route::Stop> detour;
        for (size_t k = 0; k + 1 < bestThere.size(); ++k)
            detour.push_back({s[bestThere[k]].id, nearestPlace(s[bestThere[k]], s[bestThere[k + 1]]), route::Purpose::Detour});
        detour.push_back({s[bestShoot].id, bestX, route::Purpose::Shoot});
        for (size_t k = 0; k < bestBack.size(); ++k) {
            const route::Surface& next = k + 1 < bestBack.size() ? s[bestBack[k + 1]] : s[bestBack[k]];
            detour.push_back({s[bestBack[k]].id, k + 1 < bestBack.size() ? nearestPlace(s[bestBack[k]], next) : r.stops[bestStop].x,
                              route::Purpose::Detour});
        }
        r.stops.insert(r.stops.begin() + long(bestStop) + 1, detour.begin(), detour.end());
    }
}

} // namespace content
