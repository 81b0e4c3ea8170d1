#pragma once
// A loose sponge on the spa screen: the player can move it anywhere, and every soap bubble it touches appears. It
// counts nothing and ends no stage, so a bubble it lathers is one the soap never counts.
#include "spa/DragFollower.h"

class Dragable : public DragFollower {
    GLAMORA_COMPONENT(Dragable)
public:
    void onTriggerEnter(glamora::Collider& other) override;
};
