// The level files: the tutorial and 180 generated levels in six themed adventures.
#pragma once

#include "tools/gen/content_Util.h"

#include <cstdint>
#include <string>

namespace content {

// The XML text of one level (0 = the tutorial, 1 ... 180).
std::string levelXml(int number, uint64_t seed);

// "Adventures/%d/level%d.xml"
std::string levelPath(int number);

// Writes all 181 levels. Returns the number of errors (a level failing its own check counts).
int writeLevels(const OutputFolder& out, uint64_t seed);

} // namespace content
