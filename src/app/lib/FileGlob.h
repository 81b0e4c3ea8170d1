#pragma once
// Counts the files under a folder that match a pattern such as "persistent/*.png" or "**/*.scnbox": '*', '?' and
// '[...]' within one name, "**" for any number of folders. A pattern that is absolute or climbs out with ".." is
// refused, so a script only ever looks inside its data folder.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class FileGlob {
public:
    // The number of regular files matching the pattern, or none with the reason in error.
    static std::optional<std::size_t> count(const std::filesystem::path& root, std::string_view pattern,
                                            std::string& error);
};
