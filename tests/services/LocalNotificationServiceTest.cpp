/*
 * Checks that scheduled notifications survive in a JSON file and come back ordered, replaced by id
 * and removed once due. The fixture builds a new service over the same file whenever a test needs
 * a restart, and drives time through a clock the test moves by hand. Tests schedule first, then
 * read back through pending(), which is also where due notifications are delivered.
 */
#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/LocalNotificationService.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

constexpr std::int64_t kHour = 3600 * 1000;

Notification reminder(std::int32_t id, std::int64_t delayMs, std::string title = "Glamora Games") {
    Notification n;
    n.id = id;
    n.delayMs = delayMs;
    n.title = std::move(title);
    n.message = "play and enjoy stylist game";
    n.ticker = "Ticker";
    n.smallIcon = NotificationIcon::Heart;
    n.smallIconColor[0] = 0.0f;
    n.smallIconColor[1] = 0.5f;
    n.smallIconColor[2] = 0.0f;
    n.smallIconColor[3] = 1.0f;
    n.largeIcon = "app_icon";
    return n;
}

class LocalNotificationServiceTest : public ::testing::Test {
protected:
    LocalNotificationService service() {
        // The lambda reads m_now through the fixture, so moving m_now also moves the clock of a
        // service that already exists.
        return LocalNotificationService(m_file, [this] { return m_now; });
    }

    // Must stay above m_file, whose initialiser calls m_dir.path().
    test::TempDir m_dir;
    std::filesystem::path m_file = m_dir.path() / "data" / "notifications.json";
    std::int64_t m_now = 1'800'000'000'000;
};

TEST_F(LocalNotificationServiceTest, KeepsEveryFieldAcrossRestarts) {
    ASSERT_TRUE(service().schedule(reminder(42, 23 * kHour)));
    auto pending = service().pending();  // a new service reads the file again
    ASSERT_EQ(pending.size(), 1u);
    const Notification& n = pending[0].notification;
    EXPECT_EQ(pending[0].dueMs, m_now + 23 * kHour);
    EXPECT_EQ(n.id, 42);
    EXPECT_EQ(n.delayMs, 23 * kHour);
    EXPECT_EQ(n.title, "Glamora Games");
    EXPECT_EQ(n.message, "play and enjoy stylist game");
    EXPECT_EQ(n.ticker, "Ticker");
    // reminder() sets none of these three, so this relies on their defaults being true.
    EXPECT_TRUE(n.sound && n.vibrate && n.light);
    EXPECT_EQ(n.smallIcon, NotificationIcon::Heart);
    EXPECT_EQ(LocalNotificationService::iconResourceName(n.smallIcon), "anp_heart");
    EXPECT_FLOAT_EQ(n.smallIconColor[1], 0.5f);
    EXPECT_FLOAT_EQ(n.smallIconColor[3], 1.0f);
    EXPECT_EQ(n.largeIcon, "app_icon");
}

TEST_F(LocalNotificationServiceTest, CancelAllThenScheduleLeavesExactlyOne) {
    // The return reminder's pattern: every start cancels everything and schedules a fresh one.
    for (int start = 0; start < 2; ++start) {
        auto s = service();
        s.cancelAll();
        ASSERT_TRUE(s.schedule(reminder(100 + start, 23 * kHour)));
        m_now += 30 * 1000;
    }
    auto pending = service().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.id, 101);
    // The loop moves the clock 30 s past the last schedule call, so that step is taken back before
    // adding the delay.
    EXPECT_EQ(pending[0].dueMs, m_now - 30 * 1000 + 23 * kHour);
}

TEST_F(LocalNotificationServiceTest, ListsSoonestFirstReplacesByIdAndDeliversDueOnes) {
    auto s = service();
    s.schedule(reminder(1, 10 * 60 * 1000, "Energy Restored"));
    s.schedule(reminder(2, 7 * 1000, "Daily Reward"));
    s.schedule(reminder(3, 23 * kHour));
    // Id 1 is used again: its due time moves from 10 to 20 minutes and the list stays at three
    // entries.
    s.schedule(reminder(1, 20 * 60 * 1000, "Energy Restored"));
    auto pending = s.pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].notification.id, 2);
    EXPECT_EQ(pending[1].notification.id, 1);
    EXPECT_EQ(pending[1].dueMs, m_now + 20 * 60 * 1000);

    Log::reset();
    // The clock lands exactly on the due time of id 2, which already counts as due.
    m_now += 7 * 1000;
    pending = s.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].notification.id, 1);
    EXPECT_EQ(Log::countStartingWith("Notifications: delivered \"Daily Reward\""), 1u);
}

TEST_F(LocalNotificationServiceTest, ADamagedFileIsLoggedAndReadAsEmpty) {
    // Text that does not parse, an object where a list is expected, and an entry whose id has the
    // wrong type.
    const std::vector<std::string> damaged = {
        "{ not json",
        R"({"id": 1})",
        R"([{"id": "one"}])",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Files::writeAtomically(m_file, text));
        Log::reset();
        EXPECT_TRUE(service().pending().empty());
        EXPECT_EQ(Log::countStartingWith("Notifications: "), 1u);
        // Scheduling over the damaged file must work and leave just the new entry.
        ASSERT_TRUE(service().schedule(reminder(5, kHour)));
        EXPECT_EQ(service().pending().size(), 1u);
    }
}

}  // namespace
}  // namespace glamora
