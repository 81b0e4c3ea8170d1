/*
 * Splits the downloaded content list into name and URL pairs and derives cache file names from
 * URLs. Both name rules take the last path segment and pass it through checked, which gives
 * nothing for an unsuitable name, so callers must handle an empty result.
 */
#include "content/DLCList.h"

#include "platform/storage.h"
#include "platform/system.h"

namespace {

std::string_view lastSegmentBeforeQuery(std::string_view url) {
    // The query is cut before the slash is looked for: "a/b.pack?x=1/2" would otherwise give "2"
    // and not "b.pack".
    url = url.substr(0, url.find('?'));
    const std::size_t slash = url.find_last_of('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

std::optional<std::string> checked(std::string_view name, std::string_view url) {
    if (glamora::Paths::isSafeFileName(name)) return std::string(name);
    glamora::Log::error("content: refused the cache file name \"" + std::string(name) + "\" taken from the URL \"" +
                        std::string(url) + "\"");
    return std::nullopt;
}

}  // namespace

std::filesystem::path DLCList::cacheDir() {
#ifdef __ANDROID__
    return glamora::Paths::persistentDataPath() / "DLC";
#else
    return glamora::Paths::dataPath() / "DLC";
#endif
}

std::string DLCList::contentAddress(std::string_view url) {
    return std::string(url);
}

DLCList::Parsed DLCList::parse(std::string_view text) {
    Parsed parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break leaves nothing behind it, which ends the loop after
        // that line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t first = line.find(kSeparator);
        if (first == std::string_view::npos) {
            ++parsed.skippedLines;
            glamora::Log::warning("content list: line " + std::to_string(lineNumber) + " has no \"<url>\"; skipped");
            continue;
        }
        std::string_view url = line.substr(first + kSeparator.size());
        // Without a second separator find returns npos, and substr then keeps the whole rest.
        url = url.substr(0, url.find(kSeparator));
        parsed.entries.push_back({std::string(line.substr(0, first)), std::string(url)});
    }
    return parsed;
}

std::optional<std::string> DLCList::rowCacheName(std::string_view url) {
    return checked(lastSegmentBeforeQuery(url), url);
}

std::optional<std::string> DLCList::buttonCacheName(std::string_view url) {
    std::string_view segment = lastSegmentBeforeQuery(url);
    // Only the last extension goes: "showcase.v2.scnbox" gives "showcase.v2", and a segment
    // without a dot stays whole.
    segment = segment.substr(0, segment.find_last_of('.'));
    return checked(segment, url);
}
