#pragma once
// A marker a layout may put on the opponent's figure; it has no behaviour of its own.
#include "platform/scene.h"

class OpponentPlayer : public glamora::Behaviour {
    GLAMORA_COMPONENT(OpponentPlayer)
};
