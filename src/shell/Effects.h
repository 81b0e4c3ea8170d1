#pragma once
// Makes its element pop in every time it is shown: scale 0, then out-back to full size after an optional delay.
// A showing during a running pop-in starts it again from 0.
#include "platform/scene.h"

class Effects : public glamora::Behaviour {
    GLAMORA_COMPONENT(Effects)
public:
    float time = 0.5f;   // seconds of the pop-in
    float delay = 0.0f;  // seconds before it starts

    void describe(glamora::Reflection& r) override;
    void onEnable() override;
};
