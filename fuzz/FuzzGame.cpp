/*
 * Starts the game once per process and gives the fuzz targets the means to feed it files, frames
 * and touches. The constructor builds a temporary asset root out of links, points the engine at it
 * and launches; every later call works on that one running game, so state can carry over from one
 * input to the next. touch() only hands an event over, and frames() is what lets the game act on
 * it.
 */
#include "fuzz/FuzzGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Dialogs.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "host/DesktopServices.h"
#include "platform/NativeEntries.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& tempDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void removeTempDirs() {
    for (const std::string& dir : tempDirs()) {
        std::error_code ec;
        // Links are removed, not followed, so the generated assets behind them stay. An error in
        // one folder does not stop the others from being removed.
        fs::remove_all(dir, ec);
    }
}

// The generated asset root: $BRAMBLESHOT_ASSETS when set, else the one this build made.
std::string generatedAssets() {
    const char* fromEnv = std::getenv("BRAMBLESHOT_ASSETS");
    // A variable that is set but empty counts as not set.
    return fromEnv && *fromEnv ? fromEnv : BRAMBLESHOT_DEFAULT_ASSETS;
}

host::ScriptDialogs& dialogs() {
    static host::ScriptDialogs d;
    return d;
}

}  // namespace

std::string FuzzGame::tempDir(const char* prefix) {
    std::string path = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp() writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    // Registered once, with the first folder. The call to tempDirs() comes first and constructs
    // the list, so at exit the handler runs before the list is destroyed.
    if (tempDirs().empty()) std::atexit(removeTempDirs);
    tempDirs().push_back(name.data());
    return name.data();
}

void FuzzGame::quietLog() {
    if (!std::getenv("BRAMBLESHOT_FUZZ_LOG")) engine::setLogSink([](const std::string&) {});
}

FuzzGame& FuzzGame::instance() {
    static FuzzGame game;
    return game;
}

FuzzGame::FuzzGame() {
    quietLog();
    root_ = tempDir("brambleshot-fuzz-assets");
    scratch_ = tempDir("brambleshot-fuzz-user") + "/";

    const fs::path generated = generatedAssets();
    std::error_code ec;
    // Only the top level is linked. If the folder cannot be listed the loop does nothing, and the
    // check for "Fonts" below reports it.
    for (const fs::directory_entry& entry : fs::directory_iterator(generated, ec)) {
        fs::create_symlink(entry.path(), fs::path(root_) / entry.path().filename(), ec);
    }
    if (!fs::exists(fs::path(root_) / "Fonts")) {
        std::fprintf(stderr, "fuzz: no generated assets in %s (set BRAMBLESHOT_ASSETS)\n",
                     generated.c_str());
        std::abort();
    }
    // A real folder among the links, so inputs are written here and not into the generated assets.
    fs::create_directory(fs::path(root_) / "Fuzz");

    // The asset root, the handlers and the dialogs are set before the launch, which may already
    // use them.
    engine::FileUtils::instance().setAssetRoot(root_);
    host::installDesktopHandlers(scratch_);
    engine::Dialogs::setBackend(&dialogs());
    nativeInitImpl(480, 320);
    frames(2);
}

std::string FuzzGame::writeInput(const std::string& file, const uint8_t* data, size_t size) const {
    const std::string name = "Fuzz/" + file;
    std::ofstream out(root_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream closes on return, so the whole input is on disk before a caller loads it by this
    // name.
    return name;
}

void FuzzGame::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Repeated before every frame, since the frame before may have opened a new question.
        while (dialogs().dismiss()) {
        }
        nativeFrameImpl(kFrame);
    }
}

void FuzzGame::touch(engine::TouchPhase phase, engine::Vec2 at) {
    engine::Director::instance().handleTouches(phase, {{0, at.x, at.y}});
}

void FuzzGame::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    touch(engine::TouchPhase::Began, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        // The last step has t = 1 and lands on `to`; with 6 steps the third is halfway. With 0
        // steps the finger goes down and up without moving.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touch(engine::TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        frames(1);
    }
    touch(engine::TouchPhase::Ended, to);
}
