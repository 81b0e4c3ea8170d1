#pragma once
// Shows a new player how a tool is worked: a fingertip glides from the tool in hand over the face, again and again,
// until the player has taken the tool and dragged it once. Each tool stage starts it for its tool (SpaScene); a
// newer stage's tool takes it over.
#include "platform/scene.h"
#include "platform/tween.h"

class DragHint : public glamora::Behaviour {
    GLAMORA_COMPONENT(DragHint)
public:
    static constexpr float kGlideSeconds = 0.9f;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kRestSeconds = 0.5f;
    static constexpr float kShownAlpha = 0.85f;

    // ---- layout fields ----
    glamora::Element* finger = nullptr;  // the fingertip picture, hidden until a tool's hint runs
    glamora::Element* over = nullptr;    // where the glide goes: the middle of the face

    // Runs the hint for tool (an element with a drag tool on it) after waiting for it to arrive.
    void ShowFor(glamora::Element& tool, float arriveSeconds);

    void describe(glamora::Reflection& r) override;

private:
    glamora::Sequence Glide(glamora::Handle<glamora::Element> tool, float arriveSeconds, int run);
    int m_run = 0;  // the hint being shown; an older one stops at its next turn
};
