#pragma once
// The pointer hooks a component may implement (game behaviours and the engine's own widgets alike). Input finds
// the receiver by walking up from the element the press hit: the nearest component implementing the hook gets it.
// Positions are in world space (reference-canvas units, y up); delta is the pointer's movement since the previous
// pointer event, in the same units.
#include "engine/core/Math.h"

namespace glamora {

class Element;

struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    int pointerId = 0;
    Element* pressed = nullptr;  // the element the press hit
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
    // A control that cannot be used now (not interactable) neither clicks nor becomes the selection.
    virtual bool acceptsClick() const { return true; }
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& event) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent& event) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEvent& event) = 0;
};

}  // namespace glamora
