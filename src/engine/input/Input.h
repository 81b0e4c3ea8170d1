#pragma once
// Pointer and keyboard input, fed once per frame by the frame loop with the backend's events. A press goes to the
// topmost raycast target under the pointer (an enabled Image or Text marked as one), walking the drawing order
// backwards: canvas groups that do not block raycasts let it through, scroll-view clips hide what lies outside
// them, inactive elements are not there. From the element hit, each hook goes to the nearest component up the
// tree that implements it (see PointerHandlers.h). A release on the press's click receiver without a drag clicks
// it and makes its element the current selection; moving further than kDragThreshold from the press turns the
// gesture into a drag of the nearest drag receiver (a scroll view, a slider, a behaviour with drag hooks). One
// pointer is followed at a time; other fingers are ignored until it lifts.
//
// A mouse wheel or touchpad turn scrolls what lies under the pointer, found by the same hit test, pressed or not:
// each of its parts (across, up and down) goes to the nearest ScrollView up the tree that takes it.
//
// Keyboard text goes to the focused InputField; focusing one starts the backend's text input, blurring it stops it.
//
// A control that turns up under a resting pointer (the play button that replaces a price under the finger that just
// bought) takes no click until it has been there kAppearGuard seconds, so the second tap of a double tap lands on
// nothing. Only a pointer that stayed put counts: a press somewhere new finds what was already there.
#include <span>
#include <string>
#include <vector>

#include "engine/device/Backend.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/render/DrawOrder.h"

namespace glamora {

class Component;
class Element;
class InputField;

class Input {
public:
    static constexpr float kDragThreshold = 10;  // canvas units
    static constexpr double kAppearGuard = 0.3;   // seconds
    static constexpr double kUntimed = -1;        // process() without a clock: no appear guard

    // backend may be null (logic tests without a platform): text input is then not started.
    explicit Input(Backend* backend = nullptr);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The engine's instance (the one most recently constructed and still alive), or nullptr.
    static Input* current();

    // roots: the persistent objects' roots and the open scene's, in drawing order. now: the frame's time in
    // seconds, for the appear guard (kUntimed leaves it off).
    void process(std::span<const InputEvent> events, std::span<Element* const> roots, double now = kUntimed);

    // ---- selection ----
    Element* selection() const { return m_selection.get(); }
    void setSelection(Element* element) { m_selection = Handle<Element>(element); }
    // The current instance's selection (nullptr when there is none or no input).
    static Element* currentSelection();

    // ---- text focus ----
    InputField* focused() const { return m_focused.get(); }
    void focus(InputField& field);
    // Ends the focused field's edit (onEndEdit) and stops text input.
    void blur();

    // ---- this frame ----
    // Esc / the phone's back key: also pressed the topmost usable button marked as a back key.
    bool backPressed() const { return m_backPressed; }
    bool quitAsked() const { return m_quitAsked; }
    bool isPointerDown() const { return m_down; }
    bool isDragging() const { return m_dragging; }
    // The held pointer lets go where it last was, as a cancelled press: its up and end-drag hooks run, nothing is
    // clicked (the game went out of the player's sight mid-gesture). Nothing happens when no pointer is down.
    void cancelPress();

    // How long a press at a world position must still wait before it can click (0 when it can now): a scripted
    // player taps what she sees, so she waits out the appear guard of a control that just came up there.
    double appearGuardLeft(Vec2 world, std::span<Element* const> roots);

    // The topmost raycast target at a world position, in the order of the last process() (rebuilt from roots).
    Element* raycast(Vec2 world, std::span<Element* const> roots);

private:
    // Presses the topmost usable button that answers the key (the back key, or a shortcut's name).
    void pressKey(bool back, const std::string& shortcut);
    static void edit(InputField& field, const InputEvent& event);
    // Follows what would be clicked at the resting pointer: a change starts its guard time.
    void watchUnderPointer();
    Element* hit(Vec2 world) const;
    void pointerDown(const InputEvent& event);
    void pointerMove(const InputEvent& event);
    void pointerUp(const InputEvent& event);
    // world: where the pointer lets go; cancelled: no click.
    void release(Vec2 world, bool cancelled);
    void scroll(const InputEvent& event);
    PointerEvent makeEvent(Vec2 world) const;

    Backend* m_backend;
    Input* m_previous = nullptr;
    DrawOrder m_order;
    std::span<Element* const> m_roots;

    Handle<Element> m_selection;
    Handle<InputField> m_focused;
    bool m_textInputActive = false;  // the backend's text input is on
    bool m_backPressed = false;
    bool m_quitAsked = false;

    // The gesture in progress.
    bool m_down = false;
    bool m_dragging = false;
    int m_pointerId = 0;
    Vec2 m_pressPosition;
    Vec2 m_lastPosition;
    Vec2 m_delta;
    Handle<Element> m_pressed;
    Handle<Component> m_downReceiver;
    Handle<Component> m_upReceiver;
    Handle<Component> m_clickReceiver;
    Handle<Component> m_dragReceiver;
    bool m_guarded = false;  // the press landed on a control that only just appeared: it clicks nothing

    // The appear guard: the click receiver under the last pointer position, and since when it has been there.
    double m_now = kUntimed;
    bool m_pointerKnown = false;
    Handle<Component> m_underPointer;
    double m_underSince = 0;
};

}  // namespace glamora
