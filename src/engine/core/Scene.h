#pragma once
// One open scene: its root elements, laid out on the 1080 x 1920 reference canvas. Roots adopted here become live:
// their behaviours wake. Unloading destroys every root at once, with its behaviours' onDisable and onDestroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glamora {

class Element;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<Element>>& roots() const { return m_roots; }
    Element& createRoot(std::string name);
    // Takes a detached tree as a new root (last in drawing order) and wakes its behaviours.
    Element& adoptRoot(std::unique_ptr<Element> root);
    // "Root/Child/Grandchild" from a root of this scene; a leading '/' is allowed. nullptr when missing.
    Element* find(std::string_view path) const;
    void unload();

private:
    friend class Element;
    friend class SceneManager;
    // Hands a root over to another scene without waking or stopping anything.
    std::unique_ptr<Element> releaseRoot(Element& root);
    void takeRoot(std::unique_ptr<Element> root);

    std::string m_name;
    std::vector<std::unique_ptr<Element>> m_roots;
};

}  // namespace glamora
