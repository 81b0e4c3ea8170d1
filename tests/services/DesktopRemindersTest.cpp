// Reminders handed to the user's session manager: the exact commands in the order asked (each text one argument,
// never a shell line), a replaced reminder's timer stopped first, cancelling stopping them all, and the game's own
// list kept whatever the session manager answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/DesktopReminders.h"
#include "services/LocalNotificationService.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using Argv = std::vector<std::string>;

// The runner given to DesktopReminders only records each argument list, so no command is executed.
// Tests call wait() before reading m_runs.
class DesktopRemindersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_desktop = std::make_shared<DesktopReminders>([this](const Argv& argv) {
            m_runs.push_back(argv);
            // Only systemd-run gets the configurable status; the stop commands succeed even in the
            // test where the timer is refused.
            return argv[0] == "systemd-run" ? m_runStatus : 0;
        });
        // service() is never handed m_desktop, so this installation is what connects the two.
        DesktopReminders::install(m_desktop);
    }
    // The runner captures this fixture, which ends with the test, so the instance must not stay
    // installed for the next one.
    void TearDown() override { DesktopReminders::install(nullptr); }

    LocalNotificationService service() {
        // The clock is fixed at 2027-01-15 08:00:00 UTC, which makes due times exact.
        return LocalNotificationService(m_dir.path() / "notifications.json", [] { return 1'800'000'000'000; });
    }
    static Notification reminder(std::int32_t id, std::string title) {
        Notification n;
        n.id = id;
        // 23 hours are 82,800,000 ms, so with the fixed clock the reminder is due at
        // 1,800,082,800,000, or 2027-01-16 07:00:00 UTC.
        n.delayMs = 23LL * 3600 * 1000;
        n.title = std::move(title);
        n.message = "play and enjoy stylist game";
        return n;
    }

    test::TempDir m_dir;
    std::shared_ptr<DesktopReminders> m_desktop;
    std::vector<Argv> m_runs;
    int m_runStatus = 0;
};

TEST_F(DesktopRemindersTest, AReminderBecomesATimerThatShowsItsTitleAndText) {
    const std::string title = "Glamora Games'; rm -rf ~ #";  // stays one argument
    ASSERT_TRUE(service().schedule(reminder(42, title)));
    m_desktop->wait();
    // After Notify, the signature susssasa{sv}i types the arguments: application name, replaced id
    // 0, icon, title, text, an array of 0 actions, a map of 0 hints and a timeout of -1, which
    // leaves the duration to the notification server. The second "--" keeps that -1 from being
    // read as an option.
    const std::vector<Argv> expected = {
        {"systemctl", "--user", "stop", "glamora-reminder-42.timer"},
        {"systemd-run",
         "--user",
         "--quiet",
         "--collect",
         "--unit=glamora-reminder-42",
         "--on-calendar=2027-01-16 07:00:00 UTC",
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
         title,
         "play and enjoy stylist game",
         "0",
         "0",
         "-1"},
    };
    EXPECT_EQ(m_runs, expected);
}

TEST_F(DesktopRemindersTest, CancellingStopsEveryTimerOfTheGameAndKeepsTheListRule) {
    auto s = service();
    ASSERT_TRUE(s.schedule(reminder(7, "Glamora Games")));
    m_desktop->wait();
    // Drops the stop and start recorded by schedule(), leaving only what cancelAll() sends.
    m_runs.clear();
    s.cancelAll();
    m_desktop->wait();
    EXPECT_EQ(m_runs, (std::vector<Argv>{{"systemctl", "--user", "stop", "glamora-reminder-*.timer"}}));
    EXPECT_TRUE(s.pending().empty());
}

// A launch withdraws every reminder, then schedules a fresh one: the session manager sees them in that order.
TEST_F(DesktopRemindersTest, ALaunchsCancelAndFreshReminderReachTheSessionInOrder) {
    auto s = service();
    s.cancelAll();
    ASSERT_TRUE(s.schedule(reminder(5, "Glamora Games")));
    m_desktop->wait();
    // One wildcard stop from cancelAll(), then the stop and start from schedule(). Were the
    // wildcard last, it would also match the new timer.
    ASSERT_EQ(m_runs.size(), 3u);
    EXPECT_EQ(m_runs[0], (Argv{"systemctl", "--user", "stop", "glamora-reminder-*.timer"}));
    EXPECT_EQ(m_runs[1], (Argv{"systemctl", "--user", "stop", "glamora-reminder-5.timer"}));
    EXPECT_EQ(m_runs[2][0], "systemd-run");
}

TEST_F(DesktopRemindersTest, ARefusedTimerLeavesTheReminderInTheGamesList) {
    m_runStatus = 1;
    // Clears earlier messages so that the count of one below belongs to this test.
    Log::reset();
    auto s = service();
    // The result is true despite exit status 1: a refused timer is logged but doesn't fail the
    // scheduling.
    EXPECT_TRUE(s.schedule(reminder(9, "Glamora Games")));
    m_desktop->wait();
    ASSERT_EQ(s.pending().size(), 1u);
    EXPECT_EQ(s.pending()[0].notification.id, 9);
    EXPECT_EQ(Log::countStartingWith("Notifications: the session manager did not take the reminder \"Glamora Games\" "
                                     "(systemd-run exit 1)"),
              1u);
}

TEST(DesktopReminderTime, IsTheDueSecondInUtcRoundedUp) {
    // Rounding up keeps a reminder from firing early: 1 ms becomes second 1, while whole seconds
    // stay unchanged.
    const struct {
        std::int64_t dueMs;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},
        {1, "1970-01-01 00:00:01 UTC"},
        {1'800'082'800'000, "2027-01-16 07:00:00 UTC"},
        {1'800'082'800'001, "2027-01-16 07:00:01 UTC"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopReminders::calendarTime(c.dueMs), c.text) << c.dueMs;
}

TEST(DesktopReminderSession, IsThereOnlyWithTheUserManagersSocket) {
    test::TempDir runtime;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    EXPECT_FALSE(DesktopReminders::forSession());
    // A plain directory at this path is enough for forSession() to succeed.
    std::filesystem::create_directories(runtime.path() / "systemd" / "private");
    EXPECT_TRUE(DesktopReminders::forSession());
    // The pointer is only tested for null here, telling an unset variable from an empty one.
    old ? setenv("XDG_RUNTIME_DIR", saved.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace glamora
