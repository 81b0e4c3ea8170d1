#pragma once
// Work the engine runs on another thread and whose result a later frame picks up (a bundle load). Each piece holds
// a Job from the moment it starts until its result is ready to be taken. A run on virtual time (a scenario script,
// the autoplay) waits for all of it before every frame, so such work takes no game time and a script sees the same
// frames however busy the machine is; a run on real time never waits.
#include <cstddef>

namespace glamora {

class BackgroundWork {
public:
    class Job {
    public:
        Job();  // counts as pending from here
        ~Job() { done(); }
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        // The result is ready (any thread; once is enough, later calls do nothing).
        void done();

    private:
        bool m_pending = true;
    };

    // Blocks until no job is pending.
    static void waitUntilIdle();
    static std::size_t pendingCount();
};

}  // namespace glamora
