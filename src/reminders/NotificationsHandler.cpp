/*
 * Builds the game's local reminders and hands them to the notification service. When the component
 * starts, the stored reminders are cleared and the default one is added; each of the three
 * notification methods fills a reminder through reminder() and passes it to schedule(). They are
 * also registered by name in describe(), so that a layout can bind them.
 */
#include "reminders/NotificationsHandler.h"

#include "platform/scene.h"
#include "platform/system.h"
#include "platform/text.h"

void NotificationsHandler::describe(glamora::Reflection& r) {
    r.operation("DefaultNotification", &NotificationsHandler::DefaultNotification);
    r.operation("BellDailyRewNotification", &NotificationsHandler::BellDailyRewNotification);
    r.operation("MessageDailyRewNotification", &NotificationsHandler::MessageDailyRewNotification);
}

void NotificationsHandler::start() {
    // Has to come first: reminders get a random identifier and the service replaces only one with
    // an equal identifier, so without this each start would leave one more reminder pending.
    service().cancelAll();
    DefaultNotification();
}

std::filesystem::path NotificationsHandler::remindersFile() {
    return glamora::Paths::dataPath() / "notifications.json";
}

// A new service for each call is enough, because the pending list is read from the file for each
// operation and not held in the object.
glamora::LocalNotificationService NotificationsHandler::service() {
    return glamora::LocalNotificationService(remindersFile());
}

glamora::Notification NotificationsHandler::reminder(std::int64_t delayMs, std::string title, std::string message,
                                                     glamora::NotificationIcon icon) {
    glamora::Notification n;
    n.id = glamora::Random::range(0, 2147483647);
    // Relative to the moment of scheduling: the service adds its clock then, so 23 hours is stored
    // as now + 82,800,000 ms.
    n.delayMs = delayMs;
    n.title = std::move(title);
    n.message = std::move(message);
    n.ticker = "Ticker";
    n.sound = true;
    n.vibrate = true;
    n.light = true;
    n.smallIcon = icon;
    n.smallIconColor[0] = 0.0f;
    n.smallIconColor[1] = 0.5f;
    n.smallIconColor[2] = 0.0f;
    n.smallIconColor[3] = 1.0f;
    n.largeIcon = "app_icon";
    return n;
}

void NotificationsHandler::schedule(const glamora::Notification& notification) {
    // A device without reminders simply shows none; the game goes on.
    if (!service().schedule(notification))
        glamora::Log::warning("NotificationsHandler: the reminder \"" + notification.title + "\" could not be kept");
}

void NotificationsHandler::DefaultNotification() {
    schedule(
        reminder(kDefaultDelayMs, glamora::tr("Glamora Games"), glamora::tr("play and enjoy stylist game"),
                 glamora::NotificationIcon::Heart));
}

void NotificationsHandler::BellDailyRewNotification() {
    glamora::Log::info("I Got Call");
    schedule(
        reminder(kBellDelayMs, glamora::tr("Energy Restored"), glamora::tr("Come and serve the Customers!"),
                 glamora::NotificationIcon::Bell));
}

void NotificationsHandler::MessageDailyRewNotification() {
    schedule(
        reminder(kMessageDelayMs, glamora::tr("Daily Reward"), glamora::tr("GO Grab Your Daily Reward"),
                 glamora::NotificationIcon::Message));
}
