/*
 * Turns the list text into entries and settles whether a cached bundle that failed to load is
 * deleted. parse walks the text through string views and copies only the names and URLs it keeps.
 * A text cut at a byte limit has to pass through wholeLines first, or its broken last line could
 * be read as an entry.
 */
#include "downloads/DLCList.h"

#include "platform/resources.h"
#include "platform/system.h"

std::filesystem::path DLCList::cacheDir() {
#ifdef __ANDROID__
    return glamora::Paths::persistentDataPath() / "DLC";
#else
    return glamora::Paths::dataPath() / "DLC";
#endif
}

bool DLCList::deleteIfDamaged(const std::filesystem::path& file, std::string_view who, bool refused) {
    std::string error;
    // A file not refused is read once more by itself; if that works, the earlier failure was not
    // in the file, and it stays.
    if (!refused && glamora::AssetBundle::loadFromFile(file, error)) return false;
    glamora::Log::error(std::string(who) + ": the cached " + file.filename().string() +
                        (refused ? " was refused" : " does not load") + "; deleted, so it can be downloaded again");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return true;
}

std::string_view DLCList::boundedName(std::string_view name) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && characters++ == kMaxNameCharacters)
            return name.substr(0, i);
    }
    return name;
}

std::string_view DLCList::wholeLines(std::string_view text) {
    const std::size_t end = text.rfind('\n');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

DLCList::Parsed DLCList::parse(std::string_view text) {
    Parsed parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // For a last line without a line feed, end is npos: substr takes all that is left and the
        // next statement empties text, ending the loop.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t first = line.find(kSeparator);
        if (first == std::string_view::npos) {
            // Five such lines give three warnings here and "2 more" after the loop.
            if (++parsed.skippedLines <= kLoggedSkips)
                glamora::Log::warning("content list: line " + std::to_string(lineNumber) + " has no \"<url>\"; skipped");
            continue;
        }
        // Checked after the separator, so a line without one is never counted as an entry over the
        // limit.
        if (parsed.entries.size() == kMaxEntries) {
            ++parsed.entriesOverLimit;
            continue;
        }
        std::string_view url = line.substr(first + kSeparator.size());
        url = url.substr(0, url.find(kSeparator));
        parsed.entries.push_back({std::string(boundedName(line.substr(0, first))), std::string(url)});
    }
    if (parsed.skippedLines > kLoggedSkips)
        glamora::Log::warning("content list: " + std::to_string(parsed.skippedLines - kLoggedSkips) +
                              " more lines without \"<url>\" skipped");
    if (parsed.entriesOverLimit)
        glamora::Log::warning("content list: " + std::to_string(parsed.entriesOverLimit) + " entries past the first " +
                              std::to_string(kMaxEntries) + " skipped");
    return parsed;
}
