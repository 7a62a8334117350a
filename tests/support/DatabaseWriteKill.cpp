/*
 * Puts a layer between SQLite and the default file system that counts writes, truncations, syncs
 * and deletions, and kills the process just before the chosen one. `vfsOpen` gives each file a
 * wrapper whose methods forward to the real file, and the changing ones pass through
 * `beforeChange` first. The count and the target are one state for the whole process.
 * `completesWhenKilledAtDatabaseWrite` therefore sets them in a forked child, where neither they
 * nor the kill touch the parent.
 */
#include "support/DatabaseWriteKill.h"

#include "support/ChildProcess.h"

#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

namespace quillet::test {
namespace {

/// The file system under every database, with a count of the changes it was asked for.
struct Counting {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    int nth = 0;
    int changes = 0;
};

// SQLite keeps the pointer to `vfs` after registration, so this must live as long as the process.
Counting counting;

void beforeChange() {
    // With nth = 3, two changes reach the real file system and the third does not. The count
    // starts at 1, so an nth of 0 matches nothing.
    if (++counting.changes == counting.nth) ::kill(::getpid(), SIGKILL);
}

/// A file of the real file system, which follows this header in the same allocation.
struct CountedFile {
    // Must stay the first member: SQLite hands back a pointer to this base, and `realOf` casts it
    // to the whole wrapper.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<CountedFile*>(file)->real;
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xClose(real);
}
int fileRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, data, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    beforeChange();
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, data, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    beforeChange();
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}
int fileSync(sqlite3_file* file, int flags) {
    beforeChange();
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSync(real, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}
int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, level);
}
int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* held) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, held);
}
int fileControl(sqlite3_file* file, int operation, void* argument) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, operation, argument);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1 of the methods: no shared memory, which only write-ahead logs use, and no memory mapping.
const sqlite3_io_methods kCountedMethods = {
    1,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(file);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    // Cleared first, so that an open that fails before setting the methods is seen as such below.
    counted->real->pMethods = nullptr;
    const int code = counting.real->xOpen(counting.real, name, counted->real, flags, outFlags);
    // SQLite calls xClose whenever the methods are set, even after a failed open. The wrapper
    // therefore has methods exactly when the real file has them, and `fileClose` never follows a
    // null table.
    file->pMethods = counted->real->pMethods ? &kCountedMethods : nullptr;
    return code;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    beforeChange();
    return counting.real->xDelete(counting.real, name, syncFolder);
}

} // namespace

void killAtDatabaseWrite(int n) {
    if (!counting.real) {
        counting.real = sqlite3_vfs_find(nullptr);
        // The copy keeps the real functions for all that is not replaced below, such as path
        // lookup, so those calls go uncounted.
        counting.vfs = *counting.real;
        counting.vfs.zName = "quillet-counting";
        // SQLite allocates this many bytes per open file. If the wrapper takes 16 and the real
        // file 120, it is 136, and the real file starts at byte 16.
        counting.vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + counting.real->szOsFile;
        counting.vfs.xOpen = vfsOpen;
        counting.vfs.xDelete = vfsDelete;
        // The 1 makes this the default, so databases opened without naming a VFS pass through it.
        sqlite3_vfs_register(&counting.vfs, 1);
    }
    // Later calls skip the registration and just start a new count.
    counting.nth = n;
    counting.changes = 0;
}

bool completesWhenKilledAtDatabaseWrite(int n, const std::function<bool()>& work) {
    ChildProcess child{[&](const std::function<void()>& ready) {
        killAtDatabaseWrite(n);
        // If `work` answers false or the process is killed, the pipe closes without a byte and the
        // parent gets false. An n beyond the last change lets `work` finish, so raising n until
        // the result is true covers each step.
        if (work()) ready();
    }};
    return child.waitUntilReady();
}

} // namespace quillet::test
