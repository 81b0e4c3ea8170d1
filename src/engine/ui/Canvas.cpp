#include "engine/ui/Canvas.h"

#include "engine/core/Element.h"

namespace glamora {

// Whether the element starts a layer of its own is part of its ancestors' reach.
void Canvas::setOverrideSorting(bool override) {
    m_overrideSorting = override;
    if (hasElement()) element().reachChanged();
}

void Canvas::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("overrideSorting", &Canvas::m_overrideSorting);
    r.field("sortOrder", &Canvas::m_sortOrder);
}

}  // namespace glamora
