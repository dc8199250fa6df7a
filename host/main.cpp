// The desktop program: the game in a window (or headless), in place of the phone's activity.
#include <string>
#include <vector>

#include "host/AssetRootCheck.h"
#include "host/Host.h"
#include "host/Options.h"
#include "host/SaveLock.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A bad command line and --help are answered by the program itself; a real start first
    // makes sure the game's files are whole.
    host::Options options;
    std::string error;
    if (host::parseOptions(args, options, error) && !options.help) {
        if (const int status = host::refuseDamagedAssetRoot(options); status != 0) return status;
        host::holdSaveFolder(options);
    }
    const int status = host::run(args);
    host::closeSaveFolder();
    return status;
}
