/*
 * Keeps a tree of elements, each owned by its parent's child list or a scene's root list, and
 * drives the life of the behaviours attached to them. Changes of activity, parent or components
 * lead to refreshActivity, where behaviours compare their state with the last one reported.
 * Positions and sizes are computed on request by walking up the parents, while the setters mark a
 * cached reach as stale. Destruction runs the hooks of a whole subtree before its memory is
 * released.
 */
#include "engine/core/Element.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Behaviour.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace glamora {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

Element::Element(std::string name) : m_name(std::move(name)) {}

Element::~Element() = default;

// ---- identity and activity ----

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e; e = e->m_parent)
        if (!e->m_activeSelf) return false;
    return true;
}

void Element::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (m_parent) m_parent->reachChanged();
    // The subtree is walked even when an ancestor is inactive. Nothing is reported then, because
    // each behaviour finds its effective activity unchanged.
    refreshActivity();
}

// destroy() marks just the element it is called on, so a descendant learns of it by looking up the
// chain.
bool Element::isDestroyed() const {
    for (const Element* e = this; e; e = e->m_parent)
        if (e->m_destroyRequested) return true;
    return false;
}

void Element::refreshActivity() {
    // Indices, not iterators: hooks may add components and children while this runs.
    for (std::size_t i = 0; i < m_components.size(); ++i)
        if (Behaviour* b = m_components[i]->m_behaviour) b->refreshActivity();
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->refreshActivity();
}

// ---- tree ----

Scene* Element::scene() const {
    const Element* e = this;
    while (e->m_parent) e = e->m_parent;
    // Only the topmost element's scene pointer is read, which is why addChild and setParent clear
    // it on an element that gets a parent.
    return e->m_scene;
}

Element& Element::root() {
    Element* e = this;
    while (e->m_parent) e = e->m_parent;
    return *e;
}

Element* Element::child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

std::vector<std::unique_ptr<Element>>* Element::siblings() const {
    if (m_parent) return &m_parent->m_children;
    if (m_scene) return &m_scene->m_roots;
    return nullptr;
}

int Element::siblingIndex() const {
    auto* list = siblings();
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Element::setSiblingIndex(int index) {
    auto* list = siblings();
    if (!list || list->empty()) return;
    int from = siblingIndex();
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    // Moved out before the erase, which would otherwise delete the element. The target index needs
    // no correction for the gap: in A B C D, moving B to 3 leaves A C D, and inserting at 3 gives
    // A C D B.
    auto owned = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
}

void Element::setAsLastSibling() {
    if (auto* list = siblings()) setSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Walks one path part at a time from this element. Empty parts and "." are skipped, so "a//b"
// equals "a/b" and an empty path returns this element. Among children of the same name the first
// wins, and ".." above the topmost element gives null.
Element* Element::find(std::string_view path) const {
    const Element* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->m_parent;
            if (!at) return nullptr;
            continue;
        }
        const Element* next = nullptr;
        for (const auto& c : at->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Element*>(at);
}

std::string Element::path() const {
    std::string p = m_name;
    for (const Element* e = m_parent; e; e = e->m_parent) p = e->m_name + "/" + p;
    return p;
}

Element& Element::createChild(std::string name) {
    auto child = std::make_unique<Element>(std::move(name));
    child->m_parent = this;
    m_children.push_back(std::move(child));
    reachChanged();
    return *m_children.back();
}

Element& Element::addChild(std::unique_ptr<Element> child) {
    Element& c = *child;
    c.m_parent = this;
    c.m_scene = nullptr;
    m_children.push_back(std::move(child));
    reachChanged();
    // Comes after the child is linked, since activity is judged through the parents. In a live
    // tree this can run awake() before addChild returns.
    c.refreshActivity();
    return c;
}

bool Element::isChildOf(const Element& ancestor) const {
    for (const Element* e = m_parent; e; e = e->m_parent)
        if (e == &ancestor) return true;
    return false;
}

// Hands ownership to the caller but leaves m_parent and m_scene as they were, so whoever puts the
// element elsewhere has to set them. Null for a detached root, which is in no list.
std::unique_ptr<Element> Element::takeFromOwner() {
    auto* list = siblings();
    if (!list) return nullptr;
    if (m_parent) m_parent->reachChanged();
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == this) {
            auto owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Element::setParent(Element* parent, bool worldPositionStays) {
    // Nothing to do when the parent is the same, or when a scene's root is asked to become a root.
    if (parent == m_parent && (parent || m_scene)) return;
    if (parent == this || (parent && parent->isChildOf(*this))) {
        Log::error("Element " + path() + ": cannot move under itself or its own child");
        return;
    }
    Scene* scene = this->scene();
    if (!parent && !scene) {
        Log::error("Element " + path() + ": a detached element has no scene to become a root of");
        return;
    }
    if (!m_parent && !m_scene) {
        Log::error("Element " + path() + ": a detached root is moved with addChild or Scene::adoptRoot");
        return;
    }
    // Read while the old parents are still linked, because all three are derived from that chain.
    Vec2 worldPos = worldPosition();
    float worldRot = worldRotation();
    Vec2 worldScl = worldScale();

    auto self = takeFromOwner();
    if (parent) {
        m_scene = nullptr;
        m_parent = parent;
        parent->m_children.push_back(std::move(self));
        parent->reachChanged();
    } else {
        scene->takeRoot(std::move(self));
    }
    if (worldPositionStays) {
        float parentRot = m_parent ? m_parent->worldRotation() : 0.0f;
        Vec2 parentScl = m_parent ? m_parent->worldScale() : Vec2{1, 1};
        // Dividing by the parent's scale undoes it: a world scale of 2 under a parent scaled 4
        // needs a local 0.5. Where the parent's scale is 0 no value would do, so the local one is
        // kept.
        Vec3 scale = m_localScale;
        if (parentScl.x != 0) scale.x = worldScl.x / parentScl.x;
        if (parentScl.y != 0) scale.y = worldScl.y / parentScl.y;
        setRotation(worldRot - parentRot);
        setLocalScale(scale);
        setWorldPosition(worldPos);
    }
    refreshActivity();
}

// With an engine the removal is deferred, so the element can still be used for now. Without one it
// is deleted before this returns if a parent or scene owns it. Repeated calls do nothing.
void Element::destroy() {
    if (m_destroyRequested) return;
    m_destroyRequested = true;
    if (Engine::exists())
        Engine::get().deferDestroy(*this);
    else
        destroyNow(*this);
}

void Element::runDestroyHooks() {
    m_destroyRequested = true;
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Behaviour* b = m_components[i]->m_behaviour;
        if (!b || b->m_destroyed) continue;
        b->stopAllSequences();
        if (b->m_wasActive) {
            // Cleared before the hook, so a refresh from inside onDisable() does not report it a
            // second time.
            b->m_wasActive = false;
            b->onDisable();
        }
        // Set before onDestroy(), so that hook can no longer start sequences or trigger activity
        // hooks.
        b->m_destroyed = true;
        if (b->m_awoken) b->onDestroy();
        // Catches sequences started by onDisable(), which ran before the behaviour was marked
        // destroyed.
        b->stopAllSequences();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->runDestroyHooks();
}

// The hooks run while the element is still in the tree, so they can reach its parent and scene.
// The reference is dead afterwards, except for a detached root, whose holder still owns it.
void Element::destroyNow(Element& element) {
    element.runDestroyHooks();
    auto owned = element.takeFromOwner();
    owned.reset();
}

// ---- rect transform ----

void Element::setAnchorMin(Vec2 v) {
    if (v == m_anchorMin) return;
    m_anchorMin = v;
    resized();
}

void Element::setAnchorMax(Vec2 v) {
    if (v == m_anchorMax) return;
    m_anchorMax = v;
    resized();
}

void Element::setPivot(Vec2 v) {
    if (v == m_pivot) return;
    m_pivot = v;
    reachChanged();  // the rect moves about the pivot, and the children with it
}

void Element::setAnchoredPosition(Vec2 v) {
    if (v == m_anchoredPosition) return;
    m_anchoredPosition = v;
    // A move leaves the element's own reach known and marks the parent's stale, as rotation and
    // scale do below.
    if (m_parent) m_parent->reachChanged();
}

void Element::setSizeDelta(Vec2 v) {
    if (v == m_sizeDelta) return;
    m_sizeDelta = v;
    resized();
}

void Element::setLocalScale(Vec3 v) {
    if (v.x == m_localScale.x && v.y == m_localScale.y && v.z == m_localScale.z) return;
    m_localScale = v;
    if (m_parent) m_parent->reachChanged();
}

void Element::setRotation(float degrees) {
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    if (m_parent) m_parent->reachChanged();
}

void Element::setSize(Vec2 size) {
    Vec2 now = this->size();
    // Adds the difference, because the delta is not the size when the anchors are apart. With a
    // size of 210 and a delta of 10, asking for 250 sets the delta to 50.
    setSizeDelta(m_sizeDelta + (size - now));
}

void Element::reachChanged() {
    // A known reach has every ancestor's that depends on it known too, so the walk stops at the first stale one.
    for (Element* e = this; e && e->m_reach.known; e = e->m_parent) e->m_reach.known = false;
}

// Goes on only into children whose anchors are apart on some axis. The others have a size equal to
// their own delta, which the parent's size does not affect.
void Element::resized() {
    reachChanged();
    for (const auto& child : m_children)
        if (child->m_anchorMin.x != child->m_anchorMax.x || child->m_anchorMin.y != child->m_anchorMax.y)
            child->resized();
}

// The share of the parent between the anchors, plus the delta. In a parent 400 wide, anchors at
// 0.25 and 0.75 with a delta of 10 give 210. An element without a parent measures against the
// canvas.
Vec2 Element::size() const {
    Vec2 parentSize = m_parent ? m_parent->size() : Vec2{kCanvasWidth, kCanvasHeight};
    return {parentSize.x * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
            parentSize.y * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
}

// The origin of local space is the pivot, so a width of 100 with a pivot of 0.5 spans -50 to 50.
RectF Element::localRect() const {
    Vec2 s = size();
    return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

Vec2 Element::positionInParent() const {
    RectF pr = m_parent ? m_parent->localRect() : RectF{0, 0, kCanvasWidth, kCanvasHeight};
    // The reference point lies between the anchors at the fraction given by this element's pivot.
    // In a parent 200 wide with a pivot of 0.5, whose rect starts at -100, anchors 0 and 1 and a
    // pivot of 0.5 give -100 + 200 * 0.5 = 0.
    Vec2 anchorRef{pr.x + pr.w * (m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x),
                   pr.y + pr.h * (m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y)};
    return anchorRef + m_anchoredPosition;
}

Affine Element::localMatrix() const {
    Vec2 p = positionInParent();
    float r = m_rotation * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then moves. At 90 degrees and a scale of 2, the local point (1,
    // 0) lands 2 along y from the pivot.
    return {cs * m_localScale.x, sn * m_localScale.x, -sn * m_localScale.y, cs * m_localScale.y, p.x, p.y};
}

Affine Element::localToWorldMatrix() const {
    Affine m = localMatrix();
    // Each parent is multiplied on the left, so the innermost transform applies first. Nothing is
    // cached: every call walks to the top.
    for (const Element* e = m_parent; e; e = e->m_parent) m = e->localMatrix() * m;
    return m;
}

Vec2 Element::localToWorld(Vec2 local) const {
    return localToWorldMatrix().apply(local);
}

Vec2 Element::worldToLocal(Vec2 world) const {
    return localToWorldMatrix().inverse().apply(world);
}

Vec2 Element::worldPosition() const {
    return localToWorld({0, 0});
}

void Element::setWorldPosition(Vec2 world) {
    Vec2 inParent = m_parent ? m_parent->worldToLocal(world) : world;
    // Shifts by the distance still missing, which leaves the anchors alone. An element at 30 that
    // should be at 50 has its anchored position raised by 20.
    setAnchoredPosition(m_anchoredPosition + (inParent - positionInParent()));
}

float Element::worldRotation() const {
    Affine m = localToWorldMatrix();
    // The angle of the transformed x axis, between -180 and 180 degrees, so a rotation set to 270
    // reads as -90.
    return std::atan2(m.b, m.a) / kDegToRad;
}

Vec2 Element::worldScale() const {
    Affine m = localToWorldMatrix();
    // Lengths of the transformed axes, so a mirrored element also gives positive values.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

void Element::worldCorners(Vec2 out[4]) const {
    RectF r = localRect();
    Affine m = localToWorldMatrix();
    // The corners go round the rect from its x, y origin, first along the height.
    out[0] = m.apply({r.x, r.y});
    out[1] = m.apply({r.x, r.y + r.h});
    out[2] = m.apply({r.x + r.w, r.y + r.h});
    out[3] = m.apply({r.x + r.w, r.y});
}

Vec2 Element::worldCenter() const {
    // The middle of the rect, which differs from worldPosition() unless the pivot is 0.5 on both
    // axes.
    RectF r = localRect();
    return localToWorld({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

// ---- components ----

Component& Element::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_element = this;
    // Has to be set before the refresh below, and refreshActivity() on the element relies on it to
    // find behaviours.
    c.m_behaviour = dynamic_cast<Behaviour*>(&c);
    m_components.push_back(std::move(component));
    reachChanged();
    c.onAttached();
    // Comes last, so awake() finds the component listed and set up.
    if (c.m_behaviour) c.m_behaviour->refreshActivity();
    return c;
}

// Compares the exact type name, so a base type's name does not find a derived component. The first
// one attached wins.
Component* Element::getComponent(std::string_view typeName) const {
    for (const auto& c : m_components)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

void Element::describe(Reflection& r) {
    r.operation("SetActive", &Element::setActive);
    r.operation("Destroy", &Element::destroy);
    r.operation("SetAsLastSibling", &Element::setAsLastSibling);
    r.openToContent({"SetActive", "Destroy", "SetAsLastSibling"});
}

}  // namespace glamora
