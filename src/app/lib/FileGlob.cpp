/*
 * Splits a pattern at its slashes, refuses what it must not follow, then walks the folders one
 * pattern part per level and adds up the matching files. count() does the checking that
 * countFrom() relies on, so the walk itself reports no errors.
 */
#include "app/lib/FileGlob.h"

#include <fnmatch.h>

#include <vector>

namespace {

namespace fs = std::filesystem;

std::size_t countFrom(const fs::path& folder, const std::vector<std::string>& parts, std::size_t at) {
    std::error_code ec;
    if (at == parts.size()) return 0;
    const std::string& part = parts[at];
    bool last = at + 1 == parts.size();
    std::size_t n = 0;
    if (part == "**") {
        // Zero folders here, or one more folder and the same "**" again.
        n += countFrom(folder, parts, at + 1);
        // A folder that cannot be opened yields no entries and adds 0. Linked folders are skipped,
        // so a link back to a parent cannot make the recursion endless.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_directory(ec) && !entry.is_symlink(ec)) n += countFrom(entry.path(), parts, at);
        return n;
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // FNM_PERIOD keeps a leading dot from matching a wildcard: "*.png" passes over ".a.png".
        if (fnmatch(part.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        if (last) {
            if (entry.is_regular_file(ec)) ++n;
        } else if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            n += countFrom(entry.path(), parts, at + 1);
        }
    }
    return n;
}

}  // namespace

std::optional<std::size_t> FileGlob::count(const fs::path& root, std::string_view pattern, std::string& error) {
    std::vector<std::string> parts;
    if (pattern.empty() || pattern.front() == '/') {
        error = "the file pattern must be relative to the data folder: '" + std::string(pattern) + "'";
        return std::nullopt;
    }
    std::size_t start = 0;
    // The <= lets a trailing slash give one last empty part, which is dropped below: "a//./b/"
    // becomes "a", "b".
    while (start <= pattern.size()) {
        std::size_t end = pattern.find('/', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string part(pattern.substr(start, end - start));
        if (part == "..") {
            error = "the file pattern must stay inside the data folder: '" + std::string(pattern) + "'";
            return std::nullopt;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    // Guarantees the walk a final name to compare with files.
    if (parts.empty() || parts.back() == "**") {
        error = "the file pattern must end with a file name: '" + std::string(pattern) + "'";
        return std::nullopt;
    }
    return countFrom(root, parts, 0);
}
