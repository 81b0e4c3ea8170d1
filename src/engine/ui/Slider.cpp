/*
 * Turns a pointer position into a value from 0 to 1 and shows it through the anchors of the fill
 * and the handle. Presses and drags both go through follow to setValue, and awake applies the
 * stored value without running onValueChanged.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Element.h"
#include "engine/ui/CanvasGroup.h"

namespace glamora {

void Slider::setValue(float value) {
    float before = m_value;
    setValueWithoutNotify(value);
    // Compared after clamping, so dragging further past an end that is already reached runs
    // nothing.
    if (m_value != before) m_onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float value) {
    m_value = std::clamp(value, 0.0f, 1.0f);
    refresh();
}

void Slider::onPointerDown(const PointerEvent& event) {
    follow(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    follow(event.position);
}

void Slider::follow(Vec2 world) {
    if (!m_interactable || !CanvasGroup::allowsInteraction(element())) return;
    RectF r = element().localRect();
    if (r.w <= 0) return;
    // The rect's left edge is subtracted because the local origin may lie elsewhere: with r.x =
    // -100 and r.w = 200, a local x of 50 gives 0.75.
    setValue((element().worldToLocal(world).x - r.x) / r.w);
}

void Slider::refresh() {
    if (m_fill) {
        m_fill->setAnchorMin({0, m_fill->anchorMin().y});
        m_fill->setAnchorMax({m_value, m_fill->anchorMax().y});
    }
    if (m_handle) {
        m_handle->setAnchorMin({m_value, m_handle->anchorMin().y});
        m_handle->setAnchorMax({m_value, m_handle->anchorMax().y});
    }
}

void Slider::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("value", &Slider::m_value);
    r.field("interactable", &Slider::m_interactable);
    r.optionalField("fill", &Slider::m_fill);
    r.optionalField("handle", &Slider::m_handle);
    r.field("onValueChanged", &Slider::m_onValueChanged);
}

}  // namespace glamora
