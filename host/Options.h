#pragma once
// The desktop program's command line.
#include <string>
#include <vector>

namespace host {

struct Options {
    int width = 960;
    int height = 640;
    bool headless = false;
    bool noRender = false;
    long frames = -1;  // -1: until the window closes or the game ends
    std::string script;
    std::string screenshot;
    std::string assets;
    std::string userDir;
    std::string stats;  // one line of frame figures per frame goes here
    bool help = false;
};

// False with a one-line reason in `error` when an option is unknown, lacks its value or the
// value is out of range.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// What --help prints: every option and the script format.
std::string helpText();

}  // namespace host
