#pragma once
// The steamer: rubbed over the face it steams it (the steam is its own particle puff; the face itself does not
// change) and then glides the stage list to the next stage. Sounds while held.
#include "spa/RubTool.h"

class SteamTool : public RubTool {
    GLAMORA_COMPONENT(SteamTool)
public:
    glamora::Image* MaskImage = nullptr;  // held for the layout's sake; the steam does not touch the mask
    float counter = 0;                    // the progress

    SteamTool() : RubTool(WhileHeld::Sound, "Mask", ListScroll::Glide) {}
    void describe(glamora::Reflection& r) override;

protected:
    float step() override;
};
