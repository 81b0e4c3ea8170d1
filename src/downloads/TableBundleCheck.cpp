#include "downloads/TableBundleCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"
#include "platform/storage.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<std::map<std::string, std::string>>& recorded() {
    static std::optional<std::map<std::string, std::string>> digests;
    return digests;
}

// "<hex>  <file name>" a line, as the build writes them.
std::map<std::string, std::string> readDigests() {
    std::map<std::string, std::string> digests;
    const fs::path file = glamora::Paths::assetDir() / "table-digests.txt";
    auto bytes = glamora::Files::read(file);
    if (!bytes) {
        glamora::Log::error("TableBundleCheck: " + file.string() + " cannot be read; no table bundle can be checked");
        return digests;
    }
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    std::string hex, name;
    while (lines >> hex >> name) digests[fs::path(name).filename().string()] = hex;
    return digests;
}

// What a scene and the prefabs it uses name: prefabs (by "prefab"), and the atlases of its pictures (a "sprite" or a
// prefab argument of the form "<atlas>/<picture>"; "{parameter}" texts are filled in elsewhere).
struct Names {
    std::set<std::string> prefabs;
    std::set<std::string> atlases;
};

void pictureName(const json& value, Names& names) {
    if (!value.is_string()) return;
    const std::string& text = value.get_ref<const std::string&>();
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || text.find('{') != std::string::npos) return;
    names.atlases.insert(text.substr(0, slash));
}

void collect(const json& node, Names& names) {
    if (node.is_array()) {
        for (const json& item : node) collect(item, names);
        return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "prefab" && it->is_string())
            names.prefabs.insert(it->get<std::string>());
        else if (it.key() == "sprite")
            pictureName(*it, names);
        else if (it.key() == "args" && it->is_object())
            for (const json& arg : *it) pictureName(arg, names);
        collect(*it, names);
    }
}

std::optional<json> parse(const std::vector<std::uint8_t>& bytes) {
    json parsed = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string stemOf(const std::string& path) {
    return fs::path(path).stem().string();
}

}  // namespace

const std::map<std::string, std::string>& TableBundleCheck::digests() {
    if (!recorded()) recorded() = readDigests();
    return *recorded();
}

void TableBundleCheck::setDigests(std::map<std::string, std::string> digests) {
    recorded() = std::move(digests);
}

void TableBundleCheck::reset() {
    recorded().reset();
}

std::optional<std::string> TableBundleCheck::fault(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                                   const std::string& scene) {
    const auto& known = digests();
    auto digest = known.find(fileName);
    if (digest == known.end()) return "no digest is recorded for " + fileName;
    const std::string actual = glamora::Sha256::hex(bytes);
    if (actual != digest->second)
        return fileName + " is not the file this version packed (SHA-256 " + actual + ", recorded " + digest->second +
               ")";

    std::string error;
    auto bundle = glamora::AssetBundle::loadFromBytes({bytes.begin(), bytes.end()}, fileName, error);
    if (!bundle) return error;
    const auto& scenes = bundle->scenePaths();
    auto scenePath =
        std::find_if(scenes.begin(), scenes.end(), [&](const std::string& p) { return stemOf(p) == scene; });
    if (scenePath == scenes.end()) return fileName + " holds no scene named " + scene;

    std::map<std::string, std::string> bundlePrefabs;  // name -> path in the bundle
    for (const std::string& path : bundle->prefabPaths()) bundlePrefabs[stemOf(path)] = path;
    std::set<std::string> bundleAtlases;
    for (const std::string& path : bundle->atlasPaths()) bundleAtlases.insert(stemOf(path));
    const fs::path install = glamora::Paths::assetDir();

    // The scene, then each prefab it reaches, once each.
    Names names;
    std::vector<std::optional<std::vector<std::uint8_t>>> pending;
    pending.push_back(bundle->read(*scenePath));
    std::set<std::string> walked;
    while (!pending.empty()) {
        auto text = std::move(pending.back());
        pending.pop_back();
        auto layout = text ? parse(*text) : std::nullopt;
        if (!layout) return fileName + ": a layout of " + scene + " does not read as JSON";
        Names found;
        collect(*layout, found);
        names.atlases.insert(found.atlases.begin(), found.atlases.end());
        for (const std::string& prefab : found.prefabs) {
            if (!walked.insert(prefab).second) continue;
            names.prefabs.insert(prefab);
            if (auto inBundle = bundlePrefabs.find(prefab); inBundle != bundlePrefabs.end()) {
                pending.push_back(bundle->read(inBundle->second));
                continue;
            }
            if (!glamora::Paths::isSafeFileName(prefab))
                return fileName + ": " + scene + " names the prefab \"" + prefab + "\"";
            const fs::path installed = install / "layouts" / "prefabs" / (prefab + ".json");
            auto bytesOfPrefab = glamora::Files::read(installed);
            if (!bytesOfPrefab) return fileName + ": " + scene + " names the prefab " + prefab + ", which it lacks";
            pending.push_back(std::move(bytesOfPrefab));
        }
    }
    std::error_code ec;
    for (const std::string& atlas : names.atlases) {
        if (bundleAtlases.count(atlas)) continue;
        if (glamora::Paths::isSafeFileName(atlas) && fs::is_regular_file(install / "atlases" / (atlas + ".json"), ec))
            continue;
        return fileName + ": " + scene + " shows pictures of the atlas " + atlas + ", which it lacks";
    }
    return std::nullopt;
}
