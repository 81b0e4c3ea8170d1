/*
 * Checks scroll view, input field, button and slider on small element trees, without an engine or
 * a frame loop. Scroll view, button and slider have their pointer handlers called directly with
 * hand-made events, while the input field gets its keys and presses through Input::process with
 * the canvas as the root. Time passes only where a test calls update() with a step of its own, so
 * glides come out the same on each run. The fixtures build a new tree for each test, and their
 * members depend on being declared in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TestTree.h"
#include "engine/ui/Text.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

// ---- scroll view ----

class ScrollViewTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so both elements exist here. The scroll view
    // sits on the viewport element itself.
    ScrollViewTest() {
        scroll.setContent(&content);
        scroll.setViewport(&view);
    }
    // Sends one move of dy; the caller begins and ends the drag. Repeated calls give the same
    // position, so it is the delta that adds up: five calls of 10 move the content by 50.
    void drag(float dy) {
        PointerEvent e;
        e.position = {200, 400 + dy};
        e.delta = {0, dy};
        scroll.onDrag(e);
    }

    // The order of these members matters: each initialiser uses one above it, and the references
    // point into the tree that canvas holds.
    std::unique_ptr<Element> canvas = makeCanvas();
    Element& view = addRect(*canvas, "view", {200, 400}, {200, 200});
    ScrollView& scroll = view.addComponent<ScrollView>();
    // A 600-high list in the 200-high viewport, its top on the viewport's top: anchored y runs from -100 (top
    // shown) to 300 (bottom shown).
    Element& content = addRect(view, "content", {100, -100}, {200, 600});
};

TEST_F(ScrollViewTest, DragMovesTheContentAndClampsItAtBothEnds) {
    scroll.onBeginDrag({});
    drag(50);  // dragging up shows what lies below
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, -50);
    drag(1000);  // cannot go past the list's end: its bottom stops at the viewport's bottom
    // -50 + 1000 would be 950; the clamp leaves 300. The normalized position runs the other way
    // from the anchored one: 0 at the list's bottom, 1 at its top.
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 300);
    EXPECT_NEAR(scroll.normalizedPosition().y, 0, 1e-5f);
    drag(-2000);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, -100);
    EXPECT_NEAR(scroll.normalizedPosition().y, 1, 1e-5f);
    scroll.onEndDrag({});
    // A horizontal drag does nothing on a vertical list.
    scroll.onBeginDrag({});
    PointerEvent sideways;
    sideways.position = {300, 400};
    sideways.delta = {100, 0};
    scroll.onDrag(sideways);
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, 100);
}

TEST_F(ScrollViewTest, AFlickGlidesSlowsDownAndStopsAtTheEnd) {
    scroll.onBeginDrag({});
    // 10 units in each 0.02 s step is a finger speed of 500 a second. The updates between the
    // moves let the scroll view see that speed before the release.
    for (int i = 0; i < 5; ++i) {
        drag(10);
        scroll.update(0.02f);
    }
    scroll.onEndDrag({});
    float released = content.anchoredPosition().y;
    float speed = scroll.velocity().y;
    EXPECT_GT(speed, 100);
    scroll.update(0.02f);
    float firstStep = content.anchoredPosition().y - released;
    EXPECT_GT(firstStep, 0);
    for (int i = 0; i < 10; ++i) scroll.update(0.02f);
    EXPECT_LT(scroll.velocity().y, speed);  // slowing
    for (int i = 0; i < 2000; ++i) scroll.update(0.02f);
    // Exactly 0, not merely small: after 40 s of steps the glide must have ended, not still be
    // creeping.
    EXPECT_EQ(scroll.velocity().y, 0);
    EXPECT_GT(content.anchoredPosition().y, released + firstStep);
    EXPECT_LE(content.anchoredPosition().y, 300);  // never past the end

    // A hard flick runs into the end and stops there.
    content.setAnchoredPosition({100, -100});
    scroll.onBeginDrag({});
    // From -100 to 50 in a single step, a finger speed of 7500 a second, with 250 left before the
    // end at 300.
    drag(150);
    scroll.update(0.02f);
    scroll.onEndDrag({});
    for (int i = 0; i < 200; ++i) scroll.update(0.02f);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 300);
    EXPECT_EQ(scroll.velocity().y, 0);
}

TEST_F(ScrollViewTest, ContentMovedOutOfBoundsByCodeComesBackOnTheNextFrame) {
    content.setAnchoredPosition({100, 900});
    // Setting the position does not clamp it; the update does. The jump back from 900 to 300 must
    // not count as speed, or the list would start to glide.
    scroll.update(0.02f);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 300);
    EXPECT_EQ(scroll.velocity().y, 0);
}

TEST_F(ScrollViewTest, ScrollIntoViewMovesTheLeastAndShortContentKeepsToTheTop) {
    Element& item = addRect(content, "item", {100, 60}, {100, 100});  // near the list's bottom: y 10..110 of 600
    // The item starts 390 below the viewport's bottom (content bottom at -400, plus 10), so the
    // least move takes the content from -100 to 290. Local points are measured from the centre
    // pivot, hence -50 for the item's bottom and -100 for the viewport's.
    scroll.scrollIntoView(item);
    // Shown with the least move: its bottom on the viewport's bottom.
    Vec2 bottom = view.worldToLocal(item.localToWorld({0, -50}));
    EXPECT_NEAR(bottom.y, -100, 1e-3f);
    // 100 of content cannot reach both ends of a 200-high viewport, so the top edge decides, and
    // the drag of 80 must not pull it away.
    content.setSizeDelta({200, 100});  // shorter than the viewport
    scroll.onBeginDrag({});
    drag(80);
    Vec2 top = view.worldToLocal(content.localToWorld({0, 50}));
    EXPECT_NEAR(top.y, 100, 1e-3f);
}

TEST_F(ScrollViewTest, WheelMovesWithoutAGlideAndStopsOne) {
    scroll.onBeginDrag({});
    for (int i = 0; i < 5; ++i) {
        drag(10);
        scroll.update(0.02f);
    }
    scroll.onEndDrag({});
    ASSERT_GT(scroll.velocity().y, 100);
    // The drags left the content at -50, so 30 more gives -20. The assertion above makes sure
    // there is a glide to stop.
    scroll.scrollBy({0, 30});
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, -20);
    EXPECT_EQ(scroll.velocity().y, 0);
    scroll.update(0.02f);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, -20);

    // A wheel turn while a finger holds the list is no flick either.
    scroll.onBeginDrag({});
    // -20 + 100 is 80, well short of the end at 300, so it is not the clamp that holds the list
    // there. Taken as finger movement, 100 in one step would start a fast glide.
    scroll.scrollBy({0, 100});
    scroll.update(0.02f);
    scroll.onEndDrag({});
    for (int i = 0; i < 10; ++i) scroll.update(0.02f);
    EXPECT_FLOAT_EQ(content.anchoredPosition().y, 80);
}

// ---- input field ----

class InputFieldTest : public ::testing::Test {
protected:
    // The listeners record the text at the moment of each event, so the tests can check how often
    // an event fires as well as what it saw.
    InputFieldTest() {
        field.setCharacterLimit(5);
        field.onValueChanged().addListener([this] { changes.push_back(field.text()); });
        field.onEndEdit().addListener([this] { ends.push_back(field.text()); });
    }
    // Feeds one event straight to Input, which passes it on to the focused field; nothing is
    // queued.
    void type(InputEvent::Kind kind, std::string text = {}) {
        InputEvent e;
        e.kind = kind;
        e.text = std::move(text);
        Element* roots[] = {canvas.get()};
        input.process({&e, 1}, roots);
    }

    Input input;
    std::unique_ptr<Element> canvas = makeCanvas();
    Element& box = addRect(*canvas, "name", {300, 300}, {300, 80});
    InputField& field = box.addComponent<InputField>();
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingWhileFocusedKeepsToTheLimitInCharacters) {
    type(InputEvent::Kind::TextInput, "ab");
    EXPECT_TRUE(field.text().empty());  // not focused yet
    field.activate();
    type(InputEvent::Kind::TextInput, "An");
    type(InputEvent::Kind::TextInput, "n\xC3\xA9");  // "é" is one character of two bytes
    // "Anné" holds 4 of the 5 characters, so only "x" fits. Counted in bytes, the text would
    // already be full at 5.
    type(InputEvent::Kind::TextInput, "xyz");        // over the limit: cut
    type(InputEvent::Kind::TextInput, "q");          // full: no change, no event
    EXPECT_EQ(field.text(), "Ann\xC3\xA9x");
    EXPECT_EQ(changes, (std::vector<std::string>{"An", "Ann\xC3\xA9", "Ann\xC3\xA9x"}));
    type(InputEvent::Kind::Backspace);
    type(InputEvent::Kind::Backspace);  // removes both bytes of "é"
    EXPECT_EQ(field.text(), "Ann");
    // Control characters are dropped one by one, and the rest of the same event is still typed.
    type(InputEvent::Kind::TextInput, "\n\t!");
    EXPECT_EQ(field.text(), "Ann!");
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, SubmitOrAPressElsewhereEndsTheEditOnce) {
    field.activate();
    type(InputEvent::Kind::TextInput, "Mia");
    type(InputEvent::Kind::Submit);
    // One entry only: losing the focus on Submit must not report the end a second time.
    EXPECT_EQ(ends, std::vector<std::string>{"Mia"});
    EXPECT_FALSE(field.isFocused());
    type(InputEvent::Kind::TextInput, "x");
    EXPECT_EQ(field.text(), "Mia");

    field.activate();
    InputEvent press;
    press.kind = InputEvent::Kind::PointerDown;
    // The box covers x 150..450 and y 260..340, so this point is outside it. The edit ends with an
    // event even though the text did not change.
    press.position = {900, 100};
    Element* roots[] = {canvas.get()};
    input.process({&press, 1}, roots);
    EXPECT_EQ(ends, (std::vector<std::string>{"Mia", "Mia"}));
    EXPECT_FALSE(field.isFocused());
}

TEST_F(InputFieldTest, SetTextCutsToTheLimitAndTellsOnlyOfChanges) {
    field.setText("Alexandra");
    EXPECT_EQ(field.text(), "Alexa");
    field.setText("Alexa");
    // The second setText gives the same text as the cut first one, so it adds no entry.
    EXPECT_EQ(changes, std::vector<std::string>{"Alexa"});
    field.setInteractable(false);
    field.activate();
    EXPECT_FALSE(field.isFocused());
}

// Editing keys over "Zoë" (the "ë" two bytes): each case starts focused with the caret after the text, sends its
// keys (a word each: a key name, "+" before it for Shift, anything else is typed) and checks the text, the caret and
// the selection's other end, counted in characters.
struct EditCase {
    const char* what;
    std::vector<std::string> keys;
    const char* text;
    int caret, anchor;
};

// Adds the case parameter to the fixture above, so each case starts with a new field and tree.
class InputFieldKeys : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputFieldKeys, EditAtTheCaret) {
    const EditCase& c = GetParam();
    // Replaces the fixture's 5: "Zoë" takes 3 characters and leaves room for 3 more.
    field.setCharacterLimit(6);
    field.setText("Zo\xC3\xAB");
    field.activate();
    const std::map<std::string, EditKey> named = {{"left", EditKey::Left},     {"right", EditKey::Right},
                                                  {"home", EditKey::Home},     {"end", EditKey::End},
                                                  {"delete", EditKey::Delete}, {"all", EditKey::SelectAll}};
    for (const std::string& key : c.keys) {
        // A leading "+" is always taken as Shift, so a case cannot type a plus sign this way.
        const bool shift = key.starts_with("+");
        const std::string name = shift ? key.substr(1) : key;
        InputEvent e;
        if (name == "backspace") {
            e.kind = InputEvent::Kind::Backspace;
        } else if (auto it = named.find(name); it != named.end()) {
            e.kind = InputEvent::Kind::Edit;
            e.editKey = it->second;
            e.extend = shift;
        } else {
            // The whole word goes in as one event, which lets a case overrun the limit in the
            // middle of an insertion.
            e.kind = InputEvent::Kind::TextInput;
            e.text = name;
        }
        Element* roots[] = {canvas.get()};
        input.process({&e, 1}, roots);
    }
    EXPECT_EQ(field.text(), c.text) << c.what;
    EXPECT_EQ(field.caretIndex(), c.caret) << c.what;
    EXPECT_EQ(field.anchorIndex(), c.anchor) << c.what;
}

// In "shift extends", the caret goes from 3 to 1 with the anchor at 3, and "y" replaces "oë":
// "Zy", caret 2. In the last case "Zoëabc" is full at 6; replacing the selected "c" frees one
// place, so only "x" of "xyz" goes in. Some expected texts are split into two literals because a
// hex escape takes in any hex digits after it, and "abc" would become part of the "ë". Test names
// use the index, since the descriptions contain spaces, which are not allowed there.
INSTANTIATE_TEST_SUITE_P(
    InputFieldTest, InputFieldKeys,
    ::testing::Values(
        EditCase{"typing at the front", {"home", "A"}, "AZo\xC3\xAB", 1, 1},
        EditCase{"left steps over a two-byte letter", {"left", "-"}, "Zo-\xC3\xAB", 3, 3},
        EditCase{"backspace in the middle", {"left", "backspace"}, "Z\xC3\xAB", 1, 1},
        EditCase{"delete takes the letter after", {"home", "right", "delete"}, "Z\xC3\xAB", 1, 1},
        EditCase{"delete at the end and backspace at the front do nothing", {"delete", "home", "backspace"},
                 "Zo\xC3\xAB", 0, 0},
        EditCase{"right stops at the end", {"right", "right"}, "Zo\xC3\xAB", 3, 3},
        EditCase{"shift extends, typing replaces", {"+left", "+left", "y"}, "Zy", 2, 2},
        EditCase{"an arrow collapses the selection to its near end", {"+home", "right"}, "Zo\xC3\xAB", 3, 3},
        EditCase{"shift+end from the front selects all", {"home", "+end"}, "Zo\xC3\xAB", 3, 0},
        EditCase{"select all, then delete", {"all", "delete"}, "", 0, 0},
        EditCase{"select all, then backspace", {"all", "backspace"}, "", 0, 0},
        EditCase{"the limit holds in the middle", {"home", "abcdef"}, "abcZo\xC3\xAB", 3, 3},
        EditCase{"a full field takes nothing, keeping its end", {"abc", "home", "x"}, "Zo\xC3\xAB" "abc", 0, 0},
        EditCase{"a selection makes room for as much as it held", {"abc", "+left", "xyz"}, "Zo\xC3\xAB" "abx", 6, 6}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- button ----

TEST(Button, InteractableNeedsItsFlagItsEnabledStateAnActiveElementAndEveryGroupAbove) {
    auto canvas = makeCanvas();
    Element& panel = addRect(*canvas, "panel", {300, 300}, {400, 400});
    auto& group = panel.addComponent<CanvasGroup>();
    Element& e = addRect(panel, "buy", {100, 100}, {100, 100});
    Button& button = e.addComponent<Button>();
    EXPECT_TRUE(button.isInteractable());

    struct Case {
        const char* what;
        std::function<void()> breakIt, mendIt;
    };
    // Each entry breaks one condition alone and restores it, so the next starts from a working
    // button. The inactive element is the panel, not the button's own.
    const Case cases[] = {
        {"flag", [&] { button.setInteractable(false); }, [&] { button.setInteractable(true); }},
        {"component disabled", [&] { button.setEnabled(false); }, [&] { button.setEnabled(true); }},
        {"element inactive", [&] { panel.setActive(false); }, [&] { panel.setActive(true); }},
        {"group", [&] { group.setInteractable(false); }, [&] { group.setInteractable(true); }},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        // The previous listener refers to a clicks counter that ended with its loop pass, so it
        // has to go before another click.
        button.onClick().removeListeners();
        button.onClick().addListener([&] { ++clicks; });
        c.breakIt();
        EXPECT_FALSE(button.isInteractable()) << c.what;
        // The handler is called directly, so the button itself must refuse the click.
        button.onPointerClick({});
        EXPECT_EQ(clicks, 0) << c.what;
        c.mendIt();
        button.onPointerClick({});
        EXPECT_EQ(clicks, 1) << c.what;
    }
}

TEST(Button, PressedLookShrinksWhileHeldAndComesBack) {
    auto canvas = makeCanvas();
    Element& e = addRect(*canvas, "play", {300, 300}, {100, 100});
    // A scale other than 1 shows that the press shrinks the element from its own scale and returns
    // to that, not to 1.
    e.setLocalScale({2, 2, 1});
    Button& button = e.addComponent<Button>();
    button.onPointerDown({});
    EXPECT_LT(e.localScale().x, 2);
    button.onPointerUp({});
    EXPECT_FLOAT_EQ(e.localScale().x, 2);
    button.setTransition(Button::Transition::Tint);
    button.onPointerDown({});
    EXPECT_LT(button.tint().r, 1);
    button.onPointerUp({});
    EXPECT_FLOAT_EQ(button.tint().r, 1);
}

// ---- slider ----

TEST(Slider, PressAndDragSetTheValueAlongTheRect) {
    auto canvas = makeCanvas();
    Element& e = addRect(*canvas, "volume", {300, 300}, {400, 40});  // x 100..500
    Slider& slider = e.addComponent<Slider>();
    int changes = 0;
    slider.onValueChanged().addListener([&] { ++changes; });
    PointerEvent at;
    // (200 - 100) / 400 is 0.25: the press alone sets the value, before any drag. Further on, 900
    // lies past the right edge at 500 and clamps to 1.
    at.position = {200, 300};
    slider.onPointerDown(at);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    at.position = {900, 300};
    slider.onDrag(at);
    EXPECT_FLOAT_EQ(slider.value(), 1);
    // The same point again leaves the value at 1, so the count stays at one change for the press
    // and one for the first drag.
    slider.onDrag(at);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace glamora
