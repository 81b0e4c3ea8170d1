#pragma once
// Makes its element pop in every time it is shown: scale 0, then out-back to full size after an optional delay.
// A showing during a running pop-in starts it again from 0. Shake() is the UI's "no": a short sideways shake;
// Pulse() its "this way": a swell; Glow() its "next". Under reduced motion all of them hold still.
#include "platform/scene.h"

class Effects : public glamora::Behaviour {
    GLAMORA_COMPONENT(Effects)
public:
    float time = 0.5f;   // seconds of the pop-in
    float delay = 0.0f;  // seconds before it starts

    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeWidth = 18;  // canvas units each way at the start, dying away
    // Shakes target sideways about where it stands; a target already moving is left to its move.
    static void Shake(glamora::Element& target);
    static constexpr float kPulseSeconds = 0.3f;
    static constexpr float kPulseScale = 1.25f;
    // The UI's "this way": target swells and settles twice; a target already moving is left to its move.
    static void Pulse(glamora::Element& target);
    // The UI's soft glow on what can be done next: its opacity after `seconds` of glowing, breathing between 0.3
    // and 1; steady at full under reduced motion.
    static float Glow(float seconds);

    void describe(glamora::Reflection& r) override;
    void onEnable() override;
};
