/*
 * Turns pointer events into a pressed look and click actions. Pointer down shows the look, and
 * release() takes it back on pointer up, on disabling or when the button stops being interactable.
 * A click runs press(), which selects the button before its actions run.
 */
#include "engine/ui/Button.h"

#include "engine/core/Element.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"

namespace glamora {

void Button::setInteractable(bool interactable) {
    m_interactable = interactable;
    if (!interactable) release();
}

bool Button::isInteractable() const {
    // Asked anew each time, so a change in a group further up takes effect at once.
    return m_interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(element());
}

void Button::press() {
    if (Input* input = Input::current()) input->setSelection(&element());
    m_onClick.invoke();
}

void Button::pressBackKey() {
    if (m_onBackKey.empty()) return press();
    if (Input* input = Input::current()) input->setSelection(&element());
    m_onBackKey.invoke();
}

Color Button::tint() const {
    if (m_transition != Transition::Tint) return {};
    if (!isInteractable()) return m_disabledColor;
    return m_pressed ? m_pressedColor : Color{};
}

void Button::onPointerDown(const PointerEvent&) {
    // A second press while held would take the shrunken scale for the rest scale.
    if (!isInteractable() || m_pressed) return;
    m_pressed = true;
    if (m_transition == Transition::Scale) {
        // Remembered so release() can restore it: a rest scale of 1.5 shrinks to 1.38 at 0.92 and
        // returns to 1.5.
        m_restScale = element().localScale();
        element().setLocalScale({m_restScale.x * m_pressedScale, m_restScale.y * m_pressedScale, m_restScale.z});
    }
}

void Button::onPointerUp(const PointerEvent&) {
    release();
}

void Button::onPointerClick(const PointerEvent&) {
    // Checked again, since the button may have been switched off during the press; press() itself
    // does not check.
    if (isInteractable()) press();
}

void Button::onEnabledChanged() {
    if (!enabled()) release();
}

void Button::release() {
    if (!m_pressed) return;
    m_pressed = false;
    if (m_transition == Transition::Scale) element().setLocalScale(m_restScale);
}

void Button::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("onClick", &Button::m_onClick);
    r.field("interactable", &Button::m_interactable);
    r.field("backKey", &Button::m_backKey);
    r.field("onBackKey", &Button::m_onBackKey);
    r.field("shortcut", &Button::m_shortcut);
    r.enumField("transition", &Button::m_transition,
                {{"None", Transition::None}, {"Scale", Transition::Scale}, {"Tint", Transition::Tint}});
    r.field("pressedScale", &Button::m_pressedScale);
    r.field("pressedColor", &Button::m_pressedColor);
    r.field("disabledColor", &Button::m_disabledColor);
}

}  // namespace glamora
