/*
 * Counts disk syncs by standing between SQLite and the system's file layer. A database opened
 * through the default layer reaches open(), which puts a small header in front of the system
 * layer's file object and has the system layer open that object. From then on SQLite calls the
 * table in methods(), whose entries pass each call to the inner file. The sync entry also adds one
 * to the counter of the object named in the header. That object must therefore exist before the
 * store opens and outlive the connections made through it.
 */
#pragma once
// An SQLite file layer over the system's one, made the default while the object lives, that
// counts the syncs the store asks for: each one waits for the disk.
#include <sqlite3.h>

#include <atomic>

namespace state_test {

class SyncCountingVfs {
public:
    SyncCountingVfs() : real_(sqlite3_vfs_find(nullptr)) {
        // Starting from a copy keeps the system's functions for what is not replaced below, such
        // as deleting a file or making a path absolute.
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = "brambleshot-test";
        vfs_.pAppData = this;
        // SQLite allocates this many bytes for each file, so it must cover both parts: a 16-byte
        // header and a 120-byte inner file need 136.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &SyncCountingVfs::open;
        // The 1 makes this the default layer, so code that opens a database without naming a layer
        // gets it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCountingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a layer that is already known only moves it, here back to the default place.
        sqlite3_vfs_register(real_, 1);
    }
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    int syncs() const { return syncs_.load(); }
    void resetSyncs() { syncs_ = 0; }

private:
    // Our header in front of the real layer's file.
    struct File {
        sqlite3_file base;
        SyncCountingVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static SyncCountingVfs* of(sqlite3_vfs* v) { return static_cast<SyncCountingVfs*>(v->pAppData); }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        SyncCountingVfs* self = of(v);
        auto* file = reinterpret_cast<File*>(f);
        // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it
        // stays null until the inner open succeeds.
        file->base.pMethods = nullptr;
        file->owner = self;
        // The inner layer is handed real_, not v, because the copy's pAppData now points to this
        // object.
        const int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
        if (rc == SQLITE_OK && file->real()->pMethods) file->base.pMethods = &methods();
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        // The entries follow the member order of sqlite3_io_methods. Version 3 tells SQLite that
        // the shared-memory and fetch entries may be called, so the inner file must have them too.
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                const int rc = real(f)->pMethods->xClose(real(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); },
            [](sqlite3_file* f, int flags) {
                // Counted before the call is passed on, so a sync that fails counts as well.
                ++reinterpret_cast<File*>(f)->owner->syncs_;
                return real(f)->pMethods->xSync(real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); },
            [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
            [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
            [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); },
            [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int p, int s, int e, void volatile** m) {
                return real(f)->pMethods->xShmMap(real(f), p, s, e, m);
            },
            [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
        };
        return m;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    std::atomic<int> syncs_{0};
};

}  // namespace state_test
