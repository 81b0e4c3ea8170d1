#pragma once
// The tree flattened in drawing order, with what each element inherits from above: canvas-group opacity and
// pointer settings, and the clip of the scroll views it sits in. The render walk draws it front to back; the
// pointer tests it back to front. Inactive elements (and everything below them) are left out. A Canvas that
// overrides the sort order lifts its subtree into the layer of that order; layers are drawn in ascending order,
// equal orders in tree order. The entries are rebuilt, never reallocated, in a steady frame.
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Math.h"

namespace glamora {

class DrawOrder {
public:
    struct Entry {
        Element* element;
        Affine world;         // local to world, built down the tree once per walk
        RectF rect;           // the element's local rect (relative to its pivot)
        float alpha;          // product of the enabled canvas groups' alphas on and above the element
        bool interactable;    // no group on or above forbids interaction
        bool blocksRaycasts;  // no group on or above lets the pointer through
        bool clipped;         // clip holds: the element lies inside one or more scroll-view viewports
        RectF clip;           // world space, axis-aligned (the intersection of the viewports' bounds)
    };

    // roots: the persistent objects' roots and the open scene's, in drawing order. cullOutside leaves out every
    // subtree whose reach (Element::Reach) lies wholly outside the canvas or the viewports it sits in: the render
    // walk's order, and the pointer's for a point on the canvas.
    void build(std::span<Element* const> roots, bool cullOutside = false);
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    struct Layer {
        Element* root;
        int sortOrder;
    };
    void collectLayers(Element& element, int sortOrder, bool isLayerRoot);
    // The entry of element below above; false when element starts a layer of its own (and isLayerRoot is false).
    // clipChild receives the child that this element's scroll view clips to, if any.
    static bool enter(Element& element, const Entry& above, bool isLayerRoot, bool clipsItself, Entry& out,
                      const Element*& clipChild);
    // The state above a lifted layer's root, built down its ancestors.
    Entry stateAbove(Element& layerRoot, bool& clipsItself);
    void emit(Element& element, const Entry& above, bool isLayerRoot, bool clipsItself);

    bool m_cullOutside = false;
    std::vector<Layer> m_layers;
    std::vector<Entry> m_entries;
    std::vector<Element*> m_chain;
};

// Whether a component's type name is T's. The walks tell components apart this way, far more cheaply than by a cast
// per component per frame; it relies on type names being unique (the component registry knows types by them) and
// on T being final. The address check settles most cases; names are compared when a literal was not merged.
template <class T>
bool isComponentType(const char* typeName) {
    return typeName == T::kTypeName || (typeName[0] == T::kTypeName[0] && std::strcmp(typeName, T::kTypeName) == 0);
}

// The world-space axis-aligned bounds of an element's rect.
RectF worldBounds(const Element& element);
RectF intersect(const RectF& a, const RectF& b);
// Where a text may draw: a line may run past its box (no wrap, or a glyph's outline), so the box grown by its width
// and a line each way.
RectF textReach(const RectF& box, float size, float outline);
// The element's reach, worked out (and kept) for it and everything below that has none known.
const Element::Reach& reachOf(const Element& element);
bool contains(const RectF& rect, Vec2 point);

}  // namespace glamora
