#pragma once
// A loose sponge on the spa screen: the player can move it anywhere, and every soap bubble it touches appears. It
// counts nothing and ends no stage, so a bubble it lathers is one the soap never counts. Once the stage that washes
// the lather off (its washer, the shower) has ended, nothing could rinse a new bubble, so the sponge lathers no more.
#include "spa/DragFollower.h"

class Dragable : public DragFollower {
    GLAMORA_COMPONENT(Dragable)
public:
    // ---- layout fields ----
    glamora::Element* washer = nullptr;  // the tool that washes the bubbles off; unset: the sponge always lathers

    void describe(glamora::Reflection& r) override;
    void onTriggerEnter(glamora::Collider& other) override;
};
