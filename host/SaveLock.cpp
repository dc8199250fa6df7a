#include "host/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"
#include "host/DesktopServices.h"
#include "state/GameData.h"

namespace host {

namespace {

// The process's own lock, from holdSaveFolder until closeSaveFolder.
SaveLock* g_held = nullptr;

}  // namespace

SaveLock::~SaveLock() { release(); }

void SaveLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

SaveLock::State SaveLock::take(const std::string& folder) {
    release();
    const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + kFileName;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that cannot be written still carries a lock.
    if (fd_ < 0) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        engine::log("host: no lock on the save folder (%s: %s)", path.c_str(), std::strerror(errno));
        return State::Unavailable;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return State::Held;
    const int error = errno;
    close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) return State::InUse;
    engine::log("host: no lock on the save folder (%s: %s)", path.c_str(), std::strerror(error));
    return State::Unavailable;
}

void holdSaveFolder(const Options& options) {
    const std::string folder = userFilesDir(options.userDir);
    if (!ensureDirectory(folder)) return;
    if (!g_held) g_held = new SaveLock();
    if (g_held->take(folder) == SaveLock::State::InUse) {
        engine::log("host: another game holds the save folder %s; this one will not save", folder.c_str());
        GameData.Database->RefuseWrites();
    }
}

void closeSaveFolder() {
    GameData.Database->Close();
    delete g_held;
    g_held = nullptr;
}

}  // namespace host
