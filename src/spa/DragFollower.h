#pragma once
// An element the player moves with a finger: every drag event adds the pointer's movement, divided by the canvas's
// scale factor, to its anchored position. No bounds and no snapping while it is held, so it sits exactly under the
// finger. Picking it up brings it in front of its siblings (the other tools), so the piece in the hand is never drawn
// under one that rests, and a piece that rests small in the tool tray grows to its working size in the hand. A piece
// let go with its centre beyond the canvas's edge glides back until it lies whole on the canvas, so it can always be
// taken up again. Derived spa pieces react to each move through onDragged.
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

class DragFollower : public glamora::Behaviour,
                     public glamora::BeginDragHandler,
                     public glamora::DragHandler,
                     public glamora::EndDragHandler {
public:
    static constexpr float kPickUpSeconds = 0.15f;
    static constexpr float kComeBackSeconds = 0.25f;

    // ---- layout fields ----
    glamora::Canvas* canvas = nullptr;  // the canvas that holds the element

    void describe(glamora::Reflection& r) override;
    // Comes in front of its siblings and grows to full size.
    void onBeginDrag(const glamora::PointerEvent& event) override;
    // Follows the pointer, then onDragged.
    void onDrag(const glamora::PointerEvent& event) override;
    // The player has taken the piece and dragged it at least once.
    bool wasDragged() const { return m_wasDragged; }
    // Brings a piece let go beyond the canvas's edge back on to it.
    void onEndDrag(const glamora::PointerEvent& event) override;

protected:
    // After the element has followed one drag event.
    virtual void onDragged() {}

private:
    bool m_wasDragged = false;
};
