#include "gallery/Captures.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "competition/CaptureName.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr std::array<const char*, 12> kMonths = {
    glamora::N_("January"), glamora::N_("February"), glamora::N_("March"),     glamora::N_("April"),
    glamora::N_("May"),     glamora::N_("June"),     glamora::N_("July"),      glamora::N_("August"),
    glamora::N_("September"), glamora::N_("October"), glamora::N_("November"), glamora::N_("December")};
// the gallery's strip under each photo has room for a month's short name only
constexpr std::array<const char*, 12> kShortMonths = {
    glamora::N_("Jan"), glamora::N_("Feb"), glamora::N_("Mar"), glamora::N_("Apr"), glamora::N_("May"),
    glamora::N_("Jun"), glamora::N_("Jul"), glamora::N_("Aug"), glamora::N_("Sep"), glamora::N_("Oct"),
    glamora::N_("Nov"), glamora::N_("Dec")};

}  // namespace

std::filesystem::path Captures::folder() {
    return glamora::Paths::dataRoot() / "Screenshots";
}

std::vector<Capture> Captures::list() {
    std::vector<Capture> captures;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        if (auto ticks = CaptureName::ticksOfFileName(it->path().filename().string()))
            captures.push_back({it->path(), *ticks});
    }
    if (error && error != std::errc::no_such_file_or_directory)
        glamora::Log::warning("Captures: " + folder().string() + " could not be read whole: " + error.message());
    std::sort(captures.begin(), captures.end(), [](const Capture& a, const Capture& b) {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.file > b.file;
    });
    return captures;
}

bool Captures::remove(const Capture& capture) {
    std::error_code error;
    std::filesystem::remove(capture.file, error);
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
    return glamora::format(glamora::tr("{day} {month} {year}, {time}"),
                           {{"day", std::to_string(t.day)},
                            {"month", glamora::tr(kMonths[t.month - 1])},
                            {"year", std::to_string(t.year)},
                            {"time", clock}});
}

std::string Captures::shortDateText(std::int64_t ticks) {
    const LocalTime t = CaptureName::fromTicks(ticks);
    return glamora::format(glamora::tr("{day} {month} {year}"), {{"day", std::to_string(t.day)},
                                                                  {"month", glamora::tr(kShortMonths[t.month - 1])},
                                                                  {"year", std::to_string(t.year)}});
}
