#include "dressup/UnlockTime.h"

#include <cstdio>
#include <ctime>

#include "platform/scene.h"

namespace {
// The engine whose game time now() counts from, and the wall clock at that engine's time 0. A new engine (its game
// time starts again at 0) takes a new base.
struct Base {
    double lastTime = -1;
    UnlockTime::TimePoint zero;
};
Base s_base;
// The years an end time may name.
constexpr int kFirstYear = 1970, kLastYear = 2200;
}  // namespace

UnlockTime::TimePoint UnlockTime::now() {
    double t = glamora::Engine::get().time();
    if (s_base.lastTime < 0 || t < s_base.lastTime)
        s_base.zero = std::chrono::system_clock::now() -
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(t));
    s_base.lastTime = t;
    return s_base.zero +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(t));
}

std::string UnlockTime::format(TimePoint t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::optional<UnlockTime::TimePoint> UnlockTime::parse(std::string_view text) {
    // Exactly 19 characters: digits where the form has digits, the separators where it has them.
    static constexpr std::string_view kForm = "0000-00-00 00:00:00";
    if (text.size() != kForm.size()) return std::nullopt;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kForm[i] == '0' ? !digit : text[i] != kForm[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(5, 2) - 1;
    local.tm_mday = number(8, 2);
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_sec = number(17, 2);
    local.tm_isdst = -1;
    // The game's clock counts nanoseconds and holds the years 1678 to 2261 only; an end time outside the years a
    // player can meet is damage, not a time.
    if (local.tm_year < kFirstYear - 1900 || local.tm_year > kLastYear - 1900) return std::nullopt;
    if (local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 || local.tm_min > 59 ||
        local.tm_sec > 60)
        return std::nullopt;
    std::tm check = local;
    std::time_t secs = std::mktime(&local);
    // mktime normalises a day that the month does not have (31 April); such a text is not a time.
    if (secs == static_cast<std::time_t>(-1) || local.tm_mday != check.tm_mday || local.tm_mon != check.tm_mon)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(secs);
}

std::string UnlockTime::countdown(std::chrono::seconds remaining) {
    long long total = remaining.count();
    if (total < 0) total = 0;
    return std::to_string(total / 60 % 60) + ":" + std::to_string(total % 60);
}
