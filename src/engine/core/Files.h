#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the same folder, is flushed to disk and then
// renamed over the real name, so a crash leaves either the old file or the new one, never half of one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace glamora {

class Files {
public:
    // Creates the folder when missing. Returns false (and logs) when the file could not be put in place; the old
    // file, if any, is then untouched and no temporary file is left behind.
    static bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static bool writeAtomically(const std::filesystem::path& path, std::string_view text);
    // The whole file, or none (logged unless the file is simply missing) when it cannot be read or is larger than
    // maxBytes.
    static std::optional<std::vector<std::uint8_t>> read(const std::filesystem::path& path,
                                                         std::size_t maxBytes = std::size_t(256) << 20);
};

}  // namespace glamora
