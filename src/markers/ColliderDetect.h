#pragma once
// A marker a layout may put on a trigger element; it has no behaviour of its own.
#include "platform/scene.h"

class ColliderDetect : public glamora::Behaviour {
    GLAMORA_COMPONENT(ColliderDetect)
};
