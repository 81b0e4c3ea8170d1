#pragma once
// Where the game's downloadable content lives. Layouts and list files name content relative to one base address
// ("tables/Wedding.scnbox", "dlc/list.txt", "dlc/winter.pack?v=2"), resolved when a download starts; the base is the
// --content-url setting, or the local content server that the game or a script started. Process-wide.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glamora {

// An absolute http or https address is returned as it is; anything else is joined to the content base with one
// "/" ("tables/Wedding.scnbox" -> "http://127.0.0.1:8123/tables/Wedding.scnbox"). With no base set, the text comes
// back unchanged (so the download refuses it as not a web address) and the log says that no base is set.
std::string contentUrl(std::string_view urlOrPath);

// True for an address that starts with http:// or https:// (any letter case) and names a host.
bool isWebAddress(std::string_view url);

class ContentAddress {
public:
    // The base all relative content names are joined to; an empty text clears it. Trailing slashes are dropped.
    // A new base forgets the installed folder.
    static void setBase(std::string_view base);
    static std::string base();
    static void reset() { setBase({}); }
    // The folder on this machine that the base serves as it is (the install's own content folder, which the game
    // serves itself): its files need no download and no copy in a cache. Set after the base; empty: none.
    static void setInstalledFolder(std::filesystem::path folder);
};

// The file of the installed folder that a relative content name ("tables/Wedding.scnbox", "dlc/winter.pack?v=2")
// stands for, when the base serves that folder and the file is there; nothing for an absolute address, a name with
// an empty, "." or ".." segment, or a file that is not there.
std::optional<std::filesystem::path> installedContentFile(std::string_view urlOrPath);

// How a cache file is named after its download address: the last path segment of the address (without its query
// "?..." or fragment "#..."), whole or without its extension (the last dot and what follows it).
enum class CacheName { LastSegment, LastSegmentWithoutExtension };

// The cache file name for a download address, or nothing (with a log line naming the address) when the name would
// not be one plain file name: empty, "." or "..", holding a separator or a control character, or too long. The
// name is taken as written (no percent-decoding), so "%2e%2e" is a harmless file name, not a way up.
std::optional<std::string> cacheFileNameOf(std::string_view url, CacheName naming = CacheName::LastSegment);

}  // namespace glamora
