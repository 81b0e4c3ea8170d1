#pragma once
// The built-in text resources (the event catalogues "Party_Economy" and the others), by name, from
// <assetDir>/resources/<Name>.json. A name is checked as a plain file name before it becomes a path.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glamora {

class TextResources {
public:
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 20;

    explicit TextResources(std::filesystem::path assetDir);

    // The resource's text, or none (logged with the name and the file) when it is missing or unreadable.
    std::optional<std::string> read(std::string_view name) const;
    bool contains(std::string_view name) const;

private:
    std::optional<std::filesystem::path> fileFor(std::string_view name) const;

    std::filesystem::path m_folder;
};

}  // namespace glamora
