#pragma once
// The tweezers: every stray hair they touch is plucked and counts; the stage ends when no hair is left.
#include "spa/PickUpTool.h"

class PluckerTool : public PickUpTool {
    GLAMORA_COMPONENT(PluckerTool)
public:
    std::vector<glamora::Element*> AllPluckHair;

    PluckerTool() : PickUpTool(WhileHeld::Nothing, "pluckHair", false) {}
    void describe(glamora::Reflection& r) override;
    void onTriggerEnter(glamora::Collider& other) override;

protected:
    const std::vector<glamora::Element*>& targets() const override { return AllPluckHair; }
};
