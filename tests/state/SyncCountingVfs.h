#pragma once
// An SQLite file layer over the system's one, made the default while the object lives, that
// counts the syncs the store asks for: each one waits for the disk.
#include <atomic>

#include "tests/state/ShimVfs.h"

namespace state_test {

class SyncCountingVfs : public ShimVfs {
public:
    SyncCountingVfs() : ShimVfs("brambleshot-test") {}

    int syncs() const { return syncs_.load(); }
    void resetSyncs() { syncs_ = 0; }

private:
    void onSync() override { ++syncs_; }
    std::atomic<int> syncs_{0};
};

}  // namespace state_test
