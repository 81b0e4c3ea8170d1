#pragma once
// Sits on a scroll view: when first shown, the list jumps so that its middle entry stands where the content's
// origin was, then glides back to the start. Vertical when isVerticle, else horizontal when isHorizontal, else
// nothing happens. The content needs at least one entry.
#include "platform/scene.h"

class AutoScrollEffect : public glamora::Behaviour {
    GLAMORA_COMPONENT(AutoScrollEffect)
public:
    bool isVerticle = false;
    bool isHorizontal = false;
    float time = 0.0f;  // seconds of the glide back

    void describe(glamora::Reflection& r) override;
    void start() override;
};
