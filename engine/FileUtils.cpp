#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Works on the text of the path without resolving symbolic links: "/data//assets/./" becomes
// "/data/assets". Trailing slashes go because fullPath() adds its own; a lone "/" is kept.
std::string normalRoot(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec);
    if (ec) p = fs::path(dir);
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Compares whole segments, so "a/../b" is caught while "a..b" passes.
bool hasDotDotSegment(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string FileUtils::normalFolder(const std::string& dir) { return normalRoot(dir); }

std::string FileUtils::findAssetRoot(const std::string& chosen) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return findAssetRoot(chosen, std::getenv("BRAMBLESHOT_ASSETS"), ec ? "" : exe.parent_path().string());
}

std::string FileUtils::findAssetRoot(const std::string& chosen, const char* environment,
                                     const std::string& programDir) {
    if (!chosen.empty()) return normalRoot(chosen);
    if (environment && *environment) return normalRoot(environment);
    if (programDir.empty()) return normalRoot("assets");
    const fs::path beside = fs::path(programDir) / "assets";
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return normalRoot(beside.string());
    const fs::path above = fs::path(programDir).parent_path() / "assets";
    return normalRoot(fs::is_directory(above, ec) ? above.string() : beside.string());
}

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

const std::string& FileUtils::assetRoot() {
    if (!rootKnown_) {
        root_ = findAssetRoot("");
        rootKnown_ = true;
    }
    return root_;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    root_ = normalRoot(dir.empty() ? "." : dir);
    rootKnown_ = true;
    notifyRootChanged();
}

void FileUtils::resetAssetRoot() {
    // The default is not worked out here but at the next assetRoot() call, which reads the
    // environment again.
    rootKnown_ = false;
    root_.clear();
    notifyRootChanged();
}

int FileUtils::addRootChangedListener(std::function<void()> listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void FileUtils::removeRootChangedListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
    }
}

void FileUtils::notifyRootChanged() {
    // A copy: a listener may add or remove listeners.
    auto snapshot = listeners_;
    // A listener added during the round waits for the next change; one removed during it is still
    // called this time.
    for (auto& l : snapshot) {
        if (l.second) l.second();
    }
}

std::string FileUtils::fullPath(const std::string& name) {
    if (name.empty()) {
        log("file: empty asset name refused");
        return {};
    }
    if (hasDotDotSegment(name)) {
        log("file: asset name with '..' refused: %s", name.c_str());
        return {};
    }
    const std::string& root = assetRoot();
    if (name.front() == '/') {
        std::string normal = fs::path(name).lexically_normal().string();
        // The closing slash matters: with root "/data/assets" it keeps "/data/assets2/x" from
        // matching. The size test below refuses the root folder itself.
        std::string prefix = root == "/" ? root : root + "/";
        if (normal.compare(0, prefix.size(), prefix) == 0 && normal.size() > prefix.size()) {
            return name;
        }
        log("file: absolute path outside the asset root refused: %s", name.c_str());
        return {};
    }
    return root == "/" ? root + name : root + "/" + name;
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Checks the opened descriptor, so the test applies to the very file being read. Directories
    // can be opened for reading too and are turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    // The size is just a hint to save reallocations; the loop reads until end of file, so a file
    // that has grown is still read whole. An empty file gives an empty vector, not nullopt.
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return bytes;
}

bool FileUtils::fileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    // stat() follows symbolic links, so a link to a regular file counts and a folder does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine
