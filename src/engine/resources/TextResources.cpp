/*
 * Maps a resource name to a JSON file under one folder fixed at construction, and goes to the disk
 * on each call, since the folder is all the object keeps.
 */
#include "engine/resources/TextResources.h"

#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace glamora {

TextResources::TextResources(std::filesystem::path assetDir) : m_folder(std::move(assetDir) / "resources") {}

std::optional<std::filesystem::path> TextResources::fileFor(std::string_view name) const {
    std::string fileName = std::string(name) + ".json";
    // The bare name is checked too, because an empty one would become the non-empty ".json".
    if (!Paths::isSafeFileName(name) || !Paths::isSafeFileName(fileName)) return std::nullopt;
    return m_folder / fileName;
}

bool TextResources::contains(std::string_view name) const {
    auto file = fileFor(name);
    std::error_code ec;
    // With the error_code overload, a failed file lookup gives false instead of throwing.
    return file && std::filesystem::is_regular_file(*file, ec);
}

std::optional<std::string> TextResources::read(std::string_view name) const {
    auto file = fileFor(name);
    if (!file) {
        Log::error("Text resource \"" + std::string(name) + "\": not a valid resource name");
        return std::nullopt;
    }
    auto bytes = Files::read(*file, kMaxBytes);
    if (!bytes) {
        Log::error("Text resource \"" + std::string(name) + "\": no readable file at " + file->string());
        return std::nullopt;
    }
    // Zero bytes give an empty string, which callers can tell from nullopt.
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace glamora
