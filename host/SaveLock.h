#pragma once
// One game per save folder. The desktop host holds an advisory lock (flock) on the file
// "brambleshot.lock" in the user folder for its whole run; the system lets go of it when the
// process ends, however it ends, so a killed game leaves no stale lock. A second game started
// on the same folder finds it held and plays without saving (its store is told so and shows
// the player one box).
#include <string>

#include "host/Options.h"

namespace host {

class SaveLock {
public:
    enum class State { Held, InUse, Unavailable };
    static constexpr const char* kFileName = "brambleshot.lock";

    SaveLock() = default;
    // Lets go of the lock.
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Tries once, without waiting, on the lock file in `folder` (made when missing).
    // Unavailable when there is no lock to take (a folder that cannot be read or a file
    // system without locks): the store then finds out by itself what it can write.
    State take(const std::string& folder);
    void release();

private:
    int fd_ = -1;
};

// For main, before host::run: takes the lock on the save folder the options name for the rest
// of the process; when another game holds it, the store is told not to write.
void holdSaveFolder(const Options& options);
// After host::run: the store writes what it holds and closes, then the lock goes.
void closeSaveFolder();

}  // namespace host
