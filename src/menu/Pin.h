#pragma once
// The fixed pin over the prize wheel's rim. Its trigger area touches the segments as the wheel turns: every new
// contact ticks (the button click sound) and makes that segment the one the pin touched last, which is what the
// wheel pays when it stops.
#include "platform/scene.h"

namespace glamora {
class Collider;
}

class Pin : public glamora::Behaviour {
    GLAMORA_COMPONENT(Pin)
public:
    // The trigger area of the segment touched most recently; none until the first touch, never cleared.
    glamora::Handle<glamora::Collider> collider2D;

    void onTriggerEnter(glamora::Collider& other) override;
};
