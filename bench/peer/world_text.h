#pragma once
// A Box2D body with its fixtures as a Lua table, as the LÖVE program of the peer benchmark
// makes its world from: type, pose, velocities, flags and every fixture's shape and filter.
#include <box2d/box2d.h>

#include <string>

std::string bodyText(const b2Body* b);
