/*
 * Turns a finished bundle read into scenes that can be opened by name. The owner calls poll()
 * until it returns true, then asks isLoaded(), since a failed read also counts as done.
 */
#include "content/ContentBundle.h"

#include "platform/scene.h"
#include "platform/system.h"

// m_file is declared before m_loader and so is initialised first; swapping them would hand the
// loader an unset path.
ContentBundle::ContentBundle(std::filesystem::path file)
    : m_file(std::move(file)), m_loader(std::make_unique<glamora::AssetBundleLoader>(m_file)) {}

bool ContentBundle::poll() {
    if (m_done) return true;
    if (!m_loader->poll()) return false;
    m_done = true;
    m_error = m_loader->error();
    m_bundle = m_loader->takeBundle();
    m_loader.reset();
    if (!m_bundle) return true;
    auto& scenes = glamora::Engine::get().scenes();
    for (const std::string& path : m_bundle->scenePaths()) {
        auto bytes = m_bundle->read(path);
        if (!bytes) continue;  // logged by the bundle
        std::string name = std::filesystem::path(path).stem().string();
        scenes.registerScene(name, std::string(bytes->begin(), bytes->end()), m_file.string() + ":" + path);
        m_sceneNames.push_back(std::move(name));
    }
    return true;
}

std::vector<std::string> ContentBundle::scenePaths() const {
    return m_bundle ? m_bundle->scenePaths() : std::vector<std::string>{};
}

void ContentBundle::unload() {
    // The destructor also comes here, possibly after the engine is gone.
    if (glamora::Engine::exists())
        for (const std::string& name : m_sceneNames) glamora::Engine::get().scenes().unregisterScene(name);
    m_sceneNames.clear();
    if (m_bundle) m_bundle->unload();
    m_bundle.reset();
}
