#pragma once
#include <functional>

// Kills the process at a chosen file write of the preference store, to prove that writes saved together are kept
// together. It is a layer under SQLite's own file access, made the default for every store opened after install():
// once armed it counts each write, sync and truncation of the store's files (database and journal), and at the
// chosen one the process kills itself with SIGKILL before the call reaches the disk, as a crash or a power cut
// through the operating system would stop it. Unarmed, it passes everything through.
//
//     StoreWriteKiller::install();
//     StoreWriteKiller::arm(0);          // count only
//     buy();
//     int writes = StoreWriteKiller::disarm();
//     for (int n = 1; n <= writes; ++n) {
//         int status = StoreWriteKiller::runInChild([&] { ...open the store...; StoreWriteKiller::arm(n); buy(); });
//         ...the child was killed; the store holds the state before the purchase or after it, never half...
//     }
//
// It stands in for two more faults the same way: a full disk (from a chosen write on, every write of the store's
// files fails as a full disk fails it, until the space returns) and a second game that comes between a check and
// a write (the process is held just before it takes the store's write lock, while another one writes).
namespace glamora::test {

class StoreWriteKiller {
public:
    // Makes the layer SQLite's default file access for stores opened from now on; uninstall() gives SQLite its own
    // back (stores already open through the layer keep it).
    static void install();
    static void uninstall();
    // install() for a scope: `StoreWriteKiller::Installed killing;`
    struct Installed {
        Installed() { install(); }
        ~Installed() { uninstall(); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };
    // Starts counting; the process dies at write number killAt (1-based). 0 counts without killing.
    static void arm(int killAt);
    // Stops counting; returns how many writes were made since arm().
    static int disarm();
    // From write number failFrom (counted from arm(), 1-based) on, every file write fails with a full disk
    // (SQLITE_FULL, errno ENOSPC), until spaceReturns(); 0 fails none. Returns the writes that failed.
    static void fillDiskAt(int failFrom);
    static int spaceReturns();
    // Calls held once, the next time this process is about to take the write lock of a store (a group of writes
    // beginning), before it has it: held may wait there for another process.
    static void holdAtNextWriteLock(std::function<void()> held);

    // A targeted kill run: work (one spend or grant, on the state the caller has set up) runs in a child once to
    // count its writes, then once per write, killed at it. After each, left() reads the store and says whether it
    // holds the state before the work, after it, or anything else (lost or doubled); undo() puts the state before
    // back after a run that left it after. The figures are printed, one line, for the proof scripts. The caller's
    // own connection stays open meanwhile, so a child killed at its commit's sync (the frames written, the index
    // not yet updated) reads as before: a game that starts afresh would read it as after. Either is whole.
    enum class Left { Before, After, Other };
    struct KillRun {
        int writes = 0, before = 0, after = 0, other = 0;
    };
    static KillRun killAtEachWrite(const char* what, const std::function<void()>& work,
                                   const std::function<Left()>& left, const std::function<void()>& undo);

    // Runs work in a forked child that exits 0 if work returns; gives the child's wait status (-1 if it could not
    // be started).
    static int runInChild(const std::function<void()>& work);
};

}  // namespace glamora::test
