#pragma once
// One asset bundle put into the running engine, and taken out again. Loading starts at once on a worker thread
// (the archive is read, checked, and every listed scene, prefab and atlas read out of it); the main thread then
// polls, or a timed sequence awaits it, and the poll that finds the worker done puts the contents in place:
//   - its scenes are registered with the scene manager under their file stems, so they open by name;
//   - its prefabs join the layout loader's prefab lookup (PrefabShelf: a bundle scene finds its own bundle's first,
//     then the asset folder's, then any loaded bundle's), for its scenes and for run-time instances alike;
//   - its atlases are loaded into Sprites, so their sprites are found like built-in ones.
// unload() (and the destructor) takes every one of those away again, the atlases' textures included. A bundle
// that does not load (unreadable, damaged, beyond the reader's bounds, a scene name already registered) is failed
// with an error() that names the bundle and the fault, is logged, and leaves nothing registered. Loading the same
// bundle twice therefore fails the second time. Two bundles may share an atlas (see Sprites::loadAtlas).
//
// A bundle relies on the install for what every screen shares (shared styles, fonts, sounds, shared atlases).
//
//     auto bundle = LoadedBundle::loadFromFile(cacheDir / "Wedding.scnbox");
//     co_await bundle->loaded();                       // or: poll() once a frame until it is true
//     if (bundle->isLoaded()) engine.scenes().open("MakeupScene_Wedding");
//     else Log::error(bundle->error());
//     bundle->unload();                                // or let it go out of scope
//
// On virtual time (tests, scripts: the engine not on real time) a poll in any frame after the one that started the
// load waits for the worker, and a script run waits for it before each frame (BackgroundWork), so a script sees the
// same frames on a busy machine as on an idle one; in real time a poll never blocks. Use one from the main thread
// only. It belongs to the engine that was running when it started: once that engine has gone, it fails or unloads
// without touching anything.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Sequence.h"
#include "engine/layout/PrefabShelf.h"

namespace glamora {

class AssetBundle;
class Engine;

class LoadedBundle {
public:
    enum class State : std::uint8_t { Loading, Loaded, Failed, Unloaded };
    // Whose layouts these are: the game's (the install, table bundles checked by digest), or downloaded content
    // that nobody vouched for, whose layouts may bind only operations and place only component types open to
    // content (ContentBindings); a bundle with any other binding or component fails, naming it.
    enum class Trust : std::uint8_t { Vouched, Unvouched };

    // Starts loading a bundle file (read whole: the file may change or go once loaded) or bytes in memory (origin
    // names them in messages: a URL, a cache path) into the running engine.
    static std::unique_ptr<LoadedBundle> loadFromFile(const std::filesystem::path& path, Trust trust = Trust::Vouched);
    static std::unique_ptr<LoadedBundle> loadFromBytes(std::vector<std::uint8_t> bytes, std::string origin,
                                                       Trust trust = Trust::Vouched);
    // Waits for a worker still reading, then unloads.
    ~LoadedBundle();
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    // ---- waiting for it ----
    // Puts the contents in place once the worker is done; true once loaded or failed.
    bool poll();
    // Blocks until the worker is done, then as poll().
    void wait();
    // For a timed sequence: `co_await bundle->loaded();` goes on once poll() holds (the bundle must outlive the
    // wait, as a member of the awaiting behaviour does).
    auto loaded() {
        return until([this] { return poll(); });
    }

    // ---- what it is ----
    State state() const { return m_state; }
    bool isDone() const { return m_state != State::Loading; }
    bool isLoaded() const { return m_state == State::Loaded; }
    bool failed() const { return m_state == State::Failed; }
    // Failed because unvouched content bound what it may not (see Trust).
    bool refused() const { return m_refused; }
    // Why it failed ("bundle <origin>: <fault>"); empty otherwise.
    const std::string& error() const { return m_error; }
    const std::string& origin() const { return m_origin; }
    // Once loaded: the manifest's name, the scenes' paths in the bundle ("scenes/ShowcaseScene.json", in manifest
    // order) and their names ("ShowcaseScene"), the prefab and atlas names.
    const std::string& name() const { return m_name; }
    const std::vector<std::string>& scenePaths() const { return m_scenePaths; }
    const std::vector<std::string>& sceneNames() const { return m_sceneNames; }
    const std::vector<std::string>& prefabNames() const { return m_prefabNames; }
    const std::vector<std::string>& atlasNames() const { return m_atlasNames; }

    // ---- taking it out ----
    // Unregisters its scenes, takes its prefabs out of the lookup and unloads its atlases with their textures (a
    // scene of it that is open stays open, without those pictures). Waits for a worker still reading.
    void unload();

private:
    struct Contents;

    LoadedBundle(std::string origin, Trust trust, std::function<std::unique_ptr<AssetBundle>(std::string&)> open);
    // For unvouched content: the first thing it may not have, "its layout <path> binds <Component.Operation>" or
    // "... places the component <Type>".
    std::optional<std::string> closedBinding(const Contents& contents) const;
    void finishWorker();
    // Joins the worker and puts its contents in place, or fails with its error.
    void settle();
    void install(Contents& contents);
    void fail(std::string why);
    bool engineAlive() const;

    std::string m_origin;
    Trust m_trust;
    bool m_refused = false;
    Engine* m_engine;
    bool m_realTime;
    std::uint64_t m_startFrame;
    State m_state = State::Loading;
    std::string m_error;
    std::string m_name;
    std::vector<std::string> m_scenePaths;
    std::vector<std::string> m_sceneNames;
    std::vector<std::string> m_prefabNames;
    std::vector<std::string> m_atlasNames;
    PrefabShelf::Owner m_owner = PrefabShelf::kNoOwner;

    // Written by the worker only, published through m_finished.
    std::unique_ptr<Contents> m_contents;
    std::string m_workerError;
    std::atomic<bool> m_finished{false};
    BackgroundWork::Job m_job;  // pending from the start until the worker is done
    std::thread m_worker;
};

}  // namespace glamora
