/*
 * Checks that the bytes of a table bundle match their recorded digest and that one scene in it
 * finds the prefabs and atlases its layouts name, in the bundle or in the installation. The answer
 * is the first fault found, as text, or nothing. fault does this on the calling thread, while
 * start hands the same work to a worker thread that the caller polls. The recorded digests are
 * read from a file on first use and kept until reset.
 */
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

// An empty optional means the digests were not read yet; an empty map means they were read and
// none were found. digests() reads the file only in the first case.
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
    // Splitting on white space means a file name must contain no space. The folder is dropped:
    // "ab12  out/party.pack" records "ab12" under "party.pack".
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    std::string hex, name;
    while (lines >> hex >> name) digests[fs::path(name).filename().string()] = hex;
    return digests;
}

// The atlas a picture name comes from ("party" of "party/frock_3"); none while it is still a "{parameter}".
std::optional<std::string> atlasOf(const std::string& picture) {
    const auto slash = picture.find('/');
    if (slash == std::string::npos || slash == 0) return std::nullopt;
    std::string atlas = picture.substr(0, slash);
    // Only the part before the slash is tested: "{set}/frock" gives no atlas, but "party/{item}"
    // still gives "party".
    if (atlas.find_first_of("{}") != std::string::npos) return std::nullopt;
    return atlas;
}

std::optional<json> parse(const std::vector<std::uint8_t>& bytes) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which becomes nullopt.
    json parsed = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string stemOf(const std::string& path) {
    return fs::path(path).stem().string();
}

}  // namespace

const std::map<std::string, std::string>& TableBundleCheck::digests() {
    // A failed read is remembered as an empty map, so the file is not tried again until reset.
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
    return faultIn(bytes, fileName, scene, digests(), glamora::Paths::assetDir());
}

std::unique_ptr<TableBundleCheck::Running> TableBundleCheck::start(std::vector<std::uint8_t> bytes,
                                                                   std::string fileName, std::string scene) {
    return std::make_unique<Running>(std::move(bytes), std::move(fileName), std::move(scene));
}

TableBundleCheck::Running::Running(std::vector<std::uint8_t> bytes, std::string fileName, std::string scene)
    : m_bytes(std::move(bytes)), m_realTime(glamora::Engine::get().config().realTime) {
    // What the worker reads is settled here, on the main thread; it writes only m_fault, published by m_finished.
    glamora::LayoutNames::describeAll();
    // The digests and the install folder are copied into the thread, so a later setDigests or
    // reset does not touch a check under way. The thread also holds `this`, so the object must
    // stay at its address while it runs; start returns it on the heap.
    m_worker = std::thread([this, fileName = std::move(fileName), scene = std::move(scene), known = digests(),
                            install = glamora::Paths::assetDir()] {
        m_fault = faultIn(m_bytes, fileName, scene, known, install);
        m_finished.store(true, std::memory_order_release);
    });
}

TableBundleCheck::Running::~Running() {
    // The worker still reads m_bytes, and destroying a joinable std::thread ends the program.
    // Dropping a check early therefore waits for it to finish.
    if (m_worker.joinable()) m_worker.join();
}

bool TableBundleCheck::Running::poll() {
    // A thread can be joined only once, so polls after the end must return here.
    if (m_done) return true;
    // Without real time the first poll blocks in join until the worker ends, so the result arrives
    // on the same poll however fast the machine is. In real time poll joins only once the worker
    // has reported its end; the acquire load makes m_fault visible here.
    if (!m_realTime || m_finished.load(std::memory_order_acquire)) {
        m_worker.join();
        m_done = true;
    }
    return m_done;
}

// Works from its arguments alone where settings are concerned, since it may run on the worker
// thread. The digest comes first, so bytes that do not match are never opened as a bundle.
std::optional<std::string> TableBundleCheck::faultIn(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                                     const std::string& scene,
                                                     const std::map<std::string, std::string>& known,
                                                     const fs::path& install) {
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

    // The scene, then each prefab it reaches, once each.
    std::set<std::string> atlases;
    // A read that failed is queued as an empty optional and reported when its turn comes, in the
    // same way as text that is not JSON.
    std::vector<std::optional<std::vector<std::uint8_t>>> pending;
    pending.push_back(bundle->read(*scenePath));
    std::set<std::string> walked;
    while (!pending.empty()) {
        auto text = std::move(pending.back());
        pending.pop_back();
        auto layout = text ? parse(*text) : std::nullopt;
        if (!layout) return fileName + ": a layout of " + scene + " does not read as JSON";
        const auto found = glamora::LayoutNames::of(*layout);
        for (const std::string& picture : found.sprites)
            if (auto atlas = atlasOf(picture)) atlases.insert(*atlas);
        for (const std::string& prefab : found.prefabs) {
            // Marking a prefab when it is first named also ends the walk for prefabs that name
            // each other: if A names B and B names A, each is read once.
            if (!walked.insert(prefab).second) continue;
            // The bundle's own prefab takes precedence over an installed one of the same name.
            if (auto inBundle = bundlePrefabs.find(prefab); inBundle != bundlePrefabs.end()) {
                pending.push_back(bundle->read(inBundle->second));
                continue;
            }
            // The name comes out of a layout and is about to become part of a path, so it is
            // tested before the path is built.
            if (!glamora::Paths::isSafeFileName(prefab))
                return fileName + ": " + scene + " names the prefab \"" + prefab + "\"";
            const fs::path installed = install / "layouts" / "prefabs" / (prefab + ".json");
            auto bytesOfPrefab = glamora::Files::read(installed);
            if (!bytesOfPrefab) return fileName + ": " + scene + " names the prefab " + prefab + ", which it lacks";
            pending.push_back(std::move(bytesOfPrefab));
        }
    }
    std::error_code ec;
    // Atlases are checked after the walk because several layouts may name the same one; the set
    // leaves one test for each.
    for (const std::string& atlas : atlases) {
        if (bundleAtlases.count(atlas)) continue;
        // The overload with ec does not throw: a path that cannot be examined counts as absent and
        // is reported as lacking.
        if (glamora::Paths::isSafeFileName(atlas) && fs::is_regular_file(install / "atlases" / (atlas + ".json"), ec))
            continue;
        return fileName + ": " + scene + " shows pictures of the atlas " + atlas + ", which it lacks";
    }
    return std::nullopt;
}
