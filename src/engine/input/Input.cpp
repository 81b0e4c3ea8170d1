/*
 * Turns a frame's input events into calls on the element tree: presses, drags and clicks go to
 * components that implement the matching hook, typing to the focused field, and keys to buttons.
 * Hit tests run on a draw order rebuilt from the current roots, walked from the top down. A press
 * picks its receivers once and keeps them as handles, so the moves and the release that follow
 * reach the same components, wherever the pointer has gone. The time at which a clickable
 * component came up under a resting pointer is tracked between calls, so that a press on it too
 * soon does not click.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace glamora {

namespace {

// The newest live Input. Each one remembers the one it replaced and puts it back when destroyed.
Input* s_current = nullptr;

// Events come with y down from the top, while the tree has y up from the bottom: on a canvas 1920
// high, y 100 becomes 1820.
Vec2 toWorld(Vec2 canvas) {
    return {canvas.x, kCanvasHeight - canvas.y};
}

// The nearest enabled component at or above element that implements Hook.
template <class Hook>
Component* receiver(Element* element) {
    // The climb lets a press on a label or icon reach the button that holds it. Only the
    // component's own enabled flag is checked here; as() also asks whether it is active.
    for (Element* e = element; e; e = e->parent())
        for (const auto& c : e->components())
            if (c->enabled() && dynamic_cast<Hook*>(c.get())) return c.get();
    return nullptr;
}

// Resolves a receiver stored at the press. It may have been destroyed or switched off since then,
// and the null this gives makes the caller skip the hook.
template <class Hook>
Hook* as(const Handle<Component>& handle) {
    Component* c = handle.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<Hook*>(c) : nullptr;
}

// What a press can land on: a picture or text that takes raycasts, and the whole viewport of a scroll view, so a
// list scrolls from the gaps between its entries and from its margins as well as from the entries.
bool isRaycastTarget(const Element& e) {
    for (const auto& c : e.components()) {
        // A disabled component does not make its element a target, but another one on the same
        // element still can.
        if (!c->enabled()) continue;
        if (dynamic_cast<const ScrollView*>(c.get())) return true;
        if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget()) return true;
        if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->raycastTarget()) return true;
    }
    return false;
}

bool insideRect(const DrawOrder::Entry& entry, Vec2 world) {
    const Affine& m = entry.world;
    // The determinant is the area scale of the transform. At zero there is no inverse to take the
    // point back into the element's own space; a uniform scale of 0.001 gives 0.000001 and still
    // passes.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // scaled to nothing: nothing to hit
    Vec2 p = m.inverse().apply(world);
    // A picture may take presses over more than it draws (its hit minimum).
    const Image* image = entry.element->getComponent<Image>();
    const RectF r = image && image->enabled() && image->raycastTarget() ? image->hitRect(entry.rect) : entry.rect;
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

}  // namespace

Input::Input(Backend* backend) : m_backend(backend), m_previous(s_current) {
    s_current = this;
}

Input::~Input() {
    if (s_current == this) s_current = m_previous;
}

Input* Input::current() {
    return s_current;
}

Element* Input::currentSelection() {
    return s_current ? s_current->selection() : nullptr;
}

// The roots are borrowed for the length of this call and dropped at the end. Handlers run in the
// middle of the loop and may change the tree, so the methods that hit-test build the draw order
// anew for each event.
void Input::process(std::span<const InputEvent> events, std::span<Element* const> roots, double now) {
    m_now = now;
    m_backPressed = false;
    m_quitAsked = false;
    // A focused field that was destroyed takes the keyboard down with it.
    if (m_textInputActive && !focused()) {
        if (m_backend) m_backend->stopTextInput();
        m_textInputActive = false;
    }
    m_roots = roots;
    // Comes before the events, so that a component that appeared since the last call has its time
    // noted before a press in this batch is judged against it.
    watchUnderPointer();
    for (const InputEvent& event : events) {
        switch (event.kind) {
            case InputEvent::Kind::PointerDown:
                pointerDown(event);
                break;
            case InputEvent::Kind::PointerMove:
                pointerMove(event);
                break;
            case InputEvent::Kind::PointerUp:
                pointerUp(event);
                break;
            case InputEvent::Kind::Scroll:
                scroll(event);
                break;
            case InputEvent::Kind::TextInput:
                if (InputField* field = focused()) field->insertText(event.text);
                break;
            case InputEvent::Kind::Backspace:
                if (InputField* field = focused()) field->deleteBackward();
                break;
            case InputEvent::Kind::Submit:
                if (InputField* field = focused()) field->submit();
                break;
            case InputEvent::Kind::Edit:
                if (InputField* field = focused()) edit(*field, event);
                break;
            case InputEvent::Kind::Back:
                // Set even when a button answers the key in pressKey.
                m_backPressed = true;
                pressKey(true, {});
                break;
            case InputEvent::Kind::Shortcut:
                pressKey(false, event.text);
                break;
            case InputEvent::Kind::Quit:
                m_quitAsked = true;
                break;
            case InputEvent::Kind::Hidden:
            case InputEvent::Kind::Shown:
            case InputEvent::Kind::Redraw:
                break;  // the engine's (see Engine::frame)
        }
    }
    m_roots = {};
}

void Input::edit(InputField& field, const InputEvent& event) {
    using Move = InputField::CaretMove;
    switch (event.editKey) {
        case EditKey::Left: return field.moveCaret(Move::Left, event.extend);
        case EditKey::Right: return field.moveCaret(Move::Right, event.extend);
        case EditKey::Home: return field.moveCaret(Move::Home, event.extend);
        case EditKey::End: return field.moveCaret(Move::End, event.extend);
        case EditKey::Delete: return field.deleteForward();
        case EditKey::SelectAll: return field.selectAll();
    }
}

void Input::pressKey(bool back, const std::string& shortcut) {
    // The topmost usable button that answers the key wins: a panel's close button before the screen's own back
    // button. A button parked off the canvas (a closed window slid out of view) is not there for the player, so it
    // takes no key.
    m_order.build(m_roots);
    const RectF canvas{0, 0, kCanvasWidth, kCanvasHeight};
    const auto& entries = m_order.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // A button that cannot take the key does not end the search; one further down may still
        // answer.
        if (!it->interactable) continue;
        Button* button = it->element->getComponent<Button>();
        // A shortcut event with no name matches no button.
        bool answers = button && (back ? button->isBackKey() : !shortcut.empty() && button->shortcut() == shortcut);
        if (answers && button->isInteractable() &&
            intersect(worldBounds(*it->element), canvas).w * intersect(worldBounds(*it->element), canvas).h > 0) {
            if (back)
                button->pressBackKey();
            else
                button->press();
            return;
        }
    }
}

// Notes when the clickable component at the last known position changes. It stands still during a
// press, so whatever came up under a held finger is first noticed after the release and its guard
// runs from then.
void Input::watchUnderPointer() {
    if (m_now == kUntimed || m_down || !m_pointerKnown) return;
    m_order.build(m_roots);
    Component* under = receiver<PointerClickHandler>(hit(m_lastPosition));
    if (under != m_underPointer.get()) {
        m_underPointer = Handle<Component>(under);
        m_underSince = m_now;
    }
}

// Seconds until a press at this point would click. A point away from the last position has no
// wait. A component not yet noted there gets the full guard; one noted at 10.0 has kAppearGuard
// less 0.1 left at 10.1.
double Input::appearGuardLeft(Vec2 world, std::span<Element* const> roots) {
    if (m_now == kUntimed || !m_pointerKnown || length(world - m_lastPosition) >= kDragThreshold) return 0;
    m_order.build(roots);
    Component* clicks = receiver<PointerClickHandler>(hit(world));
    if (!clicks) return 0;
    if (clicks != m_underPointer.get()) return kAppearGuard;
    return std::max(0.0, m_underSince + kAppearGuard - m_now);
}

Element* Input::raycast(Vec2 world, std::span<Element* const> roots) {
    m_order.build(roots);
    return hit(world);
}

// Uses the draw order as last built, so callers build it first. Later entries lie on top, hence
// the reverse walk; an entry clipped away at this point lets the press through to what is below.
Element* Input::hit(Vec2 world) const {
    const auto& entries = m_order.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        if (it->clipped && !contains(it->clip, world)) continue;
        if (isRaycastTarget(*it->element) && insideRect(*it, world)) return it->element;
    }
    return nullptr;
}

// Reads the press position, delta and pressed element from the members, so these must be up to
// date before the call.
PointerEvent Input::makeEvent(Vec2 world) const {
    return {world, m_pressPosition, m_delta, m_pointerId, m_pressed.get()};
}

void Input::focus(InputField& field) {
    if (focused() == &field) return;
    blur();
    m_focused = Handle<InputField>(&field);
    if (m_backend) {
        Vec2 corners[4];
        field.element().worldCorners(corners);
        // Corner 1 is the top left in world space, 2 the top right and 0 the bottom left. The
        // backend wants y down, so the top edge is flipped and the height stays a plain
        // difference.
        RectF bounds{corners[1].x, kCanvasHeight - corners[1].y, corners[2].x - corners[1].x,
                     corners[1].y - corners[0].y};
        m_backend->startTextInput(bounds);
        m_textInputActive = true;
    }
}

// The focus is cleared and the keyboard dismissed before endEdit, so whatever that sets off
// already finds no focused field.
void Input::blur() {
    InputField* field = focused();
    m_focused = {};
    if (m_textInputActive && m_backend) m_backend->stopTextInput();
    m_textInputActive = false;
    if (field) field->endEdit();
}

void Input::pointerDown(const InputEvent& event) {
    if (m_down) return;  // another finger: ignored until the first lifts
    Vec2 world = toWorld(event.position);
    m_order.build(m_roots);
    Element* target = hit(world);
    m_down = true;
    m_dragging = false;
    m_pointerId = event.pointerId;
    // A press where the pointer last was finds what has come up there meanwhile guarded; a press elsewhere finds
    // what was there all along.
    const bool samePlace = m_pointerKnown && length(world - m_lastPosition) < kDragThreshold;
    Component* clicks = receiver<PointerClickHandler>(target);
    if (!samePlace || clicks != m_underPointer.get()) {
        m_underPointer = Handle<Component>(clicks);
        // A component new under a resting pointer counts as having appeared now, so this press is
        // guarded. Anywhere else the time is put far in the past, which makes the guard long over.
        m_underSince = samePlace ? m_now : -1e9;
    }
    // The small tolerance lets a press exactly at the end of the guard through despite rounding. A
    // guarded press still gets its down, drag and up hooks; release withholds just the click.
    m_guarded = m_now != kUntimed && clicks && m_now - m_underSince < kAppearGuard - 1e-9;
    m_pointerKnown = true;
    m_pressPosition = m_lastPosition = world;
    m_delta = {};
    // All receivers are chosen before any hook runs, since ending an edit or onPointerDown may
    // change the tree.
    m_pressed = Handle<Element>(target);
    m_downReceiver = Handle<Component>(receiver<PointerDownHandler>(target));
    m_upReceiver = Handle<Component>(receiver<PointerUpHandler>(target));
    m_clickReceiver = Handle<Component>(receiver<PointerClickHandler>(target));
    m_dragReceiver = Handle<Component>(receiver<DragHandler>(target));

    // A press anywhere but on the focused field ends its edit.
    if (InputField* field = focused();
        field && !(target && (target == &field->element() || target->isChildOf(field->element()))))
        blur();
    if (auto* down = as<PointerDownHandler>(m_downReceiver)) down->onPointerDown(makeEvent(world));
}

void Input::pointerMove(const InputEvent& event) {
    // Moves with nothing pressed are dropped, so the last position stays where the last press or
    // release was.
    if (!m_down || event.pointerId != m_pointerId) return;
    Vec2 world = toWorld(event.position);
    m_delta = world - m_lastPosition;
    m_lastPosition = world;
    if (!m_dragging) {
        // The last position has already advanced, so the first drag event carries the latest step
        // alone: with a threshold of 10, two moves of 6 start the drag with a delta of 6, not 12.
        // With no drag receiver the press never becomes a drag and can still click after a long
        // move.
        if (length(world - m_pressPosition) < kDragThreshold || !as<DragHandler>(m_dragReceiver)) return;
        m_dragging = true;
        if (auto* begin = as<BeginDragHandler>(m_dragReceiver)) begin->onBeginDrag(makeEvent(world));
    }
    if (auto* drag = as<DragHandler>(m_dragReceiver)) drag->onDrag(makeEvent(world));
}

void Input::pointerUp(const InputEvent& event) {
    if (!m_down || event.pointerId != m_pointerId) return;
    release(toWorld(event.position), false);
}

// Ends the press with its up and end-drag hooks but no click. That path does no hit test, so it
// works outside process, when there are no roots.
void Input::cancelPress() {
    if (m_down) release(m_lastPosition, true);
}

void Input::release(Vec2 world, bool cancelled) {
    m_delta = world - m_lastPosition;
    m_lastPosition = world;
    // Cleared before the hooks run, so a hook that calls cancelPress does not release a second
    // time.
    m_down = false;
    const PointerEvent pointer = makeEvent(world);
    // The release reaches its receiver even if the element went inactive meanwhile, so a held look never sticks.
    if (Component* c = m_upReceiver.get(); c && c->enabled())
        if (auto* up = dynamic_cast<PointerUpHandler*>(c)) up->onPointerUp(pointer);
    if (!cancelled && !m_dragging && m_clickReceiver && !m_guarded) {
        // The release must land on what the press would click (the press's hooks may have changed the tree).
        m_order.build(m_roots);
        Component* clickHere = receiver<PointerClickHandler>(hit(world));
        if (clickHere == m_clickReceiver.get()) {
            if (auto* click = as<PointerClickHandler>(m_clickReceiver); click && click->acceptsClick()) {
                // The selection is set first, so the click handler already sees itself as
                // selected.
                setSelection(&clickHere->element());
                click->onPointerClick(pointer);
            }
        }
    }
    if (m_dragging)
        if (auto* end = as<EndDragHandler>(m_dragReceiver)) end->onEndDrag(pointer);
    m_dragging = false;
    m_pressed = {};
    m_downReceiver = m_upReceiver = m_clickReceiver = m_dragReceiver = {};
}

void Input::scroll(const InputEvent& event) {
    m_order.build(m_roots);
    Element* target = hit(toWorld(event.position));
    Vec2 amount{event.scroll.x, -event.scroll.y};  // world y is up
    ScrollView* forX = nullptr;
    ScrollView* forY = nullptr;
    // The innermost view that takes an axis gets it. For a sideways row inside a vertical list,
    // (5, -30) can split into (5, 0) for the row and (0, -30) for the list.
    for (Element* e = target; e && !(forX && forY); e = e->parent())
        for (const auto& c : e->components()) {
            auto* view = dynamic_cast<ScrollView*>(c.get());
            if (!view || !c->enabled()) continue;
            if (!forX && view->takesScrollX(amount)) forX = view;
            if (!forY && view->takesScrollY(amount)) forY = view;
        }
    // Either one view takes both axes and gets the amount in a single call, or none takes any and
    // the turn is dropped.
    if (forX == forY) {
        if (forX) forX->scrollBy(amount);
        return;
    }
    if (forX) forX->scrollBy({amount.x, 0});
    if (forY) forY->scrollBy({0, amount.y});
}

}  // namespace glamora
