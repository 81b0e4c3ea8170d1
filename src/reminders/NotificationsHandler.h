#pragma once
// Keeps one "come back and play" reminder pending: each time its screen (the main menu) starts, every reminder
// the game scheduled is cancelled and a fresh one is scheduled 23 hours ahead. A player who opens the game daily
// never sees it; one who stops playing sees it once. The reminders live with the local notification service, in
// a small file in the data folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/notifications.h"
#include "platform/scene.h"

class NotificationsHandler : public glamora::Behaviour {
    GLAMORA_COMPONENT(NotificationsHandler)
public:
    static constexpr std::int64_t kDefaultDelayMs = 23LL * 60 * 60 * 1000;
    static constexpr std::int64_t kBellDelayMs = 10LL * 60 * 1000;
    static constexpr std::int64_t kMessageDelayMs = 7LL * 1000;

    // The default reminder: "Glamora Games", 23 hours ahead, heart icon.
    void DefaultNotification();
    // Not used by the game's screens; a layout may bind them. 10 minutes ahead with the bell (logs "I Got Call"),
    // 7 seconds ahead with the message icon.
    void BellDailyRewNotification();
    void MessageDailyRewNotification();

    // The file the game's reminders are kept in (under the data folder), and the service on it.
    static std::filesystem::path remindersFile();
    static glamora::LocalNotificationService service();

    // A reminder as the game fills it: a random identifier in [0, 2147483647), ticker "Ticker", sound, vibration
    // and light on, the green icon colour and the large icon "app_icon".
    static glamora::Notification reminder(std::int64_t delayMs, std::string title, std::string message,
                                          glamora::NotificationIcon icon);

    void describe(glamora::Reflection& r) override;
    void start() override;

private:
    static void schedule(const glamora::Notification& notification);
};
