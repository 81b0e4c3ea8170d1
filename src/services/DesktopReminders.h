#pragma once
// Reminders shown by the desktop: where the user's session manager (systemd) runs, each scheduled reminder is also a
// transient timer of the user's own, "glamora-reminder-<id>.timer", which at its due time asks the desktop's
// notification server to show the reminder's title and text (over the session bus). Cancelling stops the timers.
// The game need not be running for the reminder to show. The commands are run directly, never through a shell: a
// title or text is one argument, whatever it holds. They run one after another on a thread of their own, in the
// order asked, so a launch never waits for the session manager.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glamora {

struct PendingNotification;

class DesktopReminders {
public:
    // Runs a program (argv[0] looked up in PATH) and returns its exit status, or -1 when it could not be started.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    explicit DesktopReminders(Runner runner = {});
    // Runs what is still asked for, then ends its thread.
    ~DesktopReminders();
    DesktopReminders(const DesktopReminders&) = delete;
    DesktopReminders& operator=(const DesktopReminders&) = delete;

    // The user's session manager, when one runs ($XDG_RUNTIME_DIR/systemd/private is there); nullptr otherwise.
    static std::shared_ptr<DesktopReminders> forSession();
    // The one the reminders of this process go to (none unless installed: a game in a window installs its
    // session's; tests and runs with no window leave the desktop alone).
    static void install(std::shared_ptr<DesktopReminders> reminders);
    static std::shared_ptr<DesktopReminders> installed();

    // A timer for the reminder's due time, replacing one of the same id (the log says when it could not be made).
    void schedule(const PendingNotification& reminder);
    void cancelAll();
    // Returns once every command asked for so far has run.
    void wait();

    static std::string timerName(std::int32_t id);
    // The due time as the timer takes it: "YYYY-MM-DD HH:MM:SS UTC" (whole seconds, rounded up).
    static std::string calendarTime(std::int64_t dueMs);

private:
    void post(std::function<void()> job);
    void work();

    Runner m_run;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace glamora
