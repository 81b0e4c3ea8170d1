/*
 * Keeps a group's opacity within 0..1 and decides whether the groups around an element let it be
 * used.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Element.h"

namespace glamora {

void CanvasGroup::setAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::allowsInteraction(const Element& element) {
    // Walks from the element itself to the root: one enabled, non-interactable group forbids, and
    // no group further in can lift that.
    for (const Element* e = &element; e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                group && group->enabled() && !group->m_interactable)
                return false;
    return true;
}

void CanvasGroup::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("alpha", &CanvasGroup::m_alpha);
    r.field("interactable", &CanvasGroup::m_interactable);
    r.field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts);
}

}  // namespace glamora
