#pragma once
// The desktop program: a window (or an offscreen surface) standing in for the phone's Java
// activity, driving the game through its native entries.
#include <string>
#include <vector>

namespace host {

// Runs the program with its command-line arguments (without the program name); returns the
// exit status.
int run(const std::vector<std::string>& args);

}  // namespace host
