#pragma once
// The content list file the list screen downloads: plain text, one entry a line, each line the entry's display
// name, the separator "<url>", then its download URL ("Winter Gala<url>dlc/winter.pack?v=2"). Empty lines are
// dropped; text after a second "<url>" is ignored; a line without the separator has no URL and is skipped (and
// logged). A line ending "\r\n" (a list saved on another system) reads as if it ended "\n".
//
// The cache file names that come from a URL live here too, one rule for the list rows and one for the content
// button, both checked as file names (no separators, no "."/"..", no control characters) before they become paths.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DLCList {
public:
    static constexpr std::string_view kSeparator = "<url>";

    struct Entry {
        std::string name;
        std::string url;
    };
    struct Parsed {
        std::vector<Entry> entries;  // in file order
        int skippedLines = 0;        // lines without the separator
    };

    // The content cache folder, shared by the list rows and the content buttons: the data path's "DLC" folder (the
    // persistent data path's on Android).
    static std::filesystem::path cacheDir();

    // The address a download of url goes to: an absolute http(s) URL as it is, anything else on the content server.
    static std::string contentAddress(std::string_view url);

    // Never fails: any text gives some entries (perhaps none). Skipped lines are logged with their number.
    static Parsed parse(std::string_view text);

    // The URL's last path segment, of the part before the first "?", extension kept: "dlc/winter.pack?v=2" gives
    // "winter.pack". None (logged) when that is not a safe file name.
    static std::optional<std::string> rowCacheName(std::string_view url);
    // The same segment with its extension removed (the last dot and what follows it): "dlc/showcase.scnbox" gives
    // "showcase". None (logged) when that is not a safe file name.
    static std::optional<std::string> buttonCacheName(std::string_view url);
};
