#pragma once
// Group settings for an element and everything below it: an opacity multiplied into every picture and text drawn
// below, and whether the pointer may reach (interactable) or even stop at (blocksRaycasts) anything below.
#include "engine/core/Component.h"

namespace glamora {

class Element;

class CanvasGroup final : public Component {
    GLAMORA_COMPONENT(CanvasGroup)
public:
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable) { m_interactable = interactable; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void setBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

    // Whether every enabled group on the element and above it lets the pointer interact.
    static bool allowsInteraction(const Element& element);

    void describe(Reflection& r) override;

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace glamora
