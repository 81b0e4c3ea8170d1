#include "competition/CaptureName.h"

#include <ctime>

namespace {

// Days from 1 January of the year 1 to the given date (proleptic Gregorian calendar).
std::int64_t daysFromYearOne(int year, int month, int day) {
    // Counted from 1 March, so that the leap day ends a year.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t m = month <= 2 ? month + 9 : month - 3;
    std::int64_t dayOfYear = (153 * m + 2) / 5 + day - 1;
    std::int64_t sinceMarchOfYearZero = 365 * y + y / 4 - y / 100 + y / 400 + dayOfYear;
    // 1 January of the year 1 is day 306 counted from 1 March of the year 0.
    return sinceMarchOfYearZero - 306;
}

// The date of a day counted from 1 January of the year 1 (the inverse of daysFromYearOne).
void dateOfDay(std::int64_t days, int& year, int& month, int& day) {
    std::int64_t z = days + 306;  // days since 1 March of the year 0
    std::int64_t era = z / 146'097;
    std::int64_t dayOfEra = z - era * 146'097;
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t m = (5 * dayOfYear + 2) / 153;  // from March
    day = static_cast<int>(dayOfYear - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m < 10 ? m + 3 : m - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

LocalTime CaptureName::localNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
    if (fraction < decltype(fraction)::zero()) {
        --seconds;
        fraction += std::chrono::seconds(1);
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(fraction).count() / 100;
    return time;
}

std::int64_t CaptureName::ticksOf(const LocalTime& time) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    std::int64_t seconds = daysFromYearOne(time.year, time.month, time.day) * 86'400 + time.hour * 3'600 +
                           time.minute * 60 + time.second;
    return seconds * kTicksPerSecond + time.ticks;
}

std::string CaptureName::fileName(const LocalTime& time) {
    return std::to_string(ticksOf(time)) + ".png";
}

LocalTime CaptureName::fromTicks(std::int64_t ticks) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    LocalTime time;
    if (ticks < 0) return time;
    const std::int64_t seconds = ticks / kTicksPerSecond;
    dateOfDay(seconds / 86'400, time.year, time.month, time.day);
    const std::int64_t ofDay = seconds % 86'400;
    time.hour = static_cast<int>(ofDay / 3'600);
    time.minute = static_cast<int>(ofDay % 3'600 / 60);
    time.second = static_cast<int>(ofDay % 60);
    time.ticks = ticks % kTicksPerSecond;
    return time;
}

std::optional<std::int64_t> CaptureName::ticksOfFileName(std::string_view name) {
    constexpr std::string_view kExtension = ".png";
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension)) return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kExtension.size());
    if (digits.size() > 18) return std::nullopt;  // beyond any date the camera can write, and int64's reach
    std::int64_t ticks = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        ticks = ticks * 10 + (c - '0');
    }
    return ticks;
}
