#pragma once
// A control that acts while it is held: its press actions run when the pointer goes down on it and its release
// actions when the pointer comes up (the dress-up screen's press-and-hold zoom). It has no click.
#include "platform/input.h"
#include "platform/scene.h"

class HoldControl : public glamora::Behaviour, public glamora::PointerDownHandler, public glamora::PointerUpHandler {
    GLAMORA_COMPONENT(HoldControl)
public:
    // ---- layout fields ----
    glamora::ActionList onPress;
    glamora::ActionList onRelease;

    void describe(glamora::Reflection& r) override {
        r.field("onPress", &HoldControl::onPress);
        r.field("onRelease", &HoldControl::onRelease);
    }
    void onPointerDown(const glamora::PointerEvent&) override { onPress.invoke(); }
    void onPointerUp(const glamora::PointerEvent&) override { onRelease.invoke(); }
};
