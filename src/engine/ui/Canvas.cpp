/*
 * Binds the canvas's sorting fields to their names in the layout.
 */
#include "engine/ui/Canvas.h"

namespace glamora {

void Canvas::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("overrideSorting", &Canvas::m_overrideSorting);
    r.field("sortOrder", &Canvas::m_sortOrder);
}

}  // namespace glamora
