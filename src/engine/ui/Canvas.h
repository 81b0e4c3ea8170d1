#pragma once
// A drawing layer. Every root is a layer of its Canvas's sort order (0 without one); an element deeper down with
// a Canvas that overrides the sort order is drawn (and hit by the pointer) with the layers of that order instead
// of in its parent's place: flying gems at sort order 5 pass over everything at 0. Layers of equal order keep tree
// order, so the persistent objects' roots and the scene's draw in the order the engine lists them.
//
// World space is the reference canvas (kCanvasWidth x kCanvasHeight, portrait) whatever the screen: the scale
// factor that turns screen movement into canvas units is therefore 1, as pointer positions and deltas already come
// in canvas units.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace glamora {

class Canvas final : public Component {
    GLAMORA_COMPONENT(Canvas)
public:
    bool overrideSorting() const { return m_overrideSorting; }
    void setOverrideSorting(bool override);
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int order) { m_sortOrder = order; }
    float scaleFactor() const { return 1.0f; }

    void describe(Reflection& r) override;

private:
    bool m_overrideSorting = false;
    int m_sortOrder = 0;
};

}  // namespace glamora
