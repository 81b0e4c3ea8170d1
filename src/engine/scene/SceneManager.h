#pragma once
// Scenes by name and the one that is open. Built-in scenes are every <assetDir>/layouts/*.json, by file stem;
// others are registered from layout text (a loaded bundle's) and unregistered with it. Opening replaces the open
// scene completely (single mode): at once — at the next deferred-work point — or in the background, where the
// open scene keeps running and on screen while the new one is read (next frame), parsed and expanded off the main
// thread (ready the frame after), then built a bounded number of elements a frame and swapped in at the
// deferred-work point of the frame that makes the last ones (the third frame for a small scene), so no frame
// carries a big layout whole. In real time the built scene then waits, still off screen, until what its first frame
// draws is ready (its atlas pages decoded and uploaded, its texts made; see setReadyToShow), at most
// kLongestWaitToShow, so the swap's frame does not wait for them. An unknown name, or a layout that does
// not load, is logged and the open scene stays. Persistent objects live in their own
// scene, which no switch unloads.
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace glamora {

class Component;
class Element;

class SceneManager {
public:
    // Elements a background open builds per frame.
    static constexpr std::size_t kBuildBudget = 200;
    // How long a built background open may wait off screen for what its first frame draws (real time only).
    static constexpr std::chrono::milliseconds kLongestWaitToShow{500};

    SceneManager(std::string assetDir, Sprites* sprites, AudioClips* clips);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // ---- registry ----
    // owner: the bundle that brings the scene (its prefabs are looked up first when the scene is built).
    void registerScene(std::string name, std::string layoutText, std::string source,
                       PrefabShelf::Owner owner = PrefabShelf::kNoOwner);
    void unregisterScene(std::string_view name);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;

    // Real time: a background open's parsing, off the main thread, is waited for over frames; otherwise it is in by
    // the next frame, whatever it takes (frame-exact runs).
    void setRealTime(bool realTime) { m_realTime = realTime; }
    // Real time: asked each frame about a background open's built roots before they are swapped in; starts making
    // ready what they draw and says whether it is all ready (the engine's drawing sets it).
    using ReadyToShow = std::function<bool(const LayoutLoader::Roots&)>;
    void setReadyToShow(ReadyToShow ready) { m_readyToShow = std::move(ready); }
    // The open scene waited off screen until it was ready (see setReadyToShow) before it was swapped in.
    bool currentWasReadied() const { return m_currentWasReadied; }

    // ---- opening ----
    void open(std::string_view name);
    std::shared_ptr<AsyncOperation> openInBackground(std::string_view name);
    // The open scene's name ("" before the first one opens).
    const std::string& activeSceneName() const { return m_current->name(); }
    Scene& current() { return *m_current; }
    const Scene& current() const { return *m_current; }

    // ---- persistent objects ----
    // Moves the element (as a root, keeping its world position) into the persistent scene; it survives every switch.
    void markPersistent(Element& element);
    Scene& persistent() { return *m_persistent; }

    // An element by path from a root of the open scene, else of the persistent objects.
    Element* find(std::string_view path) const;
    // Every root in drawing order: the open scene's, then the persistent objects' (on top).
    void collectRoots(std::vector<Element*>& out) const;
    // Every element of the open scene and the persistent objects, in drawing order (parents before children).
    void forEachElement(const std::function<void(Element&)>& fn) const;
    // The first component of that type name in drawing order, on an element active or not; nullptr when none.
    Component* firstComponent(std::string_view typeName) const;
    LayoutLoader& loader() { return m_loader; }

    // ---- the frame loop ----
    // A scene is on its way in (read, built or readied over the coming frames).
    bool opening() const { return m_pending != nullptr; }
    // At the deferred-work point: advances a background load by a stage, or swaps in a scene opened at once.
    void applyPending();
    // Unloads the open scene and the persistent objects (engine shutdown).
    void unloadAll();

private:
    struct Registered {
        std::string text;  // the layout text, or empty to read path
        std::string path;  // file path or bundle path, for messages
        PrefabShelf::Owner owner = PrefabShelf::kNoOwner;
    };
    struct Pending;
    void swapIn(std::string name, LayoutLoader::Roots roots);
    void discard(LayoutLoader::BuildPtr build);
    bool readLayout(const std::string& name, std::string& text, std::string& source, PrefabShelf::Owner& owner) const;

    std::string m_layoutDir;
    LayoutLoader m_loader;
    std::map<std::string, Registered, std::less<>> m_registered;
    std::unique_ptr<Scene> m_current;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Pending> m_pending;
    std::future<void> m_discarding;
    bool m_realTime = false;
    ReadyToShow m_readyToShow;
    bool m_currentWasReadied = false;
};

}  // namespace glamora
