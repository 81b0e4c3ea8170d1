#pragma once
// The mask shower: rubbed over the face it rinses the mask off together with two face spots (their opacity,
// counter, falls as the progress rises) and then glides the stage list to the next stage. Sounds and sprays its
// "shower_particle" child while held.
#include "spa/RubTool.h"

class MaskShowerTool : public RubTool {
    GLAMORA_COMPONENT(MaskShowerTool)
public:
    glamora::Image* MaskImage = nullptr;
    glamora::Image* faceSpot1 = nullptr;
    glamora::Image* faceSpot2 = nullptr;
    float maskOpacity = 0;  // the progress
    float counter = 1;      // the rinsed pictures' opacity

    MaskShowerTool() : RubTool(WhileHeld::SoundAndParticles, "Mask", ListScroll::Glide) {}
    void describe(glamora::Reflection& r) override;

protected:
    float step() override;
};
