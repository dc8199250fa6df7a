// The way through one level that the generator intends: the surfaces the squirrel can stand
// on and the stand places it visits in order (each key, then the golden acorn). Written by the
// generator beside the asset root and read by the level bot only; the game never reads it.
#pragma once

#include <string>
#include <vector>

namespace route {

// A walkable top in design points: the ground (id 0) or one branch's walking line.
struct Surface {
    int id = 0;
    double x1 = 0, x2 = 0, y = 0;
};

// Pass: on the way; Key, Golden: the squirrel walks into it there; Shoot: a place to throw at
// an enemy that no other stop reaches; Detour: on the way to or back from a Shoot stop. A
// player may leave out every Shoot and Detour stop: the others still lead through the level.
enum class Purpose { Pass, Key, Golden, Shoot, Detour };

// Where the squirrel should stand next; a place on another surface than the last one is
// reached by one jump.
struct Stop {
    int surface = 0;
    double x = 0;
    Purpose purpose = Purpose::Pass;
};

struct LevelRoute {
    int level = -1;
    std::vector<Surface> surfaces;
    std::vector<Stop> stops;

    const Surface* surface(int id) const;
};

// "levelN.route"
std::string routeFileName(int level);

// The text form: one record per line ("level N", "surface ID X1 X2 Y",
// "stop ID X [key|golden|shoot|detour]"),
// '#' starts a comment.
std::string formatRoute(const LevelRoute& r);
// False with a message naming the line when the text is not a route.
bool parseRoute(const std::string& text, LevelRoute& out, std::string& error);

} // namespace route
