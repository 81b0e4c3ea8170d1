#pragma once
// A bundle archive as read: a zip with a root manifest.json that lists its scenes (layout paths), the prefabs they
// use (prefabs/<Name>.json) and its atlases (index JSON with a PNG of the same stem beside it). Scene, prefab and
// atlas names are the files' stems, each unique within its list. (LoadedBundle puts what a bundle holds into the
// engine; this class only reads and checks the archive.)
//
// Bundles come from downloads and caches, so the reader takes nothing on trust: at most kMaxEntries entries,
// kMaxEntryBytes per entry and kMaxTotalBytes in all (as declared, and again while reading), no absolute paths, no
// "..", backslashes or control characters, every listed file present; anything else is refused with an error text
// that names the bundle and the fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_source;

namespace glamora {

class AssetBundle {
public:
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t(64) << 20;
    static constexpr std::uint64_t kMaxTotalBytes = std::uint64_t(256) << 20;
    static constexpr std::uint64_t kMaxManifestBytes = std::uint64_t(1) << 20;

    // origin names the bundle in messages (a file path, a URL). On failure: nullptr, and error says why.
    static std::unique_ptr<AssetBundle> loadFromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                                      std::string& error);
    // Reads the whole file first: the bundle does not depend on the file once loaded.
    static std::unique_ptr<AssetBundle> loadFromFile(const std::filesystem::path& path, std::string& error);
    // Whether a path may name an entry: relative, no "..", no backslash, no control characters, no empty part.
    static bool isSafeEntryPath(std::string_view path);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Closes the archive and frees its bytes; afterwards the bundle lists nothing and reads nothing.
    void unload();
    bool isLoaded() const { return m_archive != nullptr; }

    const std::string& name() const { return m_name; }
    const std::string& origin() const { return m_origin; }
    const std::vector<std::string>& scenePaths() const { return m_scenePaths; }
    const std::vector<std::string>& prefabPaths() const { return m_prefabPaths; }
    const std::vector<std::string>& atlasPaths() const { return m_atlasPaths; }
    bool contains(std::string_view path) const;
    // An entry's bytes, or none (logged with the bundle and the entry) when it is missing or fails to read.
    std::optional<std::vector<std::uint8_t>> read(std::string_view path) const;

private:
    struct Entry {
        std::uint64_t index;
        std::uint64_t size;
    };

    AssetBundle() = default;
    static std::unique_ptr<AssetBundle> open(zip_source* source, std::vector<std::uint8_t> bytes, std::string origin,
                                             std::string& error);
    bool indexEntries(std::string& error);
    bool readManifest(std::string& error);
    bool readEntry(const Entry& entry, std::string_view path, std::vector<std::uint8_t>& out, std::string& error) const;

    zip* m_archive = nullptr;
    std::vector<std::uint8_t> m_bytes;  // the archive itself
    std::string m_origin;
    std::string m_name;
    std::vector<std::string> m_scenePaths;
    std::vector<std::string> m_prefabPaths;
    std::vector<std::string> m_atlasPaths;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace glamora
