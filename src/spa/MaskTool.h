#pragma once
// The mask brush: rubbed over the face it paints the mask on; the mask's opacity is the stage's progress.
#include "spa/RubTool.h"

class MaskTool : public RubTool {
    GLAMORA_COMPONENT(MaskTool)
public:
    glamora::Image* MaskImage = nullptr;
    float maskOpacity = 0;

    MaskTool() : RubTool(WhileHeld::Nothing, "Mask", ListScroll::None) {}
    void describe(glamora::Reflection& r) override;

protected:
    float step() override;
};
