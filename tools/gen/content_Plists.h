// The root property lists: the adventures and the achievements.
#pragma once

#include "tools/gen/content_Util.h"

#include <string>

namespace content {

std::string adventuresPlist();
std::string achievementsPlist();

// Writes both plists. Returns the number of errors.
int writePlists(const OutputFolder& out);

} // namespace content
