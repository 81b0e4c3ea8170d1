#pragma once
// A 0..1 value the player sets by pressing or dragging along the slider's rect, left to right. The fill element
// stretches from the left edge to the value (its right anchor follows it) and the handle sits at the value.
// Every change runs onValueChanged.
#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

namespace glamora {

class Slider final : public Behaviour, public PointerDownHandler, public DragHandler {
    GLAMORA_COMPONENT(Slider)
public:
    float value() const { return m_value; }
    // Clamped to 0..1; runs onValueChanged when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable) { m_interactable = interactable; }
    ActionList& onValueChanged() { return m_onValueChanged; }
    Element* fill() const { return m_fill; }
    Element* handle() const { return m_handle; }

    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void awake() override { setValueWithoutNotify(m_value); }
    void describe(Reflection& r) override;

private:
    void follow(Vec2 world);
    void refresh();

    float m_value = 0;
    bool m_interactable = true;
    Element* m_fill = nullptr;
    Element* m_handle = nullptr;
    ActionList m_onValueChanged;
};

}  // namespace glamora
