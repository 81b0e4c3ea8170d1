/*
 * Gathers scenes, prefabs and atlases in memory, checks them and writes them as one zip. pack adds
 * the scenes first, then follows prefab names from layout to layout until no new one turns up,
 * then adds the atlases with their pages renamed, and finally a manifest made from the collected
 * entry paths. The Archive refuses a second entry of the same path and sums the sizes. Count and
 * total are tested before write opens the output, so a bundle refused by then leaves an existing
 * file untouched. Sorted entries with fixed dates and modes keep the archive independent of when
 * it is built.
 */
#include "packer/BundlePacker.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

namespace glamora::bundle {

namespace fs = std::filesystem;

namespace {

// What readers of a bundle accept; a bundle beyond them would be refused on the phone, so it is refused here.
constexpr std::size_t kMaxEntries = 4096;
// 67,108,864 bytes, held against each input file's size before compression; a file of exactly this
// size passes.
constexpr std::uintmax_t kMaxEntryBytes = 64ull << 20;
// Held against the sum of all entries before compression, the manifest included.
constexpr std::uintmax_t kMaxTotalBytes = 256ull << 20;
// 2000-01-01 00:00 in DOS form, for every entry: no build time leaks into the archive.
constexpr zip_uint16_t kDosDate = (20 << 9) | (1 << 5) | 1;
// Midnight. The date above holds the years since 1980 from bit 9 up, the month from bit 5 and the
// day below: 10240 + 32 + 1 = 10273.
constexpr zip_uint16_t kDosTime = 0;

std::string quoted(const fs::path& path) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + string.
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

std::string readFile(const fs::path& path, const std::string& what) {
    std::error_code ec;
    // With an error code passed in, a failed lookup does not throw a filesystem error but counts
    // as no regular file.
    if (!fs::is_regular_file(path, ec)) throw BundleError(what + " " + quoted(path) + " does not exist");
    const auto size = fs::file_size(path, ec);
    if (ec) throw BundleError("cannot read " + what + " " + quoted(path) + ": " + ec.message());
    // Tested before reading, so an oversized file is never loaded.
    if (size > kMaxEntryBytes) throw BundleError(what + " " + quoted(path) + " is larger than 64 MiB");
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) throw BundleError("cannot read " + what + " " + quoted(path));
    return bytes;
}

nlohmann::ordered_json parseJson(const std::string& text, const fs::path& path, const std::string& what) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw BundleError(what + " " + quoted(path) + " is not valid JSON: " + e.what());
    }
}

// A name that goes into an archive path: no separators, no "." or "..", no control characters.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // char may be signed: without the cast, the bytes of a UTF-8 letter such as é would be
    // negative and count as control characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// A picture an atlas names: relative to its JSON, never outside with "..", no backslashes or control characters.
fs::path atlasImage(const nlohmann::ordered_json& image, const fs::path& path) {
    if (!image.is_string() || image.get<std::string>().empty())
        throw BundleError("atlas " + quoted(path) + " names no \"image\"");
    const std::string name = image.get<std::string>();
    const fs::path relative(name);
    // ".." is compared with whole path parts, so "a/../b.png" is refused while "a..b.png" passes.
    const bool unsafe =
        relative.is_absolute() || name.find('\\') != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
        std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
    if (unsafe) throw BundleError("atlas " + quoted(path) + " names an unsafe image path '" + name + "'");
    // Resolved against the atlas's own folder: art/ui.json naming "img/ui.png" gives
    // art/img/ui.png.
    return path.parent_path() / relative;
}

// Where an atlas names its pictures: each of its "pages", or the one "image" of an index written before atlases had
// several pages.
std::vector<nlohmann::ordered_json*> atlasImages(nlohmann::ordered_json& atlas, const fs::path& path) {
    // The pointers lead into the caller's atlas, so that pack can rename pages in place; they hold
    // only while its arrays and objects are not restructured.
    std::vector<nlohmann::ordered_json*> images;
    if (!atlas.is_object()) throw BundleError("atlas " + quoted(path) + " names no \"image\"");
    // "pages" wins when an index has both forms.
    if (auto pages = atlas.find("pages"); pages != atlas.end()) {
        if (!pages->is_array() || pages->empty())
            throw BundleError("atlas " + quoted(path) + ": \"pages\" is not a list of pages");
        for (auto& page : *pages) {
            // Each earlier page has added one pointer, so images.size() is the current page's
            // index, counted from 0.
            if (!page.is_object() || !page.contains("image"))
                throw BundleError("atlas " + quoted(path) + ": page " + std::to_string(images.size()) +
                                  " names no \"image\"");
            images.push_back(&page["image"]);
        }
    } else if (atlas.contains("image")) {
        images.push_back(&atlas["image"]);
    } else {
        throw BundleError("atlas " + quoted(path) + " names no \"image\"");
    }
    return images;
}

// Every prefab name the layout uses, at any depth, in document order.
void collectPrefabNames(const nlohmann::ordered_json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        // A "prefab" value that is not a string is no name, but the loop below still searches it.
        // Repeated names are kept here; pack skips those already packed.
        if (auto it = j.find("prefab"); it != j.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (const auto& [key, value] : j.items()) collectPrefabNames(value, out);
    } else if (j.is_array()) {
        for (const auto& value : j) collectPrefabNames(value, out);
    }
}

// All that will be packed, kept in memory until write has finished, since the zip library reads
// straight from these strings.
struct Archive {
    std::map<std::string, std::string> entries;  // path in the archive -> bytes, sorted by path
    std::uintmax_t total = 0;

    void add(const std::string& name, std::string bytes, const fs::path& source) {
        // emplace would silently keep the first entry. a/Main.json and b/Main.json both become
        // scenes/Main.json and are refused here.
        if (entries.contains(name)) throw BundleError(quoted(source) + " would be packed twice as " + name);
        // Counted before the move below empties bytes.
        total += bytes.size();
        entries.emplace(name, std::move(bytes));
    }
};

void write(const Archive& archive, const fs::path& out) {
    std::error_code ec;
    // The error code is not tested here; a folder that could not be made shows up as a failure of
    // the zip calls.
    if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
    int error = 0;
    zip_t* zip = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        // A failed zip_open leaves only a number and no archive to ask, so the text comes from a
        // temporary error object.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string message = "cannot create " + quoted(out) + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw BundleError(message);
    }
    // Always throws, so callers need no return after it. The message is built before zip_discard,
    // which frees the archive along with its error text and writes nothing.
    const auto fail = [&](const std::string& what) {
        const std::string message = "cannot write " + quoted(out) + " (" + what + "): " + zip_strerror(zip);
        zip_discard(zip);
        throw BundleError(message);
    };
    // The map yields the entries sorted by path, whatever order they were added in. Binding by
    // reference matters: a copy would be gone before zip_close reads the bytes.
    for (const auto& [name, bytes] : archive.entries) {
        // The final 0 leaves ownership of the buffer with the archive; libzip neither copies nor
        // frees it.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!source) fail(name);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so after a failure it must
            // be freed here.
            zip_source_free(source);
            fail(name);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // A PNG is compressed already: stored as it is, it reads back without a second inflate.
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        // The attributes hold a Unix mode in their upper 16 bits: a regular file with rw-r--r--,
        // whatever permissions the input had.
        if (zip_set_file_compression(zip, i, png ? ZIP_CM_STORE : ZIP_CM_DEFLATE, png ? 0 : 9) != 0 ||
            zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
            fail(name);
        }
    }
    // zip_close writes a temporary file beside the output and renames it: a failure never leaves half a bundle.
    if (zip_close(zip) != 0) fail("closing");
}

}  // namespace

void BundlePacker::pack(const BundleContents& contents, const fs::path& out) {
    if (contents.name.empty() || std::any_of(contents.name.begin(), contents.name.end(),
                                             [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        throw BundleError("the bundle needs a name without control characters");
    }
    if (contents.scenes.empty()) throw BundleError("bundle '" + contents.name + "' has no scenes");

    Archive archive;
    std::vector<std::string> scenes;
    std::vector<std::string> atlases;
    for (const fs::path& path : contents.scenes) {
        const std::string stem = path.stem().string();
        if (path.extension() != ".json" || !isPlainName(stem)) {
            throw BundleError("scene " + quoted(path) + " must be a <SceneName>.json file");
        }
        std::string text = readFile(path, "scene");
        // Parsed only to refuse malformed JSON; the scene is packed with its original bytes.
        parseJson(text, path, "scene");
        const std::string entry = "scenes/" + stem + ".json";
        archive.add(entry, std::move(text), path);
        scenes.push_back(entry);
    }
    // The prefabs: the given ones, then every one a packed layout names, found in the prefab folder.
    std::vector<std::string> prefabs;
    // Works as a queue: addPrefab appends the names a prefab uses, and the loop further down
    // follows them.
    std::vector<std::pair<std::string, fs::path>> named;  // a prefab name and the file that names it
    // Serves both the given prefabs and those found in the folder, so either kind can bring in
    // more prefabs.
    auto addPrefab = [&](const fs::path& path) {
        const std::string stem = path.stem().string();
        if (path.extension() != ".json" || !isPlainName(stem)) {
            throw BundleError("prefab " + quoted(path) + " must be a <Name>.json file");
        }
        std::string text = readFile(path, "prefab");
        const auto prefab = parseJson(text, path, "prefab");
        if (!prefab.is_object()) throw BundleError("prefab " + quoted(path) + " is not a JSON object");
        std::vector<std::string> uses;
        collectPrefabNames(prefab, uses);
        for (auto& name : uses) named.emplace_back(std::move(name), path);
        const std::string entry = "prefabs/" + stem + ".json";
        archive.add(entry, std::move(text), path);
        prefabs.push_back(entry);
    };
    for (const fs::path& path : contents.prefabs) addPrefab(path);
    for (const std::string& entry : scenes) {
        std::vector<std::string> uses;
        // Reads the text back from the archive because it was moved there. Messages about these
        // names therefore cite the entry, such as scenes/Main.json.
        collectPrefabNames(nlohmann::ordered_json::parse(archive.entries.at(entry)), uses);
        for (auto& name : uses) named.emplace_back(std::move(name), fs::path(entry));
    }
    // Goes by index and asks for size() each time, because addPrefab may lengthen and reallocate
    // the vector during the loop.
    for (std::size_t i = 0; i < named.size(); ++i) {
        // A copy, since a reference into named could dangle once addPrefab appends.
        const auto [name, user] = named[i];
        // This also ends cycles: if A uses B and B uses A, each is packed once and the second
        // mention of A stops here.
        if (archive.entries.contains("prefabs/" + name + ".json")) continue;
        // Checked before the name becomes part of a file path. The brace rule affects only names
        // not packed yet, as the test above lets the others through.
        if (!isPlainName(name) || name.find('{') != std::string::npos) {
            throw BundleError(quoted(user) + " names the prefab '" + name + "', which cannot be packed");
        }
        const fs::path file = contents.prefabDir / (name + ".json");
        std::error_code ec;
        // Without the test for an empty folder, the name would be looked up in the working
        // directory.
        if (contents.prefabDir.empty() || !fs::is_regular_file(file, ec)) {
            throw BundleError(quoted(user) + " uses the prefab '" + name + "', which is neither given nor in " +
                              quoted(contents.prefabDir));
        }
        addPrefab(file);
    }
    for (const fs::path& path : contents.atlases) {
        const std::string stem = path.stem().string();
        if (path.extension() != ".json" || !isPlainName(stem)) {
            throw BundleError("atlas " + quoted(path) + " must be a <atlas>.json file");
        }
        std::string text = readFile(path, "atlas");
        nlohmann::ordered_json atlas = parseJson(text, path, "atlas");
        // In the bundle the pages sit beside their index under the same stem (<stem>.png, <stem>-1.png, ...); the
        // index says so.
        std::vector<std::pair<std::string, std::string>> pictures;  // name in the bundle -> bytes
        bool renamed = false;
        const auto images = atlasImages(atlas, path);
        for (std::size_t i = 0; i < images.size(); ++i) {
            const fs::path image = atlasImage(*images[i], path);
            std::string png = readFile(image, "picture of atlas " + quoted(path) + ",");
            // rfind from position 0 can match only at the very start, so this tests the prefix
            // without searching the whole picture.
            if (png.rfind("\x89PNG\r\n\x1a\n", 0) != 0) {
                throw BundleError("picture " + quoted(image) + " of atlas " + quoted(path) + " is not a PNG file");
            }
            // An index ui.json with three pages gets ui.png, ui-1.png and ui-2.png, whatever the
            // files were called.
            const std::string pictureName = i == 0 ? stem + ".png" : stem + "-" + std::to_string(i) + ".png";
            if (*images[i] != pictureName) {
                *images[i] = pictureName;
                renamed = true;
            }
            pictures.emplace_back(pictureName, std::move(png));
        }
        // Written out anew only when a name changed; otherwise the index keeps its original bytes.
        if (renamed) text = atlas.dump(2) + "\n";
        const std::string entry = "atlases/" + stem + ".json";
        archive.add(entry, std::move(text), path);
        // Page names of two atlases can meet: the second page of ui and the first of an atlas
        // called ui-1 are both ui-1.png, which add refuses.
        for (auto& [name, png] : pictures) archive.add("atlases/" + name, std::move(png), path);
        atlases.push_back(entry);
    }
    // Sorted so that the order of the command line options does not alter the manifest.
    std::sort(scenes.begin(), scenes.end());
    std::sort(prefabs.begin(), prefabs.end());
    std::sort(atlases.begin(), atlases.end());
    nlohmann::ordered_json manifest;
    manifest["format"] = 1;
    manifest["name"] = contents.name;
    manifest["scenes"] = scenes;
    // Left out when there are no prefabs, whereas "atlases" is written even as an empty list.
    if (!prefabs.empty()) manifest["prefabs"] = prefabs;
    manifest["atlases"] = atlases;
    // Added before the limits are tested, so the manifest counts towards both.
    archive.add("manifest.json", manifest.dump(2) + "\n", "manifest.json");

    if (archive.entries.size() > kMaxEntries) throw BundleError("bundle '" + contents.name + "' has over 4096 entries");
    if (archive.total > kMaxTotalBytes) throw BundleError("bundle '" + contents.name + "' is larger than 256 MiB");
    write(archive, out);
}

}  // namespace glamora::bundle
