#pragma once
// The asset root and whole-file reads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The root in use: the one set (the host's --assets), else findAssetRoot(""). No
    // trailing '/'.
    const std::string& assetRoot();
    // Switches the root and tells every listener (texture, frame, font and audio caches).
    void setAssetRoot(const std::string& dir);
    // Forgets the set root so the next use picks the default again; listeners are told.
    void resetAssetRoot();

    int addRootChangedListener(std::function<void()> listener);
    void removeRootChangedListener(int id);

    // root + "/" + name. Empty names, ".." segments and absolute paths outside the root
    // give "" and a log line. An absolute path inside the root comes back unchanged.
    std::string fullPath(const std::string& name);

    // The whole file, or nothing when it is missing, not a regular file or unreadable.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
    static bool fileExists(const std::string& path);
    // A folder as the root is kept: absolute, normalised, no trailing '/'.
    static std::string normalFolder(const std::string& dir);

    // The root a program reads: `chosen` (the host's --assets) when given, else
    // $BRAMBLESHOT_ASSETS, else assets/ beside the program, else the build tree's assets/
    // one folder above it (the build keeps its programs in host/, tests/, bench/). When
    // neither folder exists, the one beside the program, so a message can name it.
    static std::string findAssetRoot(const std::string& chosen);
    // The same rule for a given environment value (null: unset) and program folder (empty:
    // unknown, then "assets" in the working folder).
    static std::string findAssetRoot(const std::string& chosen, const char* environment,
                                     const std::string& programDir);

private:
    FileUtils() = default;
    void notifyRootChanged();

    std::string root_;
    bool rootKnown_ = false;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
};

}  // namespace engine
