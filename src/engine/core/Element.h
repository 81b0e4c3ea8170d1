#pragma once
// A node of the scene tree: a name, an active flag, a rect transform, ordered children (sibling index = drawing
// order, higher on top) and components. Structural changes asked for while the engine walks the tree (destroy,
// reparent to another scene) are applied at the frame's deferred-work point.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace glamora {

class Scene;

class Element final : public Object {
public:
    explicit Element(std::string name);
    ~Element() override;

    // ---- identity and activity ----
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // Runs onEnable/onDisable of the behaviours whose effective activity changes; deactivating stops the
    // timed sequences of every behaviour below.
    void setActive(bool active);
    bool isDestroyed() const { return m_destroyRequested; }

    // ---- tree ----
    Element* parent() const { return m_parent; }
    Scene* scene() const;
    std::size_t childCount() const { return m_children.size(); }
    Element* child(std::size_t index) const;
    const std::vector<std::unique_ptr<Element>>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // A direct child by name, or a path of names separated by '/'; nullptr when missing.
    Element* find(std::string_view path) const;
    // Full path from the scene root, e.g. "Canvas/Panel/Button" (for messages).
    std::string path() const;
    Element& createChild(std::string name);
    // Moves this element under another parent (end of its children). worldPositionStays keeps the world position.
    void setParent(Element* parent, bool worldPositionStays = true);
    // Destroys this element and everything below it at the frame's deferred-work point (onDestroy runs then).
    void destroy();

    // ---- rect transform (local to the parent's rect; see Math.h for world space) ----
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec3 localScale() const { return m_localScale; }
    float rotation() const { return m_rotation; }  // degrees about the axis facing the viewer
    void setAnchorMin(Vec2 v) { m_anchorMin = v; }
    void setAnchorMax(Vec2 v) { m_anchorMax = v; }
    void setPivot(Vec2 v) { m_pivot = v; }
    void setAnchoredPosition(Vec2 v) { m_anchoredPosition = v; }
    void setSizeDelta(Vec2 v) { m_sizeDelta = v; }
    void setLocalScale(Vec3 v) { m_localScale = v; }
    void setRotation(float degrees) { m_rotation = degrees; }

    // The element's rect size after anchors are applied.
    Vec2 size() const;
    // The rect in local space, relative to the pivot (x, y = bottom-left corner).
    RectF localRect() const;
    Affine localToWorldMatrix() const;
    Vec2 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec2 world) const;
    // The pivot's world position.
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 world);
    // The rect's four world corners: bottom-left, top-left, top-right, bottom-right.
    void worldCorners(Vec2 out[4]) const;

    // ---- components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (const auto& child : m_children)
            if (auto* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Engine;
    Component& attach(std::unique_ptr<Component> component);

    std::string m_name;
    bool m_activeSelf = true;
    bool m_destroyRequested = false;
    Element* m_parent = nullptr;
    Scene* m_scene = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<Element>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition;
    Vec2 m_sizeDelta{100, 100};
    Vec3 m_localScale{1, 1, 1};
    float m_rotation = 0;
};

}  // namespace glamora
