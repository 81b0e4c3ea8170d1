#pragma once
// A scrolling list: the content element moves inside the viewport (which clips it) when the player drags, keeps
// gliding after release (inertia, slowed by the deceleration rate per second) and never leaves the viewport
// uncovered: a content larger than the viewport stops at its edges, a smaller one keeps to the top-left.
// Buttons inside still click; a press that turns into a drag past the input threshold scrolls instead. The mouse
// wheel and a touchpad scroll it too, with no glide.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace glamora {

class ScrollView final : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
    GLAMORA_COMPONENT(ScrollView)
public:
    Element* content() const { return m_content; }
    void setContent(Element* content) { m_content = content; }
    // The clip rect; the scroll view's own element when none is set.
    Element* viewport() const { return m_viewport; }
    void setViewport(Element* viewport) { m_viewport = viewport; }
    Element* clipElement() const { return m_viewport ? m_viewport : &element(); }
    bool horizontal() const { return m_horizontal; }
    void setHorizontal(bool on) { m_horizontal = on; }
    bool vertical() const { return m_vertical; }
    void setVertical(bool on) { m_vertical = on; }
    bool inertia() const { return m_inertia; }
    void setInertia(bool on) { m_inertia = on; }
    // The share of the glide speed left after one second.
    float decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(float rate) { m_decelerationRate = rate; }

    bool isDragging() const { return m_dragging; }
    // Content units per second, in the content's parent space.
    Vec2 velocity() const { return m_velocity; }
    void stopMovement() { m_velocity = {}; }

    // 0..1 per axis: x 0 = left edge shown, 1 = right edge; y 0 = bottom edge shown, 1 = top edge.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    // Moves the content the least distance that shows all of target (an element inside the content), then clamps.
    void scrollIntoView(const Element& target);

    // ---- mouse wheel and touchpad ----
    // Which part of a turn this view takes (amount as for scrollBy): x when it scrolls sideways, y when it scrolls
    // up and down, and y as well when it scrolls only sideways and the turn has no x (a mouse with only a vertical
    // wheel). Input gives each part to the nearest view up the tree from the pointer that takes it.
    bool takesScrollX(Vec2 amount) const { return amount.x != 0 && m_horizontal; }
    bool takesScrollY(Vec2 amount) const { return amount.y != 0 && (m_vertical || (m_horizontal && amount.x == 0)); }
    // Moves the content by amount (world units, y up: how far a drag would move it) along the axes the view scrolls,
    // clamps it as a drag does and stops any glide. On a view that scrolls only sideways a turn with no x moves the
    // content left as far as it would move a vertical list's content up.
    void scrollBy(Vec2 amount);

    void onBeginDrag(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onEndDrag(const PointerEvent& event) override;
    void update(float dt) override;
    // Every frame while held or gliding.
    double nextChangeIn() const override;

    void describe(Reflection& r) override;

private:
    struct Span {
        float contentMin, contentMax, viewMin, viewMax;
    };
    // The content's and the viewport's extents along both axes, in the viewport's space.
    void measure(Span& x, Span& y) const;
    // Moves the content by a distance given in the viewport's space.
    void moveContent(Vec2 viewportDelta);
    // Moves the content along the view's axes as a pointer going from one world point to another drags it, then
    // clamps.
    void dragContent(Vec2 worldFrom, Vec2 worldTo);
    // Pulls the content back inside its limits; returns which axes had to move.
    void clamp(bool& movedX, bool& movedY);

    Element* m_content = nullptr;
    Element* m_viewport = nullptr;
    bool m_horizontal = false;
    bool m_vertical = true;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;

    bool m_dragging = false;
    Vec2 m_velocity;
    Vec2 m_previousPosition;
};

}  // namespace glamora
