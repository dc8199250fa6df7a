#pragma once
// A folder whose disk a test can fill and free again. Where the test may mount one (as root),
// a small tmpfs is mounted on the folder and filled with a file; elsewhere a file layer over
// SQLite's own, the default while the object lives, refuses to grow any file while "full",
// as a full disk does (SQLITE_FULL for the journal, an index that cannot grow). kind() says
// which one is used, for the test output.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/state/ShimVfs.h"

namespace state_test {

class FullDisk {
public:
    // `folder` exists and is empty.
    explicit FullDisk(std::string folder) : folder_(std::move(folder)) {
        mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted_) layer_ = std::make_unique<Layer>();
    }
    ~FullDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    const char* kind() const {
        return mounted_ ? "a 1 MB tmpfs, filled" : "a file layer that refuses to grow files (no tmpfs: not root)";
    }

    void fill() {
        if (!mounted_) {
            Layer::full() = true;
            return;
        }
        const int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const std::vector<char> block(4096, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    void free() {
        if (mounted_)
            unlink(filler().c_str());
        else
            Layer::full() = false;
    }

private:
    std::string filler() const { return folder_ + "/filler"; }

    // The system's file layer, but no file grows while full().
    class Layer : public ShimVfs {
    public:
        Layer() : ShimVfs("brambleshot-full-disk") { full() = false; }
        ~Layer() override { full() = false; }
        static std::atomic<bool>& full() {
            static std::atomic<bool> f{false};
            return f;
        }

    private:
        int beforeWrite(sqlite3_file* file, sqlite3_int64 end) override {
            sqlite3_int64 size = 0;
            if (full() && (file->pMethods->xFileSize(file, &size) != SQLITE_OK || end > size)) return SQLITE_FULL;
            return SQLITE_OK;
        }
        int beforeTruncate(sqlite3_file* file, sqlite3_int64 size) override { return beforeWrite(file, size); }
        // The index of a full disk's journal cannot grow into a region not yet there.
        int beforeShmMap(const char* index, int region, int regionSize) override {
            struct stat there {};
            if (!full() || (stat(index, &there) == 0 && there.st_size >= off_t(region + 1) * regionSize))
                return SQLITE_OK;
            return SQLITE_IOERR_SHMSIZE;
        }
    };

    std::string folder_;
    bool mounted_ = false;
    std::unique_ptr<Layer> layer_;
};

}  // namespace state_test
