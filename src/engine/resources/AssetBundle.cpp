/*
 * Opens a zip archive held in memory, checks it and serves its entries by path. Both loaders end
 * in open, which hands the byte buffer to the bundle, indexes the entries and then reads the
 * manifest; that order matters, because the manifest is found through the index and its lists are
 * checked against it. The archive handle reads straight from the bundle's own buffer, so the two
 * live and end together. A failing step fills the error text and the half-built bundle is
 * destroyed, so callers get a fully checked bundle or nullptr.
 */
#include "engine/resources/AssetBundle.h"

#include <zip.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceName.h"

namespace glamora {

namespace {

// Copies the message into a string, because libzip's text belongs to the error object and is gone
// after zip_error_fini; callers therefore build their message first and call fini afterwards.
std::string zipError(zip_error_t* error) {
    return zip_error_strerror(error);
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The name a listed file goes by: its stem ("scenes/MakeupScene_Wedding.json" -> "MakeupScene_Wedding").
std::string stemOf(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The 5 is the length of ".json", so the caller must have checked that ending first. The
    // ending holds no slash, so the file part then has at least 5 characters and the subtraction
    // cannot wrap.
    return std::string(file.substr(0, file.size() - 5));
}

// Reads a list of entry paths from the manifest; each must be a safe path to a file of the bundle ending in
// ".json" (directly under folder when one is given), and no two may share a stem (the name the engine knows it by).
bool readPathList(const nlohmann::json& manifest, const char* key, bool required, std::string_view folder,
                  std::vector<std::string>& out, std::string& error) {
    auto it = manifest.find(key);
    if (it == manifest.end()) {
        if (required) error = std::string("manifest.json has no \"") + key + "\" list";
        // A missing optional list counts as success and leaves out empty; a missing required one
        // fails.
        return !required;
    }
    if (!it->is_array()) {
        error = std::string("manifest.json: \"") + key + "\" is not a list";
        return false;
    }
    // Fresh for each call, so names must be unique within one list but may recur between lists:
    // "a/X.json" and "b/X.json" clash as two scenes, while a scene and a prefab may both be X.
    std::set<std::string> stems;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& item = (*it)[i];
        const std::string where = std::string("manifest.json: ") + key + "[" + std::to_string(i) + "]";
        if (!item.is_string()) {
            error = where + " is not a text";
            return false;
        }
        const std::string& path = item.get_ref<const std::string&>();
        const std::string stem = endsWith(path, ".json") ? stemOf(path) : std::string();
        // With folder "prefabs/" (8 characters) the search for a further slash starts at index 8:
        // "prefabs/Hat.json" passes, "prefabs/a/Hat.json" does not.
        const bool inFolder = folder.empty() || (path.rfind(folder, 0) == 0 && path.size() > folder.size() &&
                                                 path.find('/', folder.size()) == std::string::npos);
        if (!AssetBundle::isSafeEntryPath(path) || !isSafeFileName(stem) || !inFolder) {
            error = where + " \"" + path + "\" is not a " + (folder.empty() ? "" : std::string(folder) + "<name>") +
                    ".json file path inside the bundle";
            return false;
        }
        if (!stems.insert(stem).second) {
            error = where + " \"" + path + "\": a second " + key + " entry named \"" + stem + "\"";
            return false;
        }
        out.push_back(path);
    }
    return true;
}

}  // namespace

bool AssetBundle::isSafeEntryPath(std::string_view path) {
    // Two dots are refused anywhere, even inside a name such as "a..b.json", which is stricter
    // than refusing only ".." parts.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return false;
    char previous = '/';
    for (char c : path) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // would fail the control-character test, so UTF-8 names would be refused.
        auto u = static_cast<unsigned char>(c);
        // Two slashes in a row mean an empty part. A single trailing slash passes, since zip
        // folders are stored that way and indexEntries runs them through this check too.
        if (c == '\\' || u < 0x20 || u == 0x7f || (c == '/' && previous == '/')) return false;
        previous = c;
    }
    return true;
}

std::unique_ptr<AssetBundle> AssetBundle::loadFromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                                        std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It does not copy it either, so the bytes must
    // outlive the source; moving the vector on to open keeps them at the same address.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (!source) {
        error = "bundle " + origin + ": " + zipError(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    return open(source, std::move(bytes), std::move(origin), error);
}

std::unique_ptr<AssetBundle> AssetBundle::loadFromFile(const std::filesystem::path& path, std::string& error) {
    // The whole file is read, so the bundle stays whole even if the cache file is replaced or deleted later.
    auto bytes = Files::read(path, kMaxTotalBytes);
    if (!bytes) {
        error = "bundle " + path.string() + " cannot be read (missing, not a file, or larger than " +
                std::to_string(kMaxTotalBytes) + " bytes)";
        return nullptr;
    }
    return loadFromBytes(std::move(*bytes), path.string(), error);
}

std::unique_ptr<AssetBundle> AssetBundle::open(zip_source* source, std::vector<std::uint8_t> bytes, std::string origin,
                                               std::string& error) {
    std::unique_ptr<AssetBundle> bundle(new AssetBundle);
    // The byte buffer moves into the bundle: a vector's storage keeps its address when the vector moves.
    bundle->m_bytes = std::move(bytes);
    bundle->m_origin = std::move(origin);
    zip_error_t zerr;
    zip_error_init(&zerr);
    bundle->m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!bundle->m_archive) {
        error = "bundle " + bundle->m_origin + " is not a readable zip archive: " + zipError(&zerr);
        zip_error_fini(&zerr);
        // A failed open leaves the source with the caller, so it is freed here, while the bytes it
        // points to still exist. After a successful open the archive owns it, and the later
        // failure path leaves the clean-up to the bundle's destructor.
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zerr);
    std::string fault;
    if (!bundle->indexEntries(fault) || !bundle->readManifest(fault)) {
        error = "bundle " + bundle->m_origin + ": " + fault;
        return nullptr;
    }
    return bundle;
}

AssetBundle::~AssetBundle() {
    unload();
}

void AssetBundle::unload() {
    // Must come before the buffer is cleared, as the archive still refers to it. The null check
    // and reset let the destructor run after an explicit unload. The bundle's name and origin stay
    // readable.
    if (m_archive) zip_discard(m_archive);
    m_archive = nullptr;
    m_bytes = {};
    m_entries.clear();
    m_scenePaths.clear();
    m_prefabPaths.clear();
    m_atlasPaths.clear();
}

bool AssetBundle::indexEntries(std::string& error) {
    zip_int64_t count = zip_get_num_entries(m_archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
        error = "has " + std::to_string(count) + " entries, more than the " + std::to_string(kMaxEntries) + " allowed";
        return false;
    }
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // ZIP_FL_ENC_RAW returns the name's bytes as stored, without converting their encoding, so
        // a path in the manifest must match them byte for byte. The valid bits are tested because
        // libzip fills in only the fields it knows.
        if (zip_stat_index(m_archive, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = "entry " + std::to_string(i) + " cannot be read: " + zip_strerror(m_archive);
            return false;
        }
        std::string path = st.name;
        if (!isSafeEntryPath(path)) {
            error = "entry " + std::to_string(i) + " has the unsafe path \"" + path + "\"";
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = "entry \"" + path + "\" is encrypted";
            return false;
        }
        if (st.size > kMaxEntryBytes) {
            error = "entry \"" + path + "\" is " + std::to_string(st.size) + " bytes, more than the " +
                    std::to_string(kMaxEntryBytes) + " allowed";
            return false;
        }
        // Each size is at most 64 MiB by now and the total is tested after each addition, so the
        // sum cannot wrap. Four entries of exactly 64 MiB just fit the 256 MiB limit; one more
        // byte is refused.
        total += st.size;
        if (total > kMaxTotalBytes) {
            error = "holds more than the " + std::to_string(kMaxTotalBytes) + " bytes allowed in all";
            return false;
        }
        // Folders have passed the checks above but stay out of the index, so contains and read do
        // not find them.
        if (path.back() == '/') continue;  // a folder
        if (!m_entries.emplace(path, Entry{i, st.size}).second) {
            error = "entry \"" + path + "\" appears twice";
            return false;
        }
    }
    return true;
}

bool AssetBundle::readManifest(std::string& error) {
    auto it = m_entries.find("manifest.json");
    if (it == m_entries.end()) {
        error = "has no manifest.json";
        return false;
    }
    // Tested before reading, because readEntry allocates the whole declared size at once.
    if (it->second.size > kMaxManifestBytes) {
        error = "manifest.json is larger than " + std::to_string(kMaxManifestBytes) + " bytes";
        return false;
    }
    std::vector<std::uint8_t> text;
    if (!readEntry(it->second, "manifest.json", text, error)) return false;
    // The final false turns exceptions off: malformed text gives a discarded value, which the next
    // line catches.
    auto manifest = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        error = "manifest.json is not a JSON object";
        return false;
    }
    auto format = manifest.find("format");
    // The type is tested before the value is taken; 1.0 and "1" are refused, as neither is a JSON
    // integer.
    if (format == manifest.end() || !format->is_number_integer() || format->get<std::int64_t>() != 1) {
        error = "manifest.json: \"format\" must be 1";
        return false;
    }
    auto name = manifest.find("name");
    if (name == manifest.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        error = "manifest.json: \"name\" must be a non-empty text";
        return false;
    }
    m_name = name->get<std::string>();
    if (!readPathList(manifest, "scenes", true, "", m_scenePaths, error) ||
        !readPathList(manifest, "prefabs", false, "prefabs/", m_prefabPaths, error) ||
        !readPathList(manifest, "atlases", false, "", m_atlasPaths, error))
        return false;
    for (const auto* list : {&m_scenePaths, &m_prefabPaths}) {
        for (const auto& path : *list) {
            if (!contains(path)) {
                error = std::string("manifest.json lists the ") + (list == &m_scenePaths ? "scene" : "prefab") + " \"" +
                        path + "\", which the bundle does not hold";
                return false;
            }
        }
    }
    for (const auto& path : m_atlasPaths) {
        // readPathList has already ensured the ".json" ending, so "ui/main.json" (12 characters)
        // is cut to 7, "ui/main", and gives "ui/main.png".
        std::string image = path.substr(0, path.size() - 5) + ".png";
        if (!contains(path) || !contains(image)) {
            error = "manifest.json lists the atlas \"" + path + "\", but the bundle does not hold it and " + image;
            return false;
        }
    }
    return true;
}

bool AssetBundle::contains(std::string_view path) const {
    return m_entries.count(std::string(path)) > 0;
}

bool AssetBundle::readEntry(const Entry& entry, std::string_view path, std::vector<std::uint8_t>& out,
                            std::string& error) const {
    zip_file_t* file = zip_fopen_index(m_archive, entry.index, 0);
    if (!file) {
        error = "entry \"" + std::string(path) + "\" cannot be opened: " + zip_strerror(m_archive);
        return false;
    }
    // Read one byte past the declared size: an entry that holds more than it declares is refused, and reaching
    // the end makes the reader check the entry's checksum.
    out.assign(static_cast<std::size_t>(entry.size) + 1, 0);
    std::uint64_t got = 0;
    bool ok = true;
    // zip_fread may return less than asked, so reading goes on until the buffer is full or the end
    // is reached. For a declared size of 10 the buffer has 11 bytes: an honest entry stops at 10,
    // a longer one fills all 11 and is reported as "more", a shorter one as "less".
    while (got < out.size()) {
        zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
        if (n < 0) {
            error = "entry \"" + std::string(path) + "\" is damaged: " + zip_file_strerror(file);
            ok = false;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::uint64_t>(n);
    }
    zip_fclose(file);
    if (ok && got != entry.size) {
        error = "entry \"" + std::string(path) + "\" holds " + (got > entry.size ? "more" : "less") + " than the " +
                std::to_string(entry.size) + " bytes it declares";
        ok = false;
    }
    if (!ok) {
        out.clear();
        return false;
    }
    // Drops the extra byte; an empty entry ends up as an empty vector and still counts as success.
    out.resize(got);
    return true;
}

std::optional<std::vector<std::uint8_t>> AssetBundle::read(std::string_view path) const {
    // After unload the index is empty, so the call ends here and never reaches the closed archive.
    auto it = m_entries.find(std::string(path));
    if (it == m_entries.end()) {
        Log::error("Bundle " + m_origin + ": no entry \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readEntry(it->second, path, bytes, error)) {
        Log::error("Bundle " + m_origin + ": " + error);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace glamora
