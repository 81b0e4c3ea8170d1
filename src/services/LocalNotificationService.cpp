/*
 * Keeps pending reminders as a JSON list in a storage that can be a file. No list is held in
 * memory: each operation reads the storage, changes the list and writes it back, so separate
 * service objects on one file see the same reminders. Reading through loadCurrent() also removes
 * reminders that have come due. Scheduling and cancelling are passed on to the installed
 * DesktopReminders, if there is one.
 */
#include "services/LocalNotificationService.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "services/DesktopReminders.h"

namespace glamora {

namespace {

// Indexed by the numeric value of NotificationIcon and searched to get that value back, so the
// order has to match the enum. The names are also what the file stores; renaming one makes
// reminders stored under the old name unreadable.
constexpr const char* kIconNames[] = {"bell", "clock", "event", "heart", "message", "star"};
constexpr std::size_t kMaxFileBytes = 1 << 20;

// The keys have to match fromJson(), which requires all of them: a key newly required there would
// drop the reminders stored without it.
nlohmann::json toJson(const PendingNotification& p) {
    const Notification& n = p.notification;
    return {{"id", n.id},
            {"dueMs", p.dueMs},
            {"delayMs", n.delayMs},
            {"title", n.title},
            {"message", n.message},
            {"ticker", n.ticker},
            {"sound", n.sound},
            {"vibrate", n.vibrate},
            {"light", n.light},
            {"smallIcon", kIconNames[static_cast<int>(n.smallIcon)]},
            {"smallIconColor", {n.smallIconColor[0], n.smallIconColor[1], n.smallIconColor[2], n.smallIconColor[3]}},
            {"largeIcon", n.largeIcon}};
}

// One stored reminder; false when any field is missing or of the wrong kind.
bool fromJson(const nlohmann::json& j, PendingNotification& out) {
    if (!j.is_object()) return false;
    Notification& n = out.notification;
    // at() throws for a missing key and get() for a wrong type; both end as false. By then out may
    // be partly filled, so the caller must discard it.
    try {
        n.id = j.at("id").get<std::int32_t>();
        out.dueMs = j.at("dueMs").get<std::int64_t>();
        n.delayMs = j.at("delayMs").get<std::int64_t>();
        n.title = j.at("title").get<std::string>();
        n.message = j.at("message").get<std::string>();
        n.ticker = j.at("ticker").get<std::string>();
        n.sound = j.at("sound").get<bool>();
        n.vibrate = j.at("vibrate").get<bool>();
        n.light = j.at("light").get<bool>();
        auto icon = std::find(std::begin(kIconNames), std::end(kIconNames), j.at("smallIcon").get<std::string>());
        if (icon == std::end(kIconNames)) return false;
        // The position in the table is the enum value: "heart" is at index 3.
        n.smallIcon = static_cast<NotificationIcon>(icon - std::begin(kIconNames));
        const auto& color = j.at("smallIconColor");
        if (!color.is_array() || color.size() != 4) return false;
        for (int i = 0; i < 4; ++i) n.smallIconColor[i] = color.at(i).get<float>();
        n.largeIcon = j.at("largeIcon").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

// Wall-clock time, because due times are stored and compared again in later runs.
std::int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LocalNotificationService::Storage LocalNotificationService::fileStorage(std::filesystem::path file) {
    Storage storage;
    storage.name = file.string();
    // Keeps two cases apart: no file gives nullopt, which load() takes silently as an empty list,
    // while a file that cannot be read gives empty text, which fails to parse and is logged.
    storage.read = [file]() -> std::optional<std::string> {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return std::nullopt;
        auto bytes = Files::read(file, kMaxFileBytes);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    storage.write = [file](const std::string& text) { return Files::writeAtomically(file, text); };
    return storage;
}

LocalNotificationService::LocalNotificationService(std::filesystem::path file, Clock clock)
    : LocalNotificationService(fileStorage(std::move(file)), std::move(clock)) {}

// An empty clock falls back to the system time.
LocalNotificationService::LocalNotificationService(Storage storage, Clock clock)
    : m_storage(std::move(storage)), m_clock(clock ? std::move(clock) : Clock(systemNow)) {}

std::string LocalNotificationService::iconResourceName(NotificationIcon icon) {
    return std::string("anp_") + kIconNames[static_cast<int>(icon)];
}

std::vector<PendingNotification> LocalNotificationService::load() {
    std::vector<PendingNotification> list;
    auto bytes = m_storage.read();
    if (!bytes) return list;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an array and so
    // ends in the branch below.
    auto doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!doc.is_array()) {
        Log::error("Notifications: " + m_storage.name + " is not a list of reminders; starting with none");
        return list;
    }
    // Entries are judged one by one, so a damaged one does not cost the others. It leaves the
    // storage with the next save.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        PendingNotification p;
        if (fromJson(doc[i], p))
            list.push_back(std::move(p));
        else
            Log::error("Notifications: reminder " + std::to_string(i) + " in " + m_storage.name +
                       " is unreadable; dropped");
    }
    return list;
}

bool LocalNotificationService::save(const std::vector<PendingNotification>& list) {
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& p : list) doc.push_back(toJson(p));
    return m_storage.write(doc.dump(2));
}

// The stored list without the reminders whose time has come (those are delivered, which here means logged).
std::vector<PendingNotification> LocalNotificationService::loadCurrent() {
    auto list = load();
    // Read once, so the test, the log and the removal below agree on which reminders are due. A
    // due time equal to now counts as come.
    const std::int64_t now = m_clock();
    auto isDue = [now](const PendingNotification& p) { return p.dueMs <= now; };
    // With nothing due the storage is not rewritten.
    if (std::none_of(list.begin(), list.end(), isDue)) return list;
    for (const auto& p : list)
        if (isDue(p)) Log::info("Notifications: delivered \"" + p.notification.title + "\": " + p.notification.message);
    std::erase_if(list, isDue);
    save(list);
    return list;
}

bool LocalNotificationService::schedule(const Notification& notification) {
    auto list = loadCurrent();
    // An identifier stands for one reminder, so the new one takes the place of the old, whatever
    // its due time was.
    std::erase_if(list, [&](const auto& p) { return p.notification.id == notification.id; });
    // A negative delay counts as 0: at clock 1000 a delay of -5 is stored as due at 1000, and the
    // next loadCurrent() delivers it.
    list.push_back({notification, m_clock() + std::max<std::int64_t>(0, notification.delayMs)});
    // Saved first: when the write fails, the caller gets false and no desktop timer is requested
    // for a reminder the list does not hold.
    if (!save(list)) return false;
    if (auto desktop = DesktopReminders::installed()) desktop->schedule(list.back());
    return true;
}

void LocalNotificationService::cancelAll() {
    // Checks only that something is stored, so no file is created for a player without one, and
    // damaged text is replaced by an empty list too. Reminders already due are dropped here
    // without being logged as delivered.
    if (m_storage.read()) save({});
    // Done even with nothing stored, since the desktop timers exist apart from the list.
    if (auto desktop = DesktopReminders::installed()) desktop->cancelAll();
}

// Sorts a copy by due time, with the identifier deciding ties so the order is fixed. The call can
// still write to the storage, as loadCurrent() removes what has come due.
std::vector<PendingNotification> LocalNotificationService::pending() {
    auto list = loadCurrent();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.notification.id < b.notification.id;
    });
    return list;
}

}  // namespace glamora
