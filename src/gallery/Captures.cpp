/*
 * Finds the pictures in the screenshot folder, deletes one on request and words its date. The
 * ticks read from a file's name both order the list and give the date texts. Nothing is kept
 * between calls, so each listing reads the folder anew.
 */
#include "gallery/Captures.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "competition/CaptureName.h"
#include "platform/system.h"

namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::filesystem::path Captures::folder() {
    return glamora::Paths::dataRoot() / "Screenshots";
}

std::vector<Capture> Captures::list() {
    std::vector<Capture> captures;
    std::error_code error;
    // The error-code forms report a failure in error instead of throwing. One on stepping ends the
    // loop, and what was found so far is still returned.
    for (std::filesystem::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        if (auto ticks = CaptureName::ticksOfFileName(it->path().filename().string()))
            captures.push_back({it->path(), *ticks});
    }
    if (error && error != std::errc::no_such_file_or_directory)
        glamora::Log::warning("Captures: " + folder().string() + " could not be read whole: " + error.message());
    // Equal ticks fall back to the path, so the order does not change from one listing to the
    // next.
    std::sort(captures.begin(), captures.end(), [](const Capture& a, const Capture& b) {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.file > b.file;
    });
    return captures;
}

bool Captures::remove(const Capture& capture) {
    std::error_code error;
    std::filesystem::remove(capture.file, error);
    // A file that was already gone sets no error and counts as deleted.
    if (error || std::filesystem::exists(capture.file)) {
        glamora::Log::error("Captures: " + capture.file.string() + " could not be deleted: " + error.message());
        return false;
    }
    glamora::Log::info("Captures: deleted " + capture.file.string());
    return true;
}

std::string Captures::dateText(std::int64_t ticks) {
    const LocalTime t = CaptureName::fromTicks(ticks);
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", t.hour, t.minute);
    // Months count from 1: month 12 takes kMonths[11], "December".
    return std::to_string(t.day) + " " + kMonths[t.month - 1] + " " + std::to_string(t.year) + ", " + clock;
}

std::string Captures::shortDateText(std::int64_t ticks) {
    const LocalTime t = CaptureName::fromTicks(ticks);
    return std::to_string(t.day) + " " + std::string(kMonths[t.month - 1]).substr(0, 3) + " " + std::to_string(t.year);
}
