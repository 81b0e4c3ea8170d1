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
