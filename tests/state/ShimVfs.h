#pragma once
// An SQLite file layer over the system's own, made the default while the object lives: every
// call is passed on, and a subclass looks at or refuses the ones it cares about.
#include <sqlite3.h>

#include <cstdio>

namespace state_test {

class ShimVfs {
public:
    explicit ShimVfs(const char* name) : real_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = name;
        vfs_.pAppData = this;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &ShimVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    virtual ~ShimVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    ShimVfs(const ShimVfs&) = delete;
    ShimVfs& operator=(const ShimVfs&) = delete;

protected:
    // Each answers SQLITE_OK to pass the call on, or the result to give instead. `file` is the
    // system layer's file; `index` the path of the journal's index beside a store file ("" for
    // other files).
    virtual int beforeWrite(sqlite3_file* /*file*/, sqlite3_int64 /*end*/) { return SQLITE_OK; }
    virtual int beforeTruncate(sqlite3_file* /*file*/, sqlite3_int64 /*size*/) { return SQLITE_OK; }
    virtual int beforeShmMap(const char* /*index*/, int /*region*/, int /*regionSize*/) { return SQLITE_OK; }
    virtual void onSync() {}

private:
    // Our header in front of the real layer's file.
    struct File {
        sqlite3_file base;
        ShimVfs* owner;
        char index[1024];
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }
    static ShimVfs* owner(sqlite3_file* f) { return of(f)->owner; }

    static int open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<ShimVfs*>(v->pAppData);
        File* file = of(f);
        file->base.pMethods = nullptr;
        file->owner = self;
        file->index[0] = '\0';
        if (name && (flags & SQLITE_OPEN_MAIN_DB)) std::snprintf(file->index, sizeof file->index, "%s-shm", name);
        const int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
        if (rc == SQLITE_OK && file->real()->pMethods) file->base.pMethods = &methods();
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                const int rc = real(f)->pMethods->xClose(real(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                const int rc = owner(f)->beforeWrite(real(f), o + n);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 s) {
                const int rc = owner(f)->beforeTruncate(real(f), s);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xTruncate(real(f), s);
            },
            [](sqlite3_file* f, int flags) {
                owner(f)->onSync();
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
                const int rc = owner(f)->beforeShmMap(of(f)->index, p, s);
                return rc != SQLITE_OK ? rc : real(f)->pMethods->xShmMap(real(f), p, s, e, m);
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
};

}  // namespace state_test
