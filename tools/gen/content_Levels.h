// The level files: the tutorial and 180 generated levels in six themed adventures.
#pragma once

#include "tools/gen/content_Util.h"

#include <cstdint>
#include <string>

namespace content {

struct LevelFile {
    std::string xml;   // empty when no layout passed the checks
    std::string route; // the level bot's way through it (LevelRoute text)
};

// One level (0 = the tutorial, 1 ... 180) with its route.
LevelFile levelFile(int number, uint64_t seed);
// The XML text of one level.
std::string levelXml(int number, uint64_t seed);

// The level's file in the asset root (levelpaths::fileName).
std::string levelPath(int number);

// Writes all 181 levels, and their routes into `routes` when given. Returns the number of
// errors (a level failing its own check counts).
int writeLevels(const OutputFolder& out, uint64_t seed, const OutputFolder* routes = nullptr);

} // namespace content
