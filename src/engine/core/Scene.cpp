/*
 * Owns a scene's root elements: createRoot and adoptRoot link a tree through takeRoot before
 * refreshing its activity, while releaseRoot gives one up without destroying it.
 */
#include "engine/core/Scene.h"

#include "engine/core/Element.h"

namespace glamora {

Scene::Scene(std::string name) : m_name(std::move(name)) {}

Scene::~Scene() {
    unload();
}

Element& Scene::createRoot(std::string name) {
    return adoptRoot(std::make_unique<Element>(std::move(name)));
}

Element& Scene::adoptRoot(std::unique_ptr<Element> root) {
    Element& r = *root;
    takeRoot(std::move(root));
    r.refreshActivity();
    return r;
}

void Scene::takeRoot(std::unique_ptr<Element> root) {
    root->m_parent = nullptr;
    root->m_scene = this;
    m_roots.push_back(std::move(root));
}

std::unique_ptr<Element> Scene::releaseRoot(Element& root) {
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (it->get() == &root) {
            // Moved out before the erase, which would otherwise destroy the element along with its
            // slot.
            auto owned = std::move(*it);
            m_roots.erase(it);
            owned->m_scene = nullptr;
            return owned;
        }
    }
    return nullptr;
}

Element* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& root : m_roots) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // Roots may share a name: for "A/B", a first A that has no B does not end the search.
        if (Element* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The loop ends only because destroyNow takes the root out of m_roots.
void Scene::unload() {
    while (!m_roots.empty()) Element::destroyNow(*m_roots.back());
}

}  // namespace glamora
