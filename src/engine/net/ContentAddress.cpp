/*
 * Turns content names into download addresses, installed files or cache file names. The base
 * address and the installed folder are process-wide state behind one mutex, which is held just
 * long enough to copy or replace them. setBase() clears the folder, so setInstalledFolder() has to
 * come after it. One scheme test decides in each lookup whether a text is absolute or relative.
 */
#include "engine/net/ContentAddress.h"

#include <cctype>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace glamora {

namespace {

std::mutex s_mutex;
std::string s_base;
std::filesystem::path s_installedFolder;

// Lowers the case of text alone, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The length of "http://" or "https://" at the start of url, or 0.
std::size_t schemeLength(std::string_view url) {
    if (startsWithNoCase(url, "http://")) return 7;
    if (startsWithNoCase(url, "https://")) return 8;
    return 0;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    std::size_t scheme = schemeLength(url);
    return scheme > 0 && url.size() > scheme && url[scheme] != '/';
}

void ContentAddress::setBase(std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    std::lock_guard lock(s_mutex);
    s_base = std::string(base);
    s_installedFolder.clear();
}

void ContentAddress::setInstalledFolder(std::filesystem::path folder) {
    std::lock_guard lock(s_mutex);
    s_installedFolder = std::move(folder);
}

std::optional<std::filesystem::path> installedContentFile(std::string_view urlOrPath) {
    std::filesystem::path file;
    {
        // The folder is copied so that the lock is released before the disk is touched.
        std::lock_guard lock(s_mutex);
        if (s_installedFolder.empty() || schemeLength(urlOrPath) > 0) return std::nullopt;
        file = s_installedFolder;
    }
    // Without a "?" or "#" the search gives npos, and substr then takes the whole text.
    std::string_view rest = urlOrPath.substr(0, urlOrPath.find_first_of("?#"));
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    // Segment by segment, each one plain file name: nothing outside the folder can be named.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = std::min(rest.find('/', start), rest.size());
        if (!Paths::isSafeFileName(rest.substr(start, end - start))) return std::nullopt;
        file /= std::string(rest.substr(start, end - start));
        start = end + 1;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::string ContentAddress::base() {
    std::lock_guard lock(s_mutex);
    return s_base;
}

// Calls base() without holding s_mutex, which base() locks itself and which is not recursive.
std::string contentUrl(std::string_view urlOrPath) {
    if (schemeLength(urlOrPath) > 0) return std::string(urlOrPath);
    std::string base = ContentAddress::base();
    if (base.empty()) {
        Log::error("content: no content address is set (--content-url) for " + std::string(urlOrPath));
        return std::string(urlOrPath);
    }
    while (!urlOrPath.empty() && urlOrPath.front() == '/') urlOrPath.remove_prefix(1);
    return base + "/" + std::string(urlOrPath);
}

std::optional<std::string> cacheFileNameOf(std::string_view url, CacheName naming) {
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    // An absolute address: the path starts after the host; an address without a path names no file.
    if (std::size_t scheme = schemeLength(rest)) {
        // Searching from after the scheme skips its own two slashes, so the first one found ends
        // the host.
        std::size_t path = rest.find('/', scheme);
        rest = path == std::string_view::npos ? std::string_view() : rest.substr(path);
    }
    std::size_t slash = rest.rfind('/');
    std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (naming == CacheName::LastSegmentWithoutExtension) {
        // "dlc/winter.pack?v=2" gives "winter.pack", or "winter" without the extension. A name
        // such as ".pack" becomes empty here and is refused below.
        std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    if (!Paths::isSafeFileName(name)) {
        Log::error("content: refusing the download address " + std::string(url) +
                   ": it gives no plain cache file name (empty, \".\" or \"..\", a separator or a control character)");
        return std::nullopt;
    }
    return std::string(name);
}

}  // namespace glamora
