// Keeping a saved game aside under a name of its own, with the files SQLite keeps beside it.
#include "state/SaveKeptAside.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

// SQLite keeps these beside the file while it works on it; they belong with it.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool nameTaken(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

}  // namespace

std::string keepAside(const std::string& path) {
    const std::string stamped = path + ".damaged-" + utcStamp();
    std::string kept = stamped;
    for (int n = 2; nameTaken(kept); ++n) kept = stamped + "-" + std::to_string(n);

    std::vector<std::pair<std::string, std::string>> moved;
    std::error_code ec;
    fs::rename(path, kept, ec);
    if (!ec) {
        moved.emplace_back(path, kept);
        for (const char* suffix : kCompanionSuffixes) {
            if (!fs::exists(path + suffix, ec)) continue;
            fs::rename(path + suffix, kept + suffix, ec);
            if (ec) break;
            moved.emplace_back(path + suffix, kept + suffix);
        }
    }
    if (!ec) return kept;
    engine::log("Cannot move %s aside: %s", path.c_str(), ec.message().c_str());
    // A journal left beside a fresh file would be read into it, so all or nothing moves.
    bool undone = true;
    for (const auto& [from, to] : moved) {
        std::error_code back;
        fs::rename(to, from, back);
        if (back) {
            undone = false;
            engine::log("Cannot move %s back to %s: %s", to.c_str(), from.c_str(), back.message().c_str());
        }
    }
    if (!undone) engine::log("The saved game is left split between %s and %s", path.c_str(), kept.c_str());
    return "";
}

