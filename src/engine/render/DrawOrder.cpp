/*
 * Builds the drawing list in two passes over the element trees. The first collects the roots of
 * the layers, which are then sorted; the second walks each layer depth first and derives every
 * element's state from its parent's. A layer lifted out of its tree still inherits from its
 * ancestors, so their state is rebuilt before its walk begins. The reach kept on each element lets
 * the first pass skip subtrees without layers and the second skip those that cannot show.
 */
#include "engine/render/DrawOrder.h"

#include <algorithm>

#include "engine/core/Element.h"
#include "engine/ui/CachedPicture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace glamora {

namespace {

// The first enabled Canvas that overrides sorting wins; null means the element stays in the layer
// around it.
const Canvas* sortingCanvas(const Element& e) {
    for (const auto& c : e.components())
        if (isComponentType<Canvas>(c->typeName()) && c->enabled()) {
            auto* canvas = static_cast<const Canvas*>(c.get());
            if (canvas->overrideSorting()) return canvas;
        }
    return nullptr;
}

// All four corners are mapped, because under a rotation any of them may become the leftmost or the
// topmost.
RectF boundsOf(const Affine& m, const RectF& r) {
    const Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h}),
                             m.apply({r.x + r.w, r.y})};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectF unite(const RectF& a, const RectF& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether anything the subtree at this world transform draws (or takes presses on) may show inside the canvas and the
// viewports above it. The reach is grown a little: the walk builds each element's transform down the tree, which may
// round otherwise than the reach's own product.
bool mayShow(const Element& element, const Affine& world, const DrawOrder::Entry& above) {
    const Element::Reach& reach = reachOf(element);
    if (reach.unbounded) return true;
    RectF seen{0, 0, kCanvasWidth, kCanvasHeight};
    if (above.clipped) seen = intersect(seen, above.clip);
    const RectF r = boundsOf(world, reach.rect);
    constexpr float kSlack = 1;
    // With the slack, a reach that ends at x = -0.5 still counts as showing on a canvas starting
    // at 0, while one that ends at -1 does not.
    return r.x + r.w + kSlack > seen.x && r.x - kSlack < seen.x + seen.w && r.y + r.h + kSlack > seen.y &&
           r.y - kSlack < seen.y + seen.h;
}

}  // namespace

// A box of 100 by 20 with size 10 and outline 2 grows by 112 on the left and right and by 32 above
// and below, to 324 by 84.
RectF textReach(const RectF& box, float size, float outline) {
    const float mx = box.w + size + outline, my = box.h + size + outline;
    return {box.x - mx, box.y - my, box.w + 2 * mx, box.h + 2 * my};
}

// Works bottom up and stores the result on the element, so later calls return at once while known
// stays set. Inactive children are left out, so a kept reach holds only as long as the same
// children are active.
const Element::Reach& reachOf(const Element& e) {
    Element::Reach& reach = e.reach();
    if (reach.known) return reach;
    const RectF own = e.localRect();
    RectF rect = own;
    bool unbounded = false;
    for (const auto& c : e.components()) {
        const char* type = c->typeName();
        if (isComponentType<Image>(type)) {
            rect = unite(rect, static_cast<const Image*>(c.get())->hitRect(own));
        } else if (isComponentType<Text>(type)) {
            auto* text = static_cast<const Text*>(c.get());
            rect = unite(rect, textReach(own, text->fontSize(), text->outlineWidth()));
        } else if (isComponentType<ParticleEffect>(type)) {
            unbounded = true;  // particles fly anywhere from their element
        }
    }
    bool layers = false;
    for (const auto& child : e.children()) {
        if (!child->activeSelf()) continue;
        const Element::Reach& below = reachOf(*child);
        unbounded = unbounded || below.unbounded;
        // A child's own sorting canvas is recorded here, in its parent: layers speaks of what lies
        // below an element, not of the element itself.
        layers = layers || below.layers || sortingCanvas(*child);
        // The child's reach is in the child's space and has to be mapped into this one. Once
        // unbounded is set the rect no longer matters, as mayShow returns before reading it, but
        // the loop goes on for the sake of layers.
        if (!unbounded) rect = unite(rect, boundsOf(child->localMatrix(), below.rect));
    }
    reach = {rect, unbounded, layers, true};
    return reach;
}

RectF worldBounds(const Element& element) {
    return boundsOf(element.localToWorldMatrix(), element.localRect());
}

// Rects that lie apart give a size of zero, never a negative one: spans 0 to 10 and 20 to 30 give
// x = 20 with width 0.
RectF intersect(const RectF& a, const RectF& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// All four edges count as inside, so even a rect of zero size contains its own corner.
bool contains(const RectF& rect, Vec2 p) {
    return p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h;
}

void DrawOrder::build(std::span<Element* const> roots, bool cullOutside) {
    m_cullOutside = cullOutside;
    m_layers.clear();
    m_entries.clear();
    for (Element* root : roots) {
        if (!root || !root->activeSelf()) continue;
        const Canvas* canvas = nullptr;
        // A root's Canvas sets the order of its layer even without overriding the sorting; with
        // several enabled, the last one counts.
        for (const auto& c : root->components())
            if (isComponentType<Canvas>(c->typeName()) && c->enabled()) canvas = static_cast<const Canvas*>(c.get());
        collectLayers(*root, canvas ? canvas->sortOrder() : 0, true);
    }
    // Stable insertion sort: there are only a handful of layers, and it needs no buffer.
    for (std::size_t i = 1; i < m_layers.size(); ++i)
        for (std::size_t j = i; j > 0 && m_layers[j - 1].sortOrder > m_layers[j].sortOrder; --j)
            std::swap(m_layers[j - 1], m_layers[j]);
    // Entries are appended layer by layer, so the layers must be in their final order by now.
    for (const Layer& layer : m_layers) {
        bool clipsItself = false;
        const Entry above = stateAbove(*layer.root, clipsItself);
        emit(*layer.root, above, true, clipsItself);
    }
}

void DrawOrder::collectLayers(Element& e, int sortOrder, bool isLayerRoot) {
    if (!e.activeSelf()) return;
    if (isLayerRoot) {
        m_layers.push_back({&e, sortOrder});
    } else if (const Canvas* canvas = sortingCanvas(e)) {
        // The nested call adds the lifted element as a root and searches below it; returning here
        // keeps that subtree from being searched twice.
        collectLayers(e, canvas->sortOrder(), true);
        return;
    }
    // The reach does not cover e's own canvas, so this shortcut may only come after the test
    // above.
    if (!reachOf(e).layers) return;  // no layer starts below
    for (const auto& child : e.children()) collectLayers(*child, sortOrder, false);
}

bool DrawOrder::enter(Element& e, const Entry& above, bool isLayerRoot, bool clipsItself, Entry& out,
                      const Element*& clipChild) {
    out = above;
    out.element = &e;
    clipChild = nullptr;
    for (const auto& c : e.components()) {
        const char* type = c->typeName();
        if (isComponentType<Canvas>(type)) {
            // out is only partly filled at this point, so a caller must drop it when the result is
            // false.
            if (!isLayerRoot && c->enabled() && static_cast<const Canvas*>(c.get())->overrideSorting()) return false;
        } else if (isComponentType<CanvasGroup>(type)) {
            if (!c->enabled()) continue;
            auto* group = static_cast<const CanvasGroup*>(c.get());
            // Opacity multiplies down the tree: a group at 0.5 inside another at 0.5 draws at
            // 0.25.
            out.alpha *= group->alpha();
            out.interactable = out.interactable && group->interactable();
            out.blocksRaycasts = out.blocksRaycasts && group->blocksRaycasts();
        } else if (isComponentType<ScrollView>(type)) {
            if (!c->enabled()) continue;
            // A scroll view clips to its viewport: its own element when it names none, or a child of it.
            const Element* clip = static_cast<const ScrollView*>(c.get())->clipElement();
            // The clip cannot be applied yet, as the world transform is worked out after the loop.
            // A viewport that is a child is handed back to the caller, which passes clipsItself
            // when it enters that child.
            if (clip == &e)
                clipsItself = true;
            else
                clipChild = clip;
        }
    }
    out.world = above.world * e.localMatrix();
    out.rect = e.localRect();
    // The clip goes into the element's own entry and, through it, to everything below. Nested
    // viewports intersect, so an inner one can only narrow the outer.
    if (clipsItself) {
        RectF bounds = boundsOf(out.world, out.rect);
        out.clip = out.clipped ? intersect(out.clip, bounds) : bounds;
        out.clipped = true;
    }
    return true;
}

// Gathers the ancestors from the bottom up, then enters them from the top down, as each state
// needs the one above it. Passing isLayerRoot as true keeps an ancestor's sorting canvas from
// stopping the walk, so the result of enter can be ignored.
DrawOrder::Entry DrawOrder::stateAbove(Element& layerRoot, bool& clipsItself) {
    m_chain.clear();
    for (Element* e = layerRoot.parent(); e; e = e->parent()) m_chain.push_back(e);
    Entry state{nullptr, {}, {}, 1.0f, true, true, false, {}};
    bool clips = false;
    for (auto it = m_chain.rbegin(); it != m_chain.rend(); ++it) {
        const Element* clipChild = nullptr;
        Entry next;
        enter(**it, state, true, clips, next, clipChild);
        state = next;
        Element* below = it + 1 != m_chain.rend() ? *(it + 1) : &layerRoot;
        // Carries the viewport to the next step down; after the last ancestor it tells whether the
        // layer's root is itself the viewport.
        clips = clipChild == below;
    }
    clipsItself = clips;
    return state;
}

void DrawOrder::emit(Element& e, const Entry& above, bool isLayerRoot, bool clipsItself) {
    if (!e.activeSelf()) return;
    Entry state;
    const Element* clipChild = nullptr;
    if (!enter(e, above, isLayerRoot, clipsItself, state, clipChild)) return;  // drawn with its own layer
    // A cached picture lays its content out upright, not where this walk finds it: nothing of it is left out.
    const bool cullAbove = m_cullOutside;
    if (cullAbove)
        for (const auto& c : e.components())
            if (isComponentType<CachedPicture>(c->typeName()) && c->enabled()) m_cullOutside = false;
    // No restore is needed before this return: culling is still on here, so the flag was not
    // changed for this element.
    if (m_cullOutside && !mayShow(e, state.world, above)) return;
    // The children take the local state, not a reference into m_entries, which may reallocate as
    // they add their own entries.
    m_entries.push_back(state);
    for (const auto& child : e.children()) emit(*child, state, false, child.get() == clipChild);
    // Culling resumes for the siblings that follow a cached picture.
    m_cullOutside = cullAbove;
}

}  // namespace glamora
