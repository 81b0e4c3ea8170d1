#pragma once
// The local stand-in for the phone's notification service: scheduled reminders are kept in a small JSON file in the
// data folder (written atomically), listed and cancelled. Where the user's session manager runs, each is also handed
// to it (DesktopReminders) and shows as a desktop notification at its due time; elsewhere a reminder whose time has
// come is logged as delivered and leaves the list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glamora {

enum class NotificationIcon { Bell, Clock, Event, Heart, Message, Star };

struct Notification {
    std::int32_t id = 0;
    std::int64_t delayMs = 0;
    std::string title;
    std::string message;
    std::string ticker;
    bool sound = true;
    bool vibrate = true;
    bool light = true;
    NotificationIcon smallIcon = NotificationIcon::Bell;
    float smallIconColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha, each 0..1
    std::string largeIcon;
};

struct PendingNotification {
    Notification notification;
    std::int64_t dueMs = 0;  // wall-clock milliseconds since the epoch
};

class LocalNotificationService {
public:
    // Milliseconds since the epoch; tests pass their own clock.
    using Clock = std::function<std::int64_t()>;

    // Where the list is kept: the file by default. The fuzzer keeps it in memory, so that each input costs no
    // write to disk.
    struct Storage {
        std::string name;                                     // for the log
        std::function<std::optional<std::string>()> read;     // nullopt: no list kept yet ("" : unreadable)
        std::function<bool(const std::string& text)> write;  // the whole list, replacing the old one
    };
    static Storage fileStorage(std::filesystem::path file);

    explicit LocalNotificationService(std::filesystem::path file, Clock clock = {});
    explicit LocalNotificationService(Storage storage, Clock clock = {});

    // Schedules a reminder delayMs from now; one with the same id is replaced. False when it could not be kept.
    bool schedule(const Notification& notification);
    void cancelAll();
    // The reminders still to come, soonest first.
    std::vector<PendingNotification> pending();

    // The app's image resource for an icon kind: "anp_" and the kind in lower case ("anp_heart").
    static std::string iconResourceName(NotificationIcon icon);

private:
    std::vector<PendingNotification> load();
    bool save(const std::vector<PendingNotification>& list);
    std::vector<PendingNotification> loadCurrent();

    Storage m_storage;
    Clock m_clock;
};

}  // namespace glamora
