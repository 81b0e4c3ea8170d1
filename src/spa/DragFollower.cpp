/*
 * Turns drag events into movement of the element and tells derived classes after each move.
 */
#include "spa/DragFollower.h"

#include "platform/tween.h"

void DragFollower::describe(glamora::Reflection& r) {
    r.field("canvas", &DragFollower::canvas);
}

void DragFollower::onBeginDrag(const glamora::PointerEvent&) {
    element().setAsLastSibling();
    if (element().localScale().x != 1) glamora::Tweens::scale(element(), {1, 1, 1}, kPickUpSeconds);
}

void DragFollower::onDrag(const glamora::PointerEvent& event) {
    // At scale factor 2, a pointer movement of 10 shifts the element by 5.
    element().setAnchoredPosition(element().anchoredPosition() + event.delta * (1.0f / canvas->scaleFactor()));
    onDragged();
}
