#include "engine/render/DrawOrder.h"

#include <algorithm>

#include "engine/core/Element.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"

namespace glamora {

namespace {

const Canvas* sortingCanvas(const Element& e) {
    auto* canvas = e.getComponent<Canvas>();
    return canvas && canvas->enabled() && canvas->overrideSorting() ? canvas : nullptr;
}

// A scroll view clips to its viewport: the scroll view's own element when it names none, or a child of it.
bool clipsChildren(const Element& e) {
    if (auto* scroll = e.getComponent<ScrollView>(); scroll && scroll->enabled() && scroll->clipElement() == &e)
        return true;
    if (Element* parent = e.parent())
        if (auto* scroll = parent->getComponent<ScrollView>(); scroll && scroll->enabled() && scroll->clipElement() == &e)
            return true;
    return false;
}

DrawOrder::Entry inherit(Element& e, const DrawOrder::Entry& above) {
    DrawOrder::Entry out = above;
    out.element = &e;
    for (const auto& c : e.components()) {
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            out.alpha *= group->alpha();
            out.interactable = out.interactable && group->interactable();
            out.blocksRaycasts = out.blocksRaycasts && group->blocksRaycasts();
        }
    }
    if (clipsChildren(e)) {
        RectF bounds = worldBounds(e);
        out.clip = out.clipped ? intersect(out.clip, bounds) : bounds;
        out.clipped = true;
    }
    return out;
}

}  // namespace

RectF worldBounds(const Element& element) {
    Vec2 corners[4];
    element.worldCorners(corners);
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectF intersect(const RectF& a, const RectF& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool contains(const RectF& rect, Vec2 p) {
    return p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h;
}

void DrawOrder::build(std::span<Element* const> roots) {
    m_layers.clear();
    m_entries.clear();
    const Entry top{nullptr, {}, 1.0f, true, true, false, {}};
    for (Element* root : roots) {
        if (!root || !root->activeSelf()) continue;
        const Canvas* canvas = root->getComponent<Canvas>();
        collectLayers(*root, top, canvas && canvas->enabled() ? canvas->sortOrder() : 0, true);
    }
    // Stable insertion sort: there are only a handful of layers, and it needs no buffer.
    for (std::size_t i = 1; i < m_layers.size(); ++i)
        for (std::size_t j = i; j > 0 && m_layers[j - 1].sortOrder > m_layers[j].sortOrder; --j)
            std::swap(m_layers[j - 1], m_layers[j]);
    for (const Layer& layer : m_layers) emit(*layer.root, layer.inherited, true);
}

void DrawOrder::collectLayers(Element& e, const Entry& above, int sortOrder, bool isLayerRoot) {
    if (!e.activeSelf()) return;
    if (!isLayerRoot) {
        if (const Canvas* canvas = sortingCanvas(e)) {
            collectLayers(e, above, canvas->sortOrder(), true);
            return;
        }
    } else {
        m_layers.push_back({&e, sortOrder, above});
    }
    const Entry state = inherit(e, above);
    for (const auto& child : e.children()) collectLayers(*child, state, sortOrder, false);
}

void DrawOrder::emit(Element& e, const Entry& above, bool isLayerRoot) {
    if (!e.activeSelf()) return;
    if (!isLayerRoot && sortingCanvas(e)) return;  // drawn with its own layer
    Entry state = inherit(e, above);
    state.world = isLayerRoot ? e.localToWorldMatrix() : above.world * e.localMatrix();
    m_entries.push_back(state);
    for (const auto& child : e.children()) emit(*child, state, false);
}

}  // namespace glamora
