#pragma once
// The skin shiner, the treatment's last tool: rubbed over the "ShinerRemover" area it polishes the dull skin away
// (ShinerRemoverImage fades as 1 - progress), and at the end it shows its next button, the spa screen's next-scene
// button.
#include "spa/RubTool.h"

class SkinShinerTool : public RubTool {
    GLAMORA_COMPONENT(SkinShinerTool)
public:
    glamora::Image* ShinerRemoverImage = nullptr;
    float maskOpacity = 0;  // the progress

    SkinShinerTool() : RubTool(WhileHeld::Nothing, "ShinerRemover", ListScroll::None) {}
    void describe(glamora::Reflection& r) override;

protected:
    float step() override;
    // The next-scene button appears (it is hidden for the party event until now).
    void handOn() override;
};
