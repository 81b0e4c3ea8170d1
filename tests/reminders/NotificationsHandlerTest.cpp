// The return reminder as handed to the notification service: every field of the default reminder, one pending
// reminder however often its screen starts (the newest, 23 hours after the last start), and the two reminders a
// layout may bind.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "reminders/NotificationsHandler.h"
#include "support/GameFixture.h"

namespace {

using glamora::NotificationIcon;

const char* kLayout = R"({ "format": 1, "elements": [
  { "name": "Reminders", "components": [ { "type": "NotificationsHandler" } ] } ] })";

// Wall-clock milliseconds since the epoch, the scale on which the tests compare a pending
// reminder's dueMs.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class NotificationsHandlerTest : public glamora::test::GameFixture {
protected:
    // The reminders file lives under the data folder: this test's own, never the player's.
    void SetUp() override {
        GameFixture::SetUp();
        // The data root is set process-wide, so it has to be in place before a screen starts and
        // schedules its reminder.
        glamora::Paths::setDataRoot(dataDir());
    }
    void TearDown() override {
        // Undone before the base fixture is torn down, so that no later test in this process
        // inherits this test's folder.
        glamora::Paths::reset();
        GameFixture::TearDown();
    }
    // Opens the screen that carries the handler and lets it start.
    NotificationsHandler& startScreen() {
        // Loading alone is not enough: the step lets the handler start, and that start is what
        // schedules the reminder. Calling this again plays a second visit to the screen.
        EXPECT_TRUE(loadLayout(kLayout, "Menu"));
        step();
        return *get("Reminders").getComponent<NotificationsHandler>();
    }
};

TEST_F(NotificationsHandlerTest, EachStartLeavesExactlyTheOneDefaultReminderDueTwentyThreeHoursLater) {
    // Checked before anything is scheduled, and fatal, so that a wrong path ends the test before a
    // reminder is written there.
    ASSERT_EQ(NotificationsHandler::remindersFile(), std::filesystem::path(dataDir()) / "data" / "notifications.json");
    // The exact moment of scheduling is unknown, so it is bracketed: dueMs must lie between this
    // reading plus the delay and a reading taken after the start plus the delay. With 23 hours the
    // delay is 82,800,000 ms.
    std::int64_t before = nowMs();
    startScreen();
    auto first = NotificationsHandler::service().pending();
    ASSERT_EQ(first.size(), 1u);
    const auto& n = first[0].notification;
    EXPECT_EQ(n.title, "Glamora Games");
    EXPECT_EQ(n.message, "play and enjoy stylist game");
    EXPECT_EQ(n.ticker, "Ticker");
    EXPECT_EQ(n.delayMs, 23LL * 3600 * 1000);
    EXPECT_TRUE(n.sound && n.vibrate && n.light);
    EXPECT_EQ(n.smallIcon, NotificationIcon::Heart);
    EXPECT_EQ(glamora::LocalNotificationService::iconResourceName(n.smallIcon), "anp_heart");
    EXPECT_FLOAT_EQ(n.smallIconColor[0], 0.0f);
    EXPECT_FLOAT_EQ(n.smallIconColor[1], 0.5f);
    EXPECT_FLOAT_EQ(n.smallIconColor[2], 0.0f);
    EXPECT_FLOAT_EQ(n.smallIconColor[3], 1.0f);
    EXPECT_EQ(n.largeIcon, "app_icon");
    EXPECT_GE(n.id, 0);
    EXPECT_GE(first[0].dueMs, before + n.delayMs);
    EXPECT_LE(first[0].dueMs, nowMs() + n.delayMs);

    // A reminder scheduled elsewhere by the game is withdrawn too.
    NotificationsHandler::service().schedule(
        NotificationsHandler::reminder(3600 * 1000, "Other", "other", NotificationIcon::Star));
    // Proves that the extra reminder really was pending; otherwise the single one found after the
    // next start would say nothing about withdrawal.
    ASSERT_EQ(NotificationsHandler::service().pending().size(), 2u);

    startScreen();
    auto second = NotificationsHandler::service().pending();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].notification.title, "Glamora Games");
    // Not strictly greater, because both starts can fall within the same millisecond.
    EXPECT_GE(second[0].dueMs, first[0].dueMs);
}

TEST_F(NotificationsHandlerTest, TheIdentifierComesFromTheRandomSource) {
    // Seeding again with 7 repeats the first draw, so a and b agree; c is drawn without a new seed
    // and continues the sequence, so it differs.
    glamora::Random::seed(7);
    auto a = NotificationsHandler::reminder(1, "t", "m", NotificationIcon::Heart).id;
    glamora::Random::seed(7);
    auto b = NotificationsHandler::reminder(1, "t", "m", NotificationIcon::Heart).id;
    auto c = NotificationsHandler::reminder(1, "t", "m", NotificationIcon::Heart).id;
    EXPECT_EQ(a, b);
    EXPECT_NE(b, c);
    EXPECT_GE(c, 0);
}

TEST_F(NotificationsHandlerTest, TheBellAndMessageRemindersAddTheirOwnReminders) {
    auto& handler = startScreen();
    // Clears what the start logged, so that the count below covers the bell call alone.
    glamora::Log::reset();
    handler.BellDailyRewNotification();
    EXPECT_EQ(logCount("I Got Call"), 1u);
    handler.MessageDailyRewNotification();
    // The delays fix the order: 7,000 ms for the message, 600,000 ms for the bell and 82,800,000
    // ms for the default reminder from startScreen, which is the third entry and shows that these
    // two calls withdraw nothing.
    auto pending = NotificationsHandler::service().pending();  // soonest first
    ASSERT_EQ(pending.size(), 3u);

    const auto& message = pending[0].notification;
    EXPECT_EQ(message.title, "Daily Reward");
    EXPECT_EQ(message.message, "GO Grab Your Daily Reward");
    EXPECT_EQ(message.delayMs, 7 * 1000);
    EXPECT_EQ(message.smallIcon, NotificationIcon::Message);

    const auto& bell = pending[1].notification;
    EXPECT_EQ(bell.title, "Energy Restored");
    EXPECT_EQ(bell.message, "Come and serve the Customers!");
    EXPECT_EQ(bell.delayMs, 10 * 60 * 1000);
    EXPECT_EQ(bell.smallIcon, NotificationIcon::Bell);
    for (const auto* n : {&message, &bell}) {
        EXPECT_EQ(n->ticker, "Ticker");
        EXPECT_EQ(n->largeIcon, "app_icon");
        EXPECT_FLOAT_EQ(n->smallIconColor[1], 0.5f);
        EXPECT_TRUE(n->sound && n->vibrate && n->light);
    }
}

}  // namespace
