#pragma once
// Makes its element pop in every time it is shown: scale 0, then out-back to full size after an optional delay.
// A showing during a running pop-in starts it again from 0. Shake() is the UI's "no": a short sideways shake;
// Pulse() its "this way": a swell; Glow() its "next"; Celebrate() the payoff of an unlock. Under reduced motion all of
// them hold still (the celebration's padlock only fades).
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
    // An unlock's payoff, the same for an event bought and a wardrobe item bought or unlocked by video: sparkles
    // burst over `unlocked` (the prefab kBurstPrefab, its child "Celebrate", started again if it is there), it swells
    // once, and the padlock goes: a copy of its picture where it stood grows and fades away (the padlock itself is
    // its owner's to hide, as the stored unlock says). padlock may be null.
    static constexpr const char* kBurstPrefab = "Celebrate";
    static constexpr float kSwellSeconds = 0.3f;
    static constexpr float kSwellScale = 1.12f;
    static constexpr float kPadlockSeconds = 0.45f;
    static constexpr float kPadlockGrowth = 60;  // canvas units the padlock's longer side grows by as it fades
    static void Celebrate(glamora::Element& unlocked, const glamora::Element* padlock);
    // The UI's soft glow on what can be done next: its opacity after `seconds` of glowing, breathing between 0.3
    // and 1; steady at full under reduced motion.
    static float Glow(float seconds);

    void describe(glamora::Reflection& r) override;
    void onEnable() override;
};
