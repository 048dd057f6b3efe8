/*
 * Registers a copy of SQLite's default VFS whose xOpen puts a small header in front of the real
 * file's own storage. SQLite then calls each file through a method table that forwards to the real
 * one and adds to a counter on a sync. The callbacks are plain functions that get no object, so
 * the real VFS, the copy and the counter are static, which allows one live object at a time. The
 * count is never set back, so compare two readings.
 */
#pragma once
// SQLite's default file system, wrapped to count the syncs of every file it opens; installed as
// the default for the object's life. Make it before the store it watches is opened, and end that
// store before it.
#include <sqlite3.h>

namespace prefs_test {

class SyncCounter {
public:
    SyncCounter() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "sync-counter";
        // SQLite allocates this many bytes per open file: the header plus whatever the real VFS
        // asks for. With two 8-byte pointers in the header and 120 bytes for the real file, that
        // makes 136.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &Open;
        // The 1 makes it the default, so connections opened without naming a VFS pick it up.
        // SQLite keeps the pointer, so the struct has to outlive the registration.
        sqlite3_vfs_register(&vfs, 1);
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs);
        // Registering a VFS that is already known only makes it the default again; unregistering
        // alone would leave the choice of default to SQLite.
        sqlite3_vfs_register(real, 1);
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;
    static int Syncs() { return syncs; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    // The cast holds because base is the first member of File.
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
        // SQLite calls xClose after a failed xOpen too if pMethods is set, so the wrapper has
        // methods exactly when the real file has them.
        f->base.pMethods = f->inner->pMethods ? &methods : nullptr;
        return rc;
    }
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline int syncs = 0;
    static const sqlite3_io_methods methods;
};

// The entries follow the field order of sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and the fetch entries are both present.
inline const sqlite3_io_methods SyncCounter::methods = {
    3,
    [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xWrite(Inner(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); },
    [](sqlite3_file* f, int flags) {
        // Counted before the real call, so a sync that fails counts as well.
        ++syncs;
        return Inner(f)->pMethods->xSync(Inner(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); },
    [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xLock(Inner(f), lock); },
    [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xUnlock(Inner(f), lock); },
    [](sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Inner(f)->pMethods->xFileControl(Inner(f), op, arg); },
    [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); },
    [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags); },
    [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        // A real file older than version 3 has no xFetch. A null pointer with SQLITE_OK means "not
        // mapped", and SQLite reads the page through xRead instead.
        if (Inner(f)->pMethods->iVersion < 3) {
            *p = nullptr;
            return SQLITE_OK;
        }
        return Inner(f)->pMethods->xFetch(Inner(f), o, n, p);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Inner(f)->pMethods->iVersion < 3 ? SQLITE_OK : Inner(f)->pMethods->xUnfetch(Inner(f), o, p);
    },
};

}  // namespace prefs_test
