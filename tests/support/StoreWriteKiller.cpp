/*
 * Wraps SQLite's default VFS: the layer is a copy of the real one whose open and delete are
 * replaced, and each file it opens gets a method table that forwards to the real file behind it.
 * Writes, truncations, syncs and deletes first pass through countWrite(), which decides whether
 * the call goes on, fails as on a full disk or ends the process. The settings are process-wide
 * statics, so a forked child arms its own copy and leaves the parent's counters alone. Stores have
 * to be opened after install(), and arm() comes before the work to be counted.
 */
#include "support/StoreWriteKiller.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace glamora::test {

namespace {

// Null until the first install(), so it also tells whether the layer has been built.
sqlite3_vfs* s_real = nullptr;
sqlite3_vfs s_layer;
sqlite3_io_methods s_methods;
// Gates the disk-full fault as well as the count: fillDiskAt() has no effect while this is false.
bool s_armed = false;
int s_killAt = 0;
int s_writes = 0;
int s_failFrom = 0;
int s_failed = 0;
std::function<void()> s_heldAtWriteLock;

// Our file: SQLite's own file object follows it in the same allocation.
struct LayerFile {
    // Must stay the first member: SQLite passes a pointer to it, and realOf() casts that pointer
    // back to the whole LayerFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<LayerFile*>(f)->real;
}

// Counts a write; false when the disk is full for it.
bool countWrite() {
    if (!s_armed) return true;
    // The count goes up before the comparison, so the first write is number 1 and a killAt of 0
    // never matches. SIGKILL cannot be caught, so the write that reaches this point is never
    // forwarded.
    if (++s_writes == s_killAt) raise(SIGKILL);
    // Failed writes are counted too. With failFrom 3 and five attempts, numbers 3, 4 and 5 fail,
    // s_writes ends at 5 and s_failed at 3.
    if (s_failFrom > 0 && s_writes >= s_failFrom) {
        ++s_failed;
        errno = ENOSPC;
        return false;
    }
    return true;
}

int layerClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int layerRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset);
}
int layerWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (!countWrite()) return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!countWrite()) return SQLITE_IOERR_TRUNCATE;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int layerSync(sqlite3_file* f, int flags) {
    if (!countWrite()) return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int layerLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int layerUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int layerCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int layerDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// SQLite writes to the mapped region directly, so changes to the WAL index never reach
// countWrite() and are no kill points.
int layerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The write lock of a store in WAL mode is its first shared-memory lock, taken alone and exclusive.
    constexpr int kTakeExclusive = SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE;
    // The release of the same lock carries the exclusive flag but not the lock flag, hence the
    // test for both bits. The exchange empties the hook before calling it, so a hook that itself
    // takes a write lock in this process does not run again.
    if (s_heldAtWriteLock && offset == 0 && n == 1 && (flags & kTakeExclusive) == kTakeExclusive)
        std::exchange(s_heldAtWriteLock, nullptr)();
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<LayerFile*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // The real layer gets its own VFS pointer, not the one SQLite passed in, because the copy's
    // pAppData was cleared.
    int rc = s_real->xOpen(s_real, name, ours->real, flags, outFlags);
    // SQLite closes a file only when its methods are set, so a failed open leaves them unset.
    ours->base.pMethods = ours->real->pMethods ? &s_methods : nullptr;
    return rc;
}

// Counted because removing a journal file is what commits a transaction in SQLite's rollback mode.
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!countWrite()) return SQLITE_IOERR_DELETE;
    return s_real->xDelete(s_real, name, syncDir);
}

}  // namespace

void StoreWriteKiller::install() {
    // Once built, the layer is only made the default again. Looking up the default a second time
    // could find the layer itself, and its calls would then forward to themselves without end.
    if (s_real) {
        sqlite3_vfs_register(&s_layer, 1);
        return;
    }
    s_real = sqlite3_vfs_find(nullptr);
    // Everything the real layer does, with our file object in front of its own.
    s_layer = *s_real;
    s_layer.zName = "glamora-write-killer";
    // SQLite allocates this many bytes per file, which gives layerOpen() room for the real file
    // object directly behind ours.
    s_layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + s_real->szOsFile;
    s_layer.pAppData = nullptr;
    s_layer.pNext = nullptr;
    s_layer.xOpen = layerOpen;
    s_layer.xDelete = layerDelete;
    // The passing-through methods; the real layer's are the same for every file it opens.
    std::memset(&s_methods, 0, sizeof s_methods);
    // Version 3 tells SQLite that the shared-memory and fetch methods exist. They forward without
    // a check, so the real file's table has to provide them too.
    s_methods.iVersion = 3;
    s_methods.xClose = layerClose;
    s_methods.xRead = layerRead;
    s_methods.xWrite = layerWrite;
    s_methods.xTruncate = layerTruncate;
    s_methods.xSync = layerSync;
    s_methods.xFileSize = layerFileSize;
    s_methods.xLock = layerLock;
    s_methods.xUnlock = layerUnlock;
    s_methods.xCheckReservedLock = layerCheckReservedLock;
    s_methods.xFileControl = layerFileControl;
    s_methods.xSectorSize = layerSectorSize;
    s_methods.xDeviceCharacteristics = layerDeviceCharacteristics;
    s_methods.xShmMap = layerShmMap;
    s_methods.xShmLock = layerShmLock;
    s_methods.xShmBarrier = layerShmBarrier;
    s_methods.xShmUnmap = layerShmUnmap;
    s_methods.xFetch = layerFetch;
    s_methods.xUnfetch = layerUnfetch;
    sqlite3_vfs_register(&s_layer, 1);
}

// The layer stays registered and merely stops being the default, so files opened through it keep
// working. Does nothing before the first install().
void StoreWriteKiller::uninstall() {
    if (s_real) sqlite3_vfs_register(s_real, 1);
}

// Leaves the disk-full setting as it is, so fillDiskAt() may be called before or after this.
void StoreWriteKiller::arm(int killAt) {
    s_writes = 0;
    s_killAt = killAt;
    s_armed = true;
}

int StoreWriteKiller::disarm() {
    s_armed = false;
    s_failFrom = 0;
    return s_writes;
}

void StoreWriteKiller::fillDiskAt(int failFrom) {
    s_failFrom = failFrom;
    s_failed = 0;
}

int StoreWriteKiller::spaceReturns() {
    s_failFrom = 0;
    return s_failed;
}

void StoreWriteKiller::holdAtNextWriteLock(std::function<void()> held) {
    s_heldAtWriteLock = std::move(held);
}

StoreWriteKiller::KillRun StoreWriteKiller::killAtEachWrite(const char* what, const std::function<void()>& work,
                                                            const std::function<Left()>& left,
                                                            const std::function<void()>& undo) {
    KillRun run;
    int status = runInChild([&] {
        arm(0);
        work();
        // The child's counter is lost with its memory, so the count travels as the exit status,
        // which holds 8 bits. A run of 300 writes would report 255.
        _exit(std::min(disarm(), 255));
    });
    if (!WIFEXITED(status) || left() != Left::After) {
        std::printf("kill test: %s: the unkilled run did not end with the work done (status %d)\n", what, status);
        run.other = 1;
        return run;
    }
    run.writes = WEXITSTATUS(status);
    // The counting run did the work for real, so its result is taken back before the first kill.
    undo();
    for (int killAt = 1; killAt <= run.writes; ++killAt) {
        status = runInChild([&] {
            arm(killAt);
            work();
        });
        Left found = left();
        // Each comparison adds 0 or 1, so one kill raises one of the three figures.
        run.before += found == Left::Before;
        run.after += found == Left::After;
        run.other += found == Left::Other;
        if (found == Left::After) undo();
    }
    std::printf("kill test: %s: %d kills, one at each durable write: %d left it undone, %d done, %d lost or doubled\n",
                what, run.writes, run.before, run.after, run.other);
    std::fflush(stdout);
    return run;
}

int StoreWriteKiller::runInChild(const std::function<void()>& work) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        work();
        // Leaves without running exit handlers or flushing stdio, so output the parent had
        // buffered before the fork is not printed a second time.
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

}  // namespace glamora::test
