#pragma once
// A pressable control. A click (press and release on it without a drag) while it is interactable runs its click
// actions in order — the ones the layout bound, then any that code added — and makes it the current selection.
// While held down it shows its pressed look: a smaller scale, or a tint of its element's Image; a button that is
// not interactable shows the disabled tint under the tint look. A button marked as its screen's back key is pressed
// by Esc or the phone's back key when it is the topmost usable one; when the layout binds back-key actions, the key
// runs those instead of the click actions (a back button that leaves at a tap but asks first at the back key). One
// with a keyboard shortcut ("Ctrl+Z") is pressed by that key in the same way.
#include <cstdint>
#include <string>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace glamora {

class Button final : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
    GLAMORA_COMPONENT(Button)
public:
    enum class Transition : std::uint8_t { None, Scale, Tint };

    ActionList& onClick() { return m_onClick; }
    const ActionList& onClick() const { return m_onClick; }
    ActionList& onBackKey() { return m_onBackKey; }
    const ActionList& onBackKey() const { return m_onBackKey; }
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable);
    // Its own flag, enabled, active, and no canvas group above forbids interaction.
    bool isInteractable() const;
    bool isPressed() const { return m_pressed; }
    bool isBackKey() const { return m_backKey; }
    void setBackKey(bool backKey) { m_backKey = backKey; }
    const std::string& shortcut() const { return m_shortcut; }

    // Selects the button and runs its click actions, whether or not the pointer could reach it.
    void press();
    // The back key's press: the back-key actions if any are bound, else press().
    void pressBackKey();

    Transition transition() const { return m_transition; }
    void setTransition(Transition transition) { m_transition = transition; }
    // The colour the render walk multiplies into the element's Image (white unless tinting).
    Color tint() const;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
    bool acceptsClick() const override { return isInteractable(); }

    void describe(Reflection& r) override;

protected:
    void onEnabledChanged() override;

private:
    void release();

    ActionList m_onClick;
    ActionList m_onBackKey;
    bool m_interactable = true;
    bool m_backKey = false;
    std::string m_shortcut;
    Transition m_transition = Transition::Scale;
    float m_pressedScale = 0.92f;
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool m_pressed = false;
    Vec3 m_restScale{1, 1, 1};
};

}  // namespace glamora
