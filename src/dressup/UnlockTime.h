#pragma once
// The end of a video unlock as the preference store keeps it: a local date and time written in one fixed form,
// "YYYY-MM-DD HH:MM:SS" (24-hour clock, whole seconds), whatever the device's language and region, and read back
// in exactly that form. A text that does not read back (damaged, or written in another form by an old build) gives
// no time, which the lock badge treats as an unlock that has run out.
//
// now() is the local wall clock as the game sees it: the real clock when the engine started plus the engine's
// game time since, so that scripts on virtual time see 15 minutes pass in 15 virtual minutes.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class UnlockTime {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint now();
    static std::string format(TimePoint t);
    static std::optional<TimePoint> parse(std::string_view text);
    // The countdown text of a remaining time: minutes and seconds, without leading zeros ("14:7", "9:5"); minutes
    // beyond the hour are not shown, as a clock's minute component.
    static std::string countdown(std::chrono::seconds remaining);
};
