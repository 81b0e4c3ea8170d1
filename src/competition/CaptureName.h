#pragma once
// The file name of a screen capture from the result screen: the local date and time as a count of 100-nanosecond
// ticks since midnight at the start of 1 January of the year 1, in decimal, then ".png". A capture at 09:45:00 on
// 18 December 2026 local time is 639331839000000000.png; later captures get larger numbers.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct LocalTime {
    int year = 1, month = 1, day = 1;  // the civil calendar, month and day from 1
    int hour = 0, minute = 0, second = 0;
    std::int64_t ticks = 0;  // 100-nanosecond ticks into the second, 0 .. 9'999'999
};

namespace CaptureName {

// Local time now, from the system clock and the machine's time zone.
LocalTime localNow();
// The tick count of a local time, and the capture file name made of it.
std::int64_t ticksOf(const LocalTime& time);
std::string fileName(const LocalTime& time);
// The other way: the local time of a tick count (0 or more), and the tick count a capture's file name carries
// (nullopt for a name the camera did not make).
LocalTime fromTicks(std::int64_t ticks);
std::optional<std::int64_t> ticksOfFileName(std::string_view name);

}  // namespace CaptureName
