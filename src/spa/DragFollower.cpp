#include "spa/DragFollower.h"

void DragFollower::describe(glamora::Reflection& r) {
    r.field("canvas", &DragFollower::canvas);
}

void DragFollower::onDrag(const glamora::PointerEvent& event) {
    element().setAnchoredPosition(element().anchoredPosition() + event.delta * (1.0f / canvas->scaleFactor()));
    onDragged();
}
