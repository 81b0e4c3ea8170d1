/*
 * Turns the screenshot folder into a sorted list and handles the two companion files a capture may
 * have, its look record and its thumbnail. Companion paths are derived from the capture's own
 * path, so there is no index to keep in step with the folder. The look record is a small text
 * format shared by writeLook, which puts down five lines, and readLook, which refuses a record
 * unless it finds all five. Nothing is cached, so callers see the folder as it is at the time of
 * the call.
 */
#include "gallery/Captures.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "competition/CaptureName.h"
#include "platform/storage.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// The tables hold the English keys, and tr looks them up when a date is built. The index is the
// month minus one: December, month 12, is entry 11.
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
    // With the error code passed in, a missing or unreadable folder ends the loop instead of
    // throwing. An error part way keeps what was collected so far.
    for (std::filesystem::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        // A failed query skips just this entry: continue still runs increment, which sets the
        // error code afresh.
        if (!it->is_regular_file(error)) continue;
        if (auto ticks = CaptureName::ticksOfFileName(it->path().filename().string()))
            captures.push_back({it->path(), *ticks});
    }
    // A folder that does not exist yet is an ordinary empty gallery, so it gets no warning.
    if (error && error != std::errc::no_such_file_or_directory)
        glamora::Log::warning("Captures: " + folder().string() + " could not be read whole: " + error.message());
    // Directory order is unspecified, so equal ticks are settled by path and the same files give
    // the same order at each call.
    std::sort(captures.begin(), captures.end(), [](const Capture& a, const Capture& b) {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.file > b.file;
    });
    return captures;
}

bool Captures::remove(const Capture& capture) {
    std::error_code error;
    std::filesystem::remove(capture.file, error);
    // The companions get their own error code, so trouble with them does not change the result,
    // which is about the capture alone.
    std::error_code kept;
    std::filesystem::remove(lookFile(capture.file), kept);
    std::filesystem::remove(thumbnailFile(capture.file), kept);
    if (error || std::filesystem::exists(capture.file)) {
        glamora::Log::error("Captures: " + capture.file.string() + " could not be deleted: " + error.message());
        return false;
    }
    glamora::Log::info("Captures: deleted " + capture.file.string());
    return true;
}

std::filesystem::path Captures::lookFile(const std::filesystem::path& capture) {
    std::filesystem::path file = capture;
    // Appends to the whole name and leaves the extension in place: "a.png" becomes "a.png.look".
    file += ".look";
    return file;
}

std::filesystem::path Captures::thumbnailFile(const std::filesystem::path& capture) {
    std::filesystem::path file = capture;
    file += ".thumb";  // not ".png": only the captures themselves end so
    return file;
}

bool Captures::writeThumbnail(const std::filesystem::path& capture) {
    return glamora::Thumbnail::write(capture, thumbnailFile(capture), kThumbnailPixels);
}

bool Captures::writeLook(const std::filesystem::path& capture, const CaptureLook& look) {
    // readLook splits at line breaks, so neither text may contain one, and it wants the event to
    // begin with "MakeupScene_". An empty outfit still gets its line, because a missing line makes
    // the record damaged.
    std::string text = "event=" + look.event + "\nscore=" + std::to_string(look.score) +
                       "\nopponent=" + std::to_string(look.opponentScore) + "\nwon=" + (look.won ? "1" : "0") +
                       "\noutfit=" + look.outfit + "\n";
    if (glamora::Files::writeAtomically(lookFile(capture), text)) return true;
    glamora::Log::error("Captures: what " + capture.string() + " shows could not be kept");
    return false;
}

std::optional<CaptureLook> Captures::readLook(const std::filesystem::path& capture) {
    std::filesystem::path file = lookFile(capture);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    auto bytes = glamora::Files::read(file, 4096);
    auto damaged = [&](const std::string& why) -> std::optional<CaptureLook> {
        glamora::Log::warning("Captures: " + file.string() + " is damaged (" + why + "); its look is not shown");
        return std::nullopt;
    };
    if (!bytes) return damaged("unreadable or too long");
    std::string text(bytes->begin(), bytes->end());
    CaptureLook look;
    // One flag per key, in the order written. Lines may come in another order, and for a repeated
    // key the last value wins.
    bool seen[5] = {};
    // The whole value must be a number that fits an int: "12x" stops at the x and is refused, "-3"
    // passes.
    auto number = [](const std::string& v, int& out) {
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return !v.empty() && ec == std::errc{} && end == v.data() + v.size();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // When the last line has no line break, this lands one past the end and the loop stops.
        at = end + 1;
        if (line.empty()) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) return damaged("a line without '='");
        std::string k = line.substr(0, eq), v = line.substr(eq + 1);
        if (k == "event" && v.rfind("MakeupScene_", 0) == 0) {
            look.event = v;
            seen[0] = true;
        } else if (k == "score" && number(v, look.score)) {
            seen[1] = true;
        } else if (k == "opponent" && number(v, look.opponentScore)) {
            seen[2] = true;
        } else if (k == "won" && (v == "0" || v == "1")) {
            look.won = v == "1";
            seen[3] = true;
        } else if (k == "outfit") {
            look.outfit = v;
            seen[4] = true;
        } else {
            // Unknown keys and known keys with a bad value both end here; the quoted line is cut
            // to 40 characters to keep the log short.
            return damaged("\"" + line.substr(0, 40) + "\"");
        }
    }
    // Without this check a cut-off record would show the defaults, such as a score of 0, as if
    // they were real.
    for (bool s : seen)
        if (!s) return damaged("a line is missing");
    return look;
}

std::string Captures::dateText(std::int64_t ticks) {
    const LocalTime t = CaptureName::fromTicks(ticks);
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", t.hour, t.minute);
    // The pattern itself is translated, so a language can reorder day, month, year and time.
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
