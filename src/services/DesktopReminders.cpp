/*
 * Passes reminders to the user's systemd session by running systemctl and systemd-run. schedule()
 * and cancelAll() only queue a job and return; one worker thread takes the jobs in order and runs
 * their commands through m_run. One mutex guards the queue and its two flags, and one condition
 * variable serves both the worker, which waits for jobs, and wait(), which waits for the queue to
 * drain. The instance installed for the process has a lock of its own.
 */
#include "services/DesktopReminders.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "services/LocalNotificationService.h"

extern char** environ;

namespace glamora {

namespace {

constexpr const char* kTimerPrefix = "glamora-reminder-";

// The child gets /dev/null for its three standard streams. The pointers in args borrow from argv,
// which therefore has to outlive the spawn. A child ended by a signal gives -1 as well.
int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so nonzero means there is no child to wait
    // for.
    int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child is still running; only that case is
        // tried again.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::mutex s_mutex;
std::shared_ptr<DesktopReminders> s_installed;

}  // namespace

// The thread starts here and uses the mutex, the queue and the flags at once, so m_worker has to
// stay the last member declared.
DesktopReminders::DesktopReminders(Runner runner)
    : m_run(runner ? std::move(runner) : Runner(runProgram)), m_worker([this] { work(); }) {}

DesktopReminders::~DesktopReminders() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void DesktopReminders::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // Wakes all, since wait() sleeps on the same condition variable and waking a single thread
    // could leave the worker asleep.
    m_changed.notify_all();
}

void DesktopReminders::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping, and nothing left to run
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set in the same locked step as the pop, so wait() cannot see an empty queue and an idle
        // worker while this job has yet to run.
        m_busy = true;
        // Commands can be slow; with the lock released, post() can add jobs in the meantime.
        lock.unlock();
        job();
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

// Must not be called from a job: m_busy stays true until that job returns, so it would wait for
// itself.
void DesktopReminders::wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

std::shared_ptr<DesktopReminders> DesktopReminders::forSession() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (!runtime || !*runtime ||
        !std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error))
        return nullptr;
    return std::make_shared<DesktopReminders>();
}

void DesktopReminders::install(std::shared_ptr<DesktopReminders> reminders) {
    std::lock_guard lock(s_mutex);
    s_installed = std::move(reminders);
}

// Returns a shared pointer, so the caller's instance stays alive even if another one is installed
// meanwhile.
std::shared_ptr<DesktopReminders> DesktopReminders::installed() {
    std::lock_guard lock(s_mutex);
    return s_installed;
}

std::string DesktopReminders::timerName(std::int32_t id) {
    return kTimerPrefix + std::to_string(id) + ".timer";
}

std::string DesktopReminders::calendarTime(std::int64_t dueMs) {
    // Adding 999 before dividing rounds up, so the timer is not set before the due time: 1500 ms
    // gives 2499 / 1000 = 2 s, while 2000 ms stays 2 s.
    std::time_t seconds = static_cast<std::time_t>((dueMs + 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

void DesktopReminders::schedule(const PendingNotification& reminder) {
    // The job keeps copies, because the caller's reminder may be gone by the time the worker gets
    // here.
    post([this, n = reminder.notification, dueMs = reminder.dueMs] {
        const std::string timer = timerName(n.id);
        m_run({"systemctl", "--user", "stop", timer});  // the reminder it replaces, if any
        // Drops the suffix, so identifier 42 gives the unit "glamora-reminder-42" and its timer
        // keeps the name that timerName() returns and cancelAll() matches.
        const std::string unit = timer.substr(0, timer.size() - std::string_view(".timer").size());
        // org.freedesktop.Notifications.Notify(app name, replaces id, icon, summary, body, actions, hints, timeout)
        const int status = m_run({"systemd-run",
                                  "--user",
                                  "--quiet",
                                  "--collect",
                                  "--unit=" + unit,
                                  "--on-calendar=" + calendarTime(dueMs),
                                  "--timer-property=AccuracySec=1s",
                                  "--",
                                  "busctl",
                                  "--user",
                                  "--",
                                  "call",
                                  "org.freedesktop.Notifications",
                                  "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications",
                                  "Notify",
                                  "susssasa{sv}i",
                                  "Glamora",
                                  "0",
                                  "io.glamora.Glamora",
                                  n.title,
                                  n.message,
                                  "0",
                                  "0",
                                  "-1"});
        // The caller has long returned, so a failure can only be logged; the stored list is not
        // touched.
        if (status != 0) {
            Log::warning("Notifications: the session manager did not take the reminder \"" + n.title +
                         "\" (systemd-run " +
                         (status < 0 ? std::string("could not start") : "exit " + std::to_string(status)) +
                         "); it stays in the game's list only");
            return;
        }
        Log::info("Notifications: \"" + n.title + "\" shows on the desktop at " + calendarTime(dueMs));
    });
}

void DesktopReminders::cancelAll() {
    // systemctl expands the pattern itself, as no shell is involved. Being queued, this also stops
    // timers from schedule() calls made earlier, while a reminder scheduled afterwards survives.
    post([this] { m_run({"systemctl", "--user", "stop", std::string(kTimerPrefix) + "*.timer"}); });
}

}  // namespace glamora
