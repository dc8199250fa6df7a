#pragma once
// Shared pieces of the game-state and platform tests: a temporary folder, captured log
// lines, and a Java bridge whose "getUserFilesDir" points into the folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"
#include "tests/support/TempDir.h"

namespace state_test {

using TempDir = engine::test::TempDir;

// A game data object of a test's own. The game's one instance keeps its achievements for the
// whole run; a test's copy gives them back when it goes.
class LocalGameData : public CGameData {
public:
    ~LocalGameData() override {
        if (Achievements) Achievements->release();
    }
};

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// Makes the Java side report `path` as its user-files path.
inline void reportUserFilesPath(const std::string& path) {
    engine::JavaBridge::registry().setHandler(kActivityClass, "getUserFilesDir", "()Ljava/lang/String;",
                                              [path](const engine::JavaArgs&) { return engine::JavaValue(path); });
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace state_test
