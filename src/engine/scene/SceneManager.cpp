#include "engine/scene/SceneManager.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/resources/FileBytes.h"

namespace glamora {

// A scene asked for and not yet swapped in. Opened at once, it goes through every stage at the next deferred-work
// point. In the background, one stage a frame: read; parsed and expanded (on a worker thread, started at the read
// and taken at the next frame, or in real time at the first frame it is ready); then built kBuildBudget elements a
// frame, and once the last are made its fields set and the scene swapped in, in that same frame (built elements never
// wait outside a scene, where colliders and sources would already exist, so the tree stays detached and asleep until
// the swap).
struct SceneManager::Pending {
    enum class Stage { Requested, Read, Parsed, Built };
    struct Expanded {
        std::string parseError;  // why the text is not JSON; empty when it is
        LayoutLoader::BuildPtr build;
    };
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    bool background = false;
    Stage stage = Stage::Requested;
    std::string source;
    PrefabShelf::Owner owner = PrefabShelf::kNoOwner;
    std::future<Expanded> expanding;
    LayoutLoader::BuildPtr build;
    LayoutLoader::Roots roots;  // built, waiting for its pages
    std::chrono::steady_clock::time_point builtAt;
};

SceneManager::SceneManager(std::string assetDir, Sprites* sprites, AudioClips* clips)
    : m_layoutDir(assetDir + "/layouts"),
      m_loader(m_layoutDir, sprites, clips),
      m_current(std::make_unique<Scene>("")),
      m_persistent(std::make_unique<Scene>("(persistent)")) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_layoutDir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        m_registered[entry.path().stem().string()] = {"", entry.path().string()};
    }
}

SceneManager::~SceneManager() {
    unloadAll();
}

void SceneManager::registerScene(std::string name, std::string layoutText, std::string source,
                                 PrefabShelf::Owner owner) {
    m_registered[std::move(name)] = {std::move(layoutText), std::move(source), owner};
}

void SceneManager::unregisterScene(std::string_view name) {
    if (auto it = m_registered.find(name); it != m_registered.end()) m_registered.erase(it);
}

bool SceneManager::hasScene(std::string_view name) const {
    return m_registered.count(name) != 0;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, r] : m_registered) names.push_back(name);
    return names;
}

bool SceneManager::readLayout(const std::string& name, std::string& text, std::string& source,
                              PrefabShelf::Owner& owner) const {
    auto it = m_registered.find(name);
    if (it == m_registered.end()) return false;
    source = it->second.path;
    owner = it->second.owner;
    if (!it->second.text.empty()) {
        text = it->second.text;
        return true;
    }
    auto file = readFileText(it->second.path);
    if (!file) {
        Log::error("SceneManager: scene \"" + name + "\" could not be read from " + it->second.path);
        return false;
    }
    text = std::move(*file);
    return true;
}

void SceneManager::open(std::string_view name) {
    if (!hasScene(name)) {
        Log::error("SceneManager: no scene named \"" + std::string(name) + "\"");
        return;
    }
    if (m_pending && m_pending->op) {
        m_pending->op->m_done = m_pending->op->m_failed = true;
    }
    m_pending = std::make_unique<Pending>();
    m_pending->name = std::string(name);
}

std::shared_ptr<AsyncOperation> SceneManager::openInBackground(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!hasScene(name)) {
        Log::error("SceneManager: no scene named \"" + std::string(name) + "\"");
        op->m_done = op->m_failed = true;
        return op;
    }
    if (m_pending && m_pending->op) m_pending->op->m_done = m_pending->op->m_failed = true;
    m_pending = std::make_unique<Pending>();
    m_pending->name = std::string(name);
    m_pending->op = op;
    m_pending->background = true;
    return op;
}

void SceneManager::applyPending() {
    if (!m_pending) return;
    Pending& p = *m_pending;
    auto fail = [&] {
        if (p.op) p.op->m_done = p.op->m_failed = true;
        Log::error("SceneManager: scene \"" + p.name + "\" did not load; \"" + m_current->name() + "\" stays open");
        m_pending.reset();
    };
    std::vector<const Scene*> lookup{m_persistent.get()};
    if (!p.background) {
        std::string text;
        if (!readLayout(p.name, text, p.source, p.owner)) return fail();
        auto layout = m_loader.parse(text, p.source);
        if (!layout) return fail();
        auto built = m_loader.build(std::move(*layout), p.source, lookup, p.owner);
        if (!built) return fail();
        auto pending = std::move(m_pending);
        swapIn(pending->name, std::move(*built));
        return;
    }
    switch (p.stage) {
        case Pending::Stage::Requested: {
            std::string text;
            if (!readLayout(p.name, text, p.source, p.owner)) return fail();
            p.expanding = std::async(std::launch::async,
                                     [this, text = std::move(text), source = p.source, lookup, owner = p.owner] {
                                         Pending::Expanded out;
                                         auto layout = LayoutLoader::parseText(text, source, out.parseError);
                                         if (layout)
                                             out.build = m_loader.expand(std::move(*layout), source, lookup, owner);
                                         return out;
                                     });
            p.stage = Pending::Stage::Read;
            p.op->m_progress = 0.3f;
            return;
        }
        case Pending::Stage::Read: {
            if (m_realTime && p.expanding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            Pending::Expanded expanded = p.expanding.get();
            if (!expanded.build) {
                Log::error(expanded.parseError);
                return fail();
            }
            p.build = std::move(expanded.build);
            p.stage = Pending::Stage::Parsed;
            p.op->m_progress = 0.6f;
            return;
        }
        case Pending::Stage::Parsed: {
            if (!m_loader.construct(*p.build, kBuildBudget)) {
                p.op->m_progress = 0.6f + 0.39f * LayoutLoader::builtFraction(*p.build);
                return;
            }
            auto built = m_loader.finish(*p.build);
            discard(std::move(p.build));
            if (!built) return fail();
            if (m_realTime && m_readyToShow) {
                p.roots = std::move(*built);
                p.builtAt = std::chrono::steady_clock::now();
                p.stage = Pending::Stage::Built;
                return applyPending();
            }
            auto pending = std::move(m_pending);
            swapIn(pending->name, std::move(*built));
            pending->op->m_progress = 1;
            pending->op->m_done = true;
            return;
        }
        case Pending::Stage::Built: {
            // Shown unready after the longest wait (a page that decodes slowly), it is a screen opened at once:
            // its first frame waits for what it draws, as always.
            const bool ready = m_readyToShow(p.roots);
            if (!ready && std::chrono::steady_clock::now() - p.builtAt < kLongestWaitToShow) return;
            auto pending = std::move(m_pending);
            swapIn(pending->name, std::move(pending->roots));
            m_currentWasReadied = ready;
            pending->op->m_progress = 1;
            pending->op->m_done = true;
            return;
        }
    }
}

void SceneManager::discard(LayoutLoader::BuildPtr build) {
    // Thousands of expanded JSON values go with it: freed on a worker, so the swap's frame does not pay for them.
    // (A previous one still being freed is waited for first.)
    m_discarding = std::async(std::launch::async, [b = std::move(build)]() mutable { b.reset(); });
}

void SceneManager::swapIn(std::string name, LayoutLoader::Roots roots) {
    m_currentWasReadied = false;
    m_current->unload();
    m_current = std::make_unique<Scene>(std::move(name));
    for (auto& root : roots) m_current->adoptRoot(std::move(root));
    Log::info("SceneManager: opened \"" + m_current->name() + "\"");
}

void SceneManager::markPersistent(Element& element) {
    if (element.scene() == m_persistent.get()) return;
    if (element.parent()) element.setParent(nullptr, true);
    Scene* from = element.scene();
    if (!from) {
        Log::error("SceneManager: " + element.path() + " is not in a scene and cannot be made persistent");
        return;
    }
    m_persistent->takeRoot(from->releaseRoot(element));
}

Element* SceneManager::find(std::string_view path) const {
    if (Element* e = m_current->find(path)) return e;
    return m_persistent->find(path);
}

void SceneManager::collectRoots(std::vector<Element*>& out) const {
    for (const auto& r : m_current->roots()) out.push_back(r.get());
    for (const auto& r : m_persistent->roots()) out.push_back(r.get());
}

void SceneManager::forEachElement(const std::function<void(Element&)>& fn) const {
    auto walk = [&fn](auto& self, Element& e) -> void {
        fn(e);
        for (std::size_t i = 0; i < e.childCount(); ++i) self(self, *e.child(i));
    };
    std::vector<Element*> roots;
    collectRoots(roots);
    for (Element* root : roots) walk(walk, *root);
}

Component* SceneManager::firstComponent(std::string_view typeName) const {
    Component* found = nullptr;
    forEachElement([&](Element& e) {
        if (!found) found = e.getComponent(typeName);
    });
    return found;
}

void SceneManager::unloadAll() {
    m_pending.reset();
    if (m_discarding.valid()) m_discarding.wait();
    m_current->unload();
    m_persistent->unload();
}

}  // namespace glamora
