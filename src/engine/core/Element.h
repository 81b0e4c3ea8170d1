#pragma once
// A node of the scene tree: a name, an active flag, a rect transform, ordered children (sibling index = drawing
// order, higher on top) and components. An element is "live" while its root belongs to a scene; behaviours wake
// (awake, onEnable) when their element is first live and active. Destroying is deferred to the frame's
// deferred-work point, so code walking the tree never sees an element vanish under it.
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

// The reference canvas: world space of every scene (bottom-left origin, y up).
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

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
    // destroy() was asked for this element or an ancestor (it goes at the next deferred-work point).
    bool isDestroyed() const;
    // Its root belongs to a scene.
    bool isLive() const { return scene() != nullptr; }

    // ---- tree ----
    Element* parent() const { return m_parent; }
    Scene* scene() const;
    Element& root();
    std::size_t childCount() const { return m_children.size(); }
    Element* child(std::size_t index) const;
    const std::vector<std::unique_ptr<Element>>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // A direct child by name, or a path of names separated by '/' ("." stays, ".." goes up); nullptr when missing.
    Element* find(std::string_view path) const;
    // Full path from the scene root, e.g. "Canvas/Panel/Button" (for messages and scenario targets).
    std::string path() const;
    Element& createChild(std::string name);
    // Puts a detached tree (one that no parent or scene owns) under this element, at the end of its children.
    Element& addChild(std::unique_ptr<Element> child);
    // Moves this element under another parent (end of its children), or to the roots of its scene when parent is
    // nullptr. worldPositionStays keeps the world position, rotation and scale.
    void setParent(Element* parent, bool worldPositionStays = true);
    bool isChildOf(const Element& ancestor) const;
    // Destroys this element and everything below it at the frame's deferred-work point (onDestroy runs then).
    void destroy();

    // ---- rect transform (local to the parent's rect; roots to the 1080 x 1920 canvas) ----
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec3 localScale() const { return m_localScale; }
    float rotation() const { return m_rotation; }  // degrees counter-clockwise about the axis facing the viewer
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setLocalScale(Vec3 v);
    void setRotation(float degrees);
    // Sets the size along both axes whatever the anchors (sizeDelta adjusted).
    void setSize(Vec2 size);

    // The element's rect size after anchors are applied.
    Vec2 size() const;
    // The rect in local space, relative to the pivot (x, y = bottom-left corner).
    RectF localRect() const;
    // The pivot's position in the parent's local space (relative to the parent's pivot).
    Vec2 positionInParent() const;
    // parent-local = localMatrix * local.
    Affine localMatrix() const;
    Affine localToWorldMatrix() const;
    Vec2 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec2 world) const;
    // The pivot's world position.
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 world);
    float worldRotation() const;
    Vec2 worldScale() const;
    // The rect's four world corners: bottom-left, top-left, top-right, bottom-right.
    void worldCorners(Vec2 out[4]) const;
    Vec2 worldCenter() const;

    // ---- reach ----
    // What the walks keep of this subtree: a rect in the element's local space holding everything the element and
    // all active below it may draw or take presses on, or unbounded when something below draws anywhere (a
    // particle effect); layers: some element below starts a layer of its own (a sort-order canvas). known is
    // cleared whenever a transform, size, child or component below changes.
    struct Reach {
        RectF rect;
        bool unbounded = false;
        bool layers = false;
        bool known = false;
    };
    Reach& reach() const { return m_reach; }
    // What this element draws or takes presses on changed: its reach and every ancestor's go stale.
    void reachChanged();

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
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // The element's own operations for layouts ("Element.SetActive(bool)", "Element.Destroy", ...).
    static void describe(Reflection& r);
    static constexpr const char* kTypeName = "Element";

private:
    friend class Scene;
    friend class Engine;
    Component& attach(std::unique_ptr<Component> component);
    // Brings every behaviour below up to date with its element's activity and liveness.
    void refreshActivity();
    std::unique_ptr<Element> takeFromOwner();
    std::vector<std::unique_ptr<Element>>* siblings() const;
    // Hooks of the behaviours below (onDisable, onDestroy), then the tree goes (life tokens expire).
    static void destroyNow(Element& element);
    void runDestroyHooks();
    // The size changed: the reach of this element, of its ancestors and of the children sized by it go stale.
    void resized();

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
    mutable Reach m_reach;
};

}  // namespace glamora
