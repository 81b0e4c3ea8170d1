#pragma once
// The pimple remover: a pimple it touches shrinks away in 0.3 s and counts when the shrink ends, even if the tool
// has moved on. The stage ends when no pimple is left, and then the stage list jumps to the next stage's button.
#include "spa/PickUpTool.h"

class PimpRemoverTool : public PickUpTool {
    GLAMORA_COMPONENT(PimpRemoverTool)
public:
    static constexpr float kShrinkSeconds = 0.3f;

    std::vector<glamora::Element*> AllPimps;

    PimpRemoverTool() : PickUpTool(WhileHeld::Nothing, "pimp", false, ListScroll::Snap) {}
    void describe(glamora::Reflection& r) override;
    void onTriggerEnter(glamora::Collider& other) override;
    // Brings target into the middle of the stage list at once.
    void SnapTo(glamora::Element& target);

protected:
    const std::vector<glamora::Element*>& targets() const override { return AllPimps; }
};
