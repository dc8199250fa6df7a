// The desktop program: the game in a window (or headless), in place of the phone's activity.
#include <string>
#include <vector>

#include "host/Host.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::run(args);
}
