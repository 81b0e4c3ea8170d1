#pragma once
// What the benchmarks that time or weigh a whole program share: start it as a fresh child process with its output
// on a pipe, read until a marker line, and reap it with its peak resident memory; and the median of the runs.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    bool sawMarker = false;
    double msToMarker = -1;  // from starting the child to reading the marker
    double peakMiB = -1;     // the child's peak resident memory (kernel's ru_maxrss)
    std::string output;      // what it wrote until the marker
};

// Starts args[0] (stdout and stderr on one pipe) and reads its output until a line containing `marker`; then, after
// lingerMs, stops it (SIGTERM: it may be the game, which runs until closed). With an empty marker the child runs to
// its end.
inline ChildRun runChildWhile(const std::vector<std::string>& args, const std::string& marker,
                              const std::function<void(pid_t)>& whileRunning);

inline ChildRun runChild(const std::vector<std::string>& args, const std::string& marker, int lingerMs = 0) {
    return runChildWhile(args, marker, [lingerMs](pid_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    });
}

// As runChild, with whileRunning(pid) called once the marker was read (what the child writes meanwhile is read and
// dropped, so it never blocks on a full pipe); the child is stopped when it returns.
inline ChildRun runChildWhile(const std::vector<std::string>& args, const std::string& marker,
                              const std::function<void(pid_t)>& whileRunning) {
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    char buf[256];
    ssize_t n;
    run.sawMarker = marker.empty();
    while (!run.sawMarker && (n = read(fds[0], buf, sizeof buf)) > 0) {
        run.output.append(buf, std::size_t(n));
        if (run.output.find(marker) != std::string::npos) {
            run.sawMarker = true;
            run.msToMarker = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
    }
    if (!marker.empty()) {
        std::thread drain([fd = fds[0]] {
            char rest[256];
            while (read(fd, rest, sizeof rest) > 0) {
            }
        });
        if (run.sawMarker) whileRunning(pid);
        kill(pid, SIGTERM);
        drain.join();
    }
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (run.sawMarker) run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bench
