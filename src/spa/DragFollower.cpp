#include "spa/DragFollower.h"

#include <algorithm>

#include "platform/tween.h"

void DragFollower::describe(glamora::Reflection& r) {
    r.field("canvas", &DragFollower::canvas);
}

void DragFollower::onBeginDrag(const glamora::PointerEvent&) {
    m_wasDragged = true;
    element().setAsLastSibling();
    if (element().localScale().x != 1) glamora::Tweens::scale(element(), {1, 1, 1}, kPickUpSeconds);
}

void DragFollower::onDrag(const glamora::PointerEvent& event) {
    // At scale factor 2, a pointer movement of 10 shifts the element by 5.
    element().setAnchoredPosition(element().anchoredPosition() + event.delta * (1.0f / canvas->scaleFactor()));
    onDragged();
}

namespace {
// The world-space bounds of an element, as its lowest and highest corner.
void bounds(const glamora::Element& e, glamora::Vec2& low, glamora::Vec2& high) {
    glamora::Vec2 c[4];
    e.worldCorners(c);
    low = high = c[0];
    for (const glamora::Vec2& p : c) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
}

// How far [low, high] must move to lie within [min, max] (towards min when it is the wider).
float into(float low, float high, float min, float max) {
    if (low < min) return min - low;
    if (high > max) return std::max(max - high, min - low);
    return 0;
}
}  // namespace

void DragFollower::onEndDrag(const glamora::PointerEvent&) {
    // A piece whose centre is on the canvas can be taken up again where it lies; one whose centre left it glides
    // back until it lies whole on the canvas, measured at the working size (which it may still be growing to).
    glamora::Element& e = element();
    glamora::Vec2 screenLow, screenHigh;
    bounds(canvas->element(), screenLow, screenHigh);
    const glamora::Vec2 centre = e.worldCenter();
    if (centre.x >= screenLow.x && centre.x <= screenHigh.x && centre.y >= screenLow.y && centre.y <= screenHigh.y)
        return;
    const glamora::Vec3 scale = e.localScale();
    e.setLocalScale({1, 1, 1});
    glamora::Vec2 low, high;
    bounds(e, low, high);
    e.setLocalScale(scale);
    const glamora::Vec2 shift{into(low.x, high.x, screenLow.x, screenHigh.x),
                              into(low.y, high.y, screenLow.y, screenHigh.y)};
    if (shift.x != 0 || shift.y != 0) glamora::Tweens::move(e, e.worldPosition() + shift, kComeBackSeconds);
}
