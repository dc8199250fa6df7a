// The squirrel's ground jump as the game's rules (entities/GameRules.h) make it fly: the
// release point's velocity, the angle table, gravity, the air drag near the release x and the
// branches becoming solid again on the way down. The level bot ranks release points with it
// before trying them.
#pragma once

#include <vector>

namespace levelbot {

struct Point {
    double x = 0, y = 0;
};

// A walkable top in level points.
struct Ledge {
    double x1 = 0, x2 = 0, y = 0;
};

// Something the flying squirrel must not touch (a hanging hive pushes it away), as a box
// around its centre in level points.
struct Obstacle {
    Point centre;
    double halfWidth = 0, halfHeight = 0;
};

struct Landing {
    int ledge = -1;  // index into the ledges, -1 when the flight found none
    double x = 0;    // body centre where it came down
    int frames = 0;
};

class JumpModel {
public:
    JumpModel(std::vector<Ledge> ledges, double levelWidth, std::vector<Obstacle> obstacles = {});

    // Where a squirrel standing with its body centre at `centre` lands after a release at `tap`;
    // no ledge when it would touch an obstacle on the way.
    Landing predict(Point centre, Point tap) const;

    const std::vector<Ledge>& ledges() const { return ledges_; }

private:
    std::vector<Ledge> ledges_;
    double levelWidth_;
    std::vector<Obstacle> obstacles_;
    std::vector<int> byHeight_;  // ledge indices, lowest top first
};

} // namespace levelbot
