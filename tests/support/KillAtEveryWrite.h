#pragma once
// Proves that what one operation saves together is kept together: the operation runs once whole to count its
// store writes, then once per write in a forked child that StoreWriteKiller kills at that write, each time in a
// fresh folder. After every run, done() reads the folder's store, checks that it holds the whole state before the
// operation or the whole state after it (with EXPECTs of its own), and says which. The whole run must end done;
// the kills must leave both states between them (the first write saves nothing yet, the last is the commit's
// sync).
//
//     killAtEveryWrite({
//         .seed = [](const TempDir& dir) { ...store the state before... },
//         .run = [](const TempDir& dir, int killAt) { ...launch; StoreWriteKiller::arm(killAt); buy();
//                                                      return StoreWriteKiller::disarm(); },
//         .done = [](const TempDir& dir) { ...open the store; EXPECT its keys agree; return bought; },
//     });
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "support/StoreWriteKiller.h"
#include "support/TempDir.h"

namespace glamora::test {

struct KillAtEveryWrite {
    std::function<void(const TempDir&)> seed;
    // Launches on the folder and runs the operation with the store armed to die at write killAt (0: die at none);
    // returns the writes the operation made.
    std::function<int(const TempDir&, int killAt)> run;
    // Whether the folder's store holds the operation done (true) or undone (false); a half-done store fails an
    // EXPECT inside.
    std::function<bool(const TempDir&)> done;
    // What the operation is, for the one line of figures the proof scripts print ("an event bought with gems").
    std::string what;
};

inline void killAtEveryWrite(const KillAtEveryWrite& test) {
    StoreWriteKiller::Installed killing;

    int writes = 0;
    {
        TempDir dir;
        test.seed(dir);
        writes = test.run(dir, 0);
        ASSERT_TRUE(test.done(dir)) << "the operation, run whole, did not save its result";
    }
    ASSERT_GT(writes, 0);

    int before = 0, after = 0, other = 0;
    for (int killAt = 1; killAt <= writes; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt) + " of " + std::to_string(writes));
        TempDir dir;
        test.seed(dir);
        int status = StoreWriteKiller::runInChild([&] { test.run(dir, killAt); });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child's status " << status;
        bool failedBefore = ::testing::Test::HasFailure();
        bool done = test.done(dir);
        if (!failedBefore && ::testing::Test::HasFailure())
            ++other;
        else
            ++(done ? after : before);
    }
    EXPECT_GT(before, 0) << "no kill left the state before the operation";
    EXPECT_GT(after, 0) << "no kill left the operation's result";
    if (!test.what.empty()) {
        std::printf("kill test: %s: %d kills, one at each durable write: %d left it undone, %d done, %d lost or "
                    "doubled\n",
                    test.what.c_str(), writes, before, after, other);
        std::fflush(stdout);
    }
}

}  // namespace glamora::test
