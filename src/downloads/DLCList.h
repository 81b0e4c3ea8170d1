#pragma once
// The content list file the list screen downloads: plain text, one entry a line, each line the entry's display
// name, the separator "<url>", then its download URL ("Winter Gala<url>dlc/winter.pack?v=2"). Empty lines are
// dropped; text after a second "<url>" is ignored; a line without the separator has no URL and is skipped (and
// logged). A line ending "\r\n" (a list saved on another system) reads as if it ended "\n".
//
// The list comes from outside, so it is bounded: at most kMaxBytes are fetched (of a longer one, the whole lines
// within them are read and the rest dropped, with one log line), at most kMaxEntries entries are kept (the rest
// skipped, with one log line), and a name longer than kMaxNameCharacters characters is cut there.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class DLCList {
public:
    static constexpr std::string_view kSeparator = "<url>";
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 20;
    static constexpr std::size_t kMaxEntries = 500;
    static constexpr std::size_t kMaxNameCharacters = 200;
    // Lines without the separator logged one by one; the rest are counted in one line.
    static constexpr int kLoggedSkips = 3;

    struct Entry {
        std::string name;
        std::string url;
    };
    struct Parsed {
        std::vector<Entry> entries;  // in file order
        int skippedLines = 0;        // lines without the separator
        std::size_t entriesOverLimit = 0;  // entries past kMaxEntries
    };

    // The content cache folder, shared by the list rows and the content buttons: the data path's "DLC" folder (the
    // persistent data path's on Android).
    static std::filesystem::path cacheDir();

    // A cached bundle that did not load: deletes it (logged under `who`) when it is damaged in itself (it does not
    // read as a bundle), so that it can be downloaded again, and keeps it when it was only refused for a clash with
    // one already loaded (the same scene from another bundle). A bundle refused for what its layouts bind goes
    // too: no cache keeps a bundle it cannot play. Whether it was deleted.
    static bool deleteIfDamaged(const std::filesystem::path& file, std::string_view who, bool refused = false);

    // Never fails: any text gives some entries (perhaps none). Skipped lines are logged with their number.
    // The first kMaxNameCharacters characters of a name (UTF-8 is cut between characters, never inside one).
    static std::string_view boundedName(std::string_view name);
    static Parsed parse(std::string_view text);
    // The beginning of a text cut at some byte, up to its last line feed: the lines that came whole.
    static std::string_view wholeLines(std::string_view text);
};
