#pragma once
// An element the player moves with a finger: every drag event adds the pointer's movement, divided by the canvas's
// scale factor, to its anchored position. No bounds and no snapping, so it sits exactly under the finger; beginning
// and ending a drag do nothing. Derived spa pieces react to each move through onDragged.
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DragFollower : public glamora::Behaviour, public glamora::DragHandler {
public:
    // ---- layout fields ----
    glamora::Canvas* canvas = nullptr;  // the canvas that holds the element

    void describe(glamora::Reflection& r) override;
    // Follows the pointer, then onDragged.
    void onDrag(const glamora::PointerEvent& event) override;

protected:
    // After the element has followed one drag event.
    virtual void onDragged() {}
};
