/*
 * Brings one bundle's scenes, prefabs and atlases into the running engine and takes them out
 * again. A worker thread fills m_contents or m_workerError and then sets m_finished; poll() or
 * wait() leads to settle(), which joins the worker, turns away unvouched content with closed
 * bindings and hands the rest to install(). What install() puts in place is recorded by name or
 * owner, and unload() works from those records alone. Faults end in fail(), which unloads before
 * it marks the load as failed.
 */
#include "engine/scene/LoadedBundle.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/layout/ContentBindings.h"
#include "engine/resources/AssetBundle.h"
#include "engine/resources/AtlasIndex.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"

namespace glamora {

namespace {

// "scenes/ShowcaseScene.json" gives "ShowcaseScene" and "a.b.json" gives "a.b"; a file name
// without a dot is kept whole, since npos as a length means the rest of the string.
std::string stemOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.rfind('.'));
}

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// What the worker read out of the archive, ready to be put in place on the main thread.
struct LoadedBundle::Contents {
    struct Text {
        std::string name;
        std::string path;
        std::string text;
    };
    struct Atlas {
        std::string name;
        std::string path;
        std::string index;
        Sprites::PageImages pages;  // by the file names the index gives them
    };
    std::string name;
    std::vector<Text> scenes;
    std::vector<Text> prefabs;
    std::vector<Atlas> atlases;

    // Reads every listed file; false (and why) when one cannot be read or a layout is not JSON.
    bool read(const AssetBundle& bundle, std::string& error) {
        name = bundle.name();
        auto entry = [&](const std::string& path, std::vector<std::uint8_t>& out) {
            auto bytes = bundle.read(path);  // logs the fault
            if (!bytes) error = "entry \"" + path + "\" is damaged";
            if (bytes) out = std::move(*bytes);
            return bytes.has_value();
        };
        auto layouts = [&](const std::vector<std::string>& paths, std::vector<Text>& out, const char* kind) {
            for (const auto& path : paths) {
                std::vector<std::uint8_t> bytes;
                if (!entry(path, bytes)) return false;
                std::string text = textOf(bytes);
                // Checks the syntax only: the text itself is what install() hands on, so no parsed
                // tree is kept.
                if (!nlohmann::json::accept(text)) {
                    error = std::string(kind) + " \"" + path + "\" is not valid JSON";
                    return false;
                }
                out.push_back({stemOf(path), path, std::move(text)});
            }
            return true;
        };
        // Stops at the first fault, so error still tells of that one.
        if (!layouts(bundle.scenePaths(), scenes, "scene") || !layouts(bundle.prefabPaths(), prefabs, "prefab"))
            return false;
        for (const auto& path : bundle.atlasPaths()) {
            Atlas atlas{stemOf(path), path, {}, {}};
            std::vector<std::uint8_t> index;
            if (!entry(path, index)) return false;
            atlas.index = textOf(index);
            // Each page's picture sits beside the index under the name the index gives it.
            std::string why;
            // With exceptions off, an index that is not JSON becomes a discarded value; an
            // exception leaving the worker's function would end the program.
            const auto pages = atlasPagesOf(nlohmann::json::parse(atlas.index, nullptr, false), why);
            if (!pages) {
                error = "atlas \"" + path + "\": " + why;
                return false;
            }
            // "atlases/ui.json" gives "atlases/"; without a slash, npos + 1 wraps to 0 and the
            // folder is empty.
            const std::string folder = path.substr(0, path.rfind('/') + 1);
            for (const auto& page : *pages) {
                // Pictures are keyed by file name, so one that several pages share is read once.
                if (atlas.pages.count(page.image)) continue;
                // Asked before reading, so that an absent picture is reported with its atlas and
                // not as a damaged entry.
                if (!bundle.contains(folder + page.image)) {
                    error = "atlas \"" + path + "\" has the page \"" + page.image + "\", which the bundle does not hold";
                    return false;
                }
                if (!entry(folder + page.image, atlas.pages[page.image])) return false;
            }
            atlases.push_back(std::move(atlas));
        }
        return true;
    }
};

std::unique_ptr<LoadedBundle> LoadedBundle::loadFromFile(const std::filesystem::path& path, Trust trust) {
    // The path is captured by value because the worker may open the file after this call has
    // returned.
    return std::unique_ptr<LoadedBundle>(new LoadedBundle(
        path.string(), trust, [path](std::string& error) { return AssetBundle::loadFromFile(path, error); }));
}

std::unique_ptr<LoadedBundle> LoadedBundle::loadFromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                                          Trust trust) {
    // std::function needs a callable it can copy; holding the bytes through a shared pointer keeps
    // such a copy from duplicating the archive. They can be moved out because the worker calls
    // open once.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return std::unique_ptr<LoadedBundle>(new LoadedBundle(origin, trust, [shared, origin](std::string& error) {
        return AssetBundle::loadFromBytes(std::move(*shared), origin, error);
    }));
}

// Needs a running engine. The thread starts in the body, when every member it touches has been
// initialised.
LoadedBundle::LoadedBundle(std::string origin, Trust trust,
                           std::function<std::unique_ptr<AssetBundle>(std::string&)> open)
    : m_origin(std::move(origin)),
      m_trust(trust),
      m_engine(&Engine::get()),
      m_realTime(m_engine->config().realTime),
      m_startFrame(m_engine->frameCount()) {
    // The worker writes only m_contents and m_workerError, and publishes them through m_finished. The archive
    // itself is closed on the worker too: only the contents come to the main thread.
    m_worker = std::thread([this, open = std::move(open)] {
        std::string error;
        if (auto bundle = open(error)) {
            auto contents = std::make_unique<Contents>();
            if (contents->read(*bundle, error))
                m_contents = std::move(contents);
            else
                error = "bundle " + m_origin + ": " + error;
        }
        m_workerError = std::move(error);
        // The release pairs with the acquire in poll(): whoever sees true also sees the contents
        // and error written before it.
        m_finished.store(true, std::memory_order_release);
        m_job.done();
    });
}

// Returns the first fault found, scenes before prefabs, or nothing when all layouts pass. The
// bundle's own prefab wins over an installed file of the same name.
std::optional<std::string> LoadedBundle::closedBinding(const Contents& contents) const {
    auto prefabText = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& prefab : contents.prefabs)
            if (prefab.name == name) return prefab.text;
        // The name comes from the bundle's layouts and is about to become part of a disk path, so
        // one that fails this test counts as no prefab.
        if (!Paths::isSafeFileName(name)) return std::nullopt;
        auto bytes = Files::read(std::filesystem::path(m_engine->config().assetDir) / "layouts" / "prefabs" /
                                 (std::string(name) + ".json"));
        if (!bytes) return std::nullopt;
        return textOf(*bytes);
    };
    for (const auto* list : {&contents.scenes, &contents.prefabs})
        for (const auto& layout : *list) {
            auto parsed = nlohmann::json::parse(layout.text, nullptr, false);
            if (parsed.is_discarded()) continue;  // the reader has refused it already
            if (auto closed = ContentBindings::firstClosed(parsed, prefabText))
                return "its layout " + layout.path + " " + *closed;
        }
    return std::nullopt;
}

LoadedBundle::~LoadedBundle() {
    unload();
}

// Any state but Loading answers true at once, Unloaded included. On virtual time, a load started
// at frame count 10 gives false while the count is 10; at 11 the poll settles, joining the worker
// even if it is still reading.
bool LoadedBundle::poll() {
    if (m_state != State::Loading) return true;
    if (!engineAlive()) {
        finishWorker();
        fail("bundle " + m_origin + ": the engine it was loading into has stopped");
        return true;
    }
    // In real time the load is in once the worker is done; on virtual time at the first poll after the frame that
    // started it, never sooner (however quick the worker) and never later (the poll waits for the worker).
    bool ready = m_realTime ? m_finished.load(std::memory_order_acquire) : m_engine->frameCount() > m_startFrame;
    if (!ready) return false;
    settle();
    return true;
}

// Does not look at the frame count, so even on virtual time it can settle in the frame that
// started the load.
void LoadedBundle::wait() {
    if (m_state != State::Loading) return;
    if (!engineAlive()) {
        poll();
        return;
    }
    settle();
}

void LoadedBundle::settle() {
    finishWorker();
    if (!m_contents) {
        fail(m_workerError);
    } else if (auto closed = m_trust == Trust::Unvouched ? closedBinding(*m_contents) : std::nullopt) {
        m_contents.reset();
        m_refused = true;
        fail("bundle " + m_origin + ": refused: " + *closed +
             ", which downloaded content may not (it may place and bind what presents, animates and navigates, and "
             "open its own scenes)");
    } else {
        // Moved to a local because install() may fail, and the unload() inside fail() resets
        // m_contents while install() still holds its reference.
        auto contents = std::move(m_contents);
        install(*contents);
    }
}

// May be called repeatedly: after the first join the thread is no longer joinable.
void LoadedBundle::finishWorker() {
    if (m_worker.joinable()) m_worker.join();
    m_finished.store(true, std::memory_order_release);
}

void LoadedBundle::install(Contents& contents) {
    SceneManager& scenes = m_engine->scenes();
    Sprites& sprites = m_engine->sprites();
    // Checked for all scenes while the state is still Loading, so a clash makes unload() remove
    // nothing, least of all the other owner's scene of that name.
    for (const auto& scene : contents.scenes)
        if (scenes.hasScene(scene.name))
            return fail("bundle " + m_origin + ": its scene \"" + scene.name +
                        "\" is already there (built in, or from a bundle loaded before)");

    // From here on whatever has been put in place is recorded first, so that a failure takes exactly that away.
    m_state = State::Loaded;
    m_name = contents.name;
    for (auto& atlas : contents.atlases) {
        if (!sprites.loadAtlas(atlas.name, atlas.index, std::move(atlas.pages), m_origin + ":" + atlas.path))
            return fail("bundle " + m_origin + ": its atlas \"" + atlas.path + "\" is not a valid atlas index");
        // Recorded only after success, so a failure at the third atlas unloads the first two.
        m_atlasNames.push_back(atlas.name);
    }
    PrefabShelf& shelf = scenes.loader().prefabs();
    // Stored before the first prefab is added, since unload() removes prefabs by this owner.
    m_owner = shelf.newOwner();
    for (auto& prefab : contents.prefabs) {
        shelf.add(m_owner, prefab.name, {std::move(prefab.text), m_origin + ":" + prefab.path});
        m_prefabNames.push_back(prefab.name);
    }
    // Scenes go in last, when their prefabs and atlases are in place and the steps that can fail
    // are over.
    for (auto& scene : contents.scenes) {
        scenes.registerScene(scene.name, std::move(scene.text), m_origin + ":" + scene.path, m_owner);
        m_sceneNames.push_back(scene.name);
        m_scenePaths.push_back(scene.path);
    }
    Log::info("Bundle " + m_origin + " loaded: " + std::to_string(m_sceneNames.size()) + " scenes, " +
              std::to_string(m_prefabNames.size()) + " prefabs, " + std::to_string(m_atlasNames.size()) + " atlases");
}

void LoadedBundle::fail(std::string why) {
    // Must come before the state changes: unload() takes things out only while the state is
    // Loaded. It leaves Unloaded behind, which the next line overwrites.
    unload();
    m_state = State::Failed;
    m_error = std::move(why);
    Log::error("LoadedBundle: " + m_error);
}

// Compares addresses without dereferencing m_engine, which may point to an engine that has gone.
bool LoadedBundle::engineAlive() const {
    return Engine::exists() && &Engine::get() == m_engine;
}

// Can be called in any state and more than once; the cleared records leave a second call nothing
// to remove. During loading it drops the result, and later polls answer true with isLoaded()
// false.
void LoadedBundle::unload() {
    finishWorker();
    m_contents.reset();
    if (m_state == State::Loaded && engineAlive()) {
        SceneManager& scenes = m_engine->scenes();
        for (const auto& name : m_sceneNames) scenes.unregisterScene(name);
        // No owner means that install() stopped before it reached the prefabs.
        if (m_owner != PrefabShelf::kNoOwner) scenes.loader().prefabs().remove(m_owner);
        Sprites& sprites = m_engine->sprites();
        for (const auto& name : m_atlasNames) sprites.unloadAtlas(name);
    }
    m_sceneNames.clear();
    m_scenePaths.clear();
    m_prefabNames.clear();
    m_atlasNames.clear();
    m_owner = PrefabShelf::kNoOwner;
    // A failed load stays Failed, so failed() and error() go on telling why.
    if (m_state != State::Failed) m_state = State::Unloaded;
}

}  // namespace glamora
