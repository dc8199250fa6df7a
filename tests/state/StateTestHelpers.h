#pragma once
// Shared pieces of the game-state and platform tests: a temporary folder, captured log
// lines, a Java bridge whose "getUserFilesDir" points into the folder, and a second
// connection to a store file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// A second connection to the same file, for fixtures and for looking behind the store.
class RawDb {
public:
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    bool exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of every row, as text ("NULL" for a null).
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                out.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Sets or clears the immutable attribute, which refuses writes even to root and even through
// files already open; false where the file system has no such attribute or we may not set it.
inline bool setImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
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
