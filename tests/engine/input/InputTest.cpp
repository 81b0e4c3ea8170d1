#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TestTree.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

// A drag tool: hears every pointer hook and writes it down.
class PointerLog : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
    GLAMORA_COMPONENT(PointerLog)
public:
    void onPointerDown(const PointerEvent&) override { log.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { log.push_back("up"); }
    void onBeginDrag(const PointerEvent& e) override { log.push_back("begin"), deltas.push_back(e.delta); }
    void onDrag(const PointerEvent& e) override { log.push_back("drag"), deltas.push_back(e.delta); }
    void onEndDrag(const PointerEvent&) override { log.push_back("end"); }
    std::vector<std::string> log;
    std::vector<Vec2> deltas;
};

class InputTest : public ::testing::Test {
protected:
    // Canvas positions are y down from the top-left; world is y up.
    static Vec2 canvasAt(Vec2 world) { return {world.x, kCanvasHeight - world.y}; }

    void send(InputEvent::Kind kind, Vec2 world) {
        InputEvent e;
        e.kind = kind;
        e.position = canvasAt(world);
        events.push_back(e);
    }
    void flush() {
        Element* roots[] = {canvas.get()};
        input.process(events, roots);
        events.clear();
    }
    void click(Vec2 world) {
        send(InputEvent::Kind::PointerDown, world);
        send(InputEvent::Kind::PointerUp, world);
        flush();
    }
    Button& button(Element& parent, const std::string& name, Vec2 at, std::vector<std::string>* clicks) {
        Element& e = addRect(parent, name, at, {100, 100});
        e.addComponent<Image>();
        Button& b = e.addComponent<Button>();
        b.onClick().addListener([clicks, name] { clicks->push_back(name); });
        return b;
    }

    Input input;
    std::vector<InputEvent> events;
    std::unique_ptr<Element> canvas = makeCanvas();
    std::vector<std::string> clicks;
};

TEST_F(InputTest, ClickGoesToTheTopmostTargetAndSelectsIt) {
    button(*canvas, "under", {200, 200}, &clicks);
    button(*canvas, "over", {250, 200}, &clicks);  // drawn later: on top where they overlap
    click({225, 200});
    click({160, 200});
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));
    EXPECT_EQ(Input::currentSelection()->name(), "under");
    click({600, 600});  // nothing there
    EXPECT_EQ(clicks.size(), 2u);
    // A button shrunk to nothing (a popup before its grow animation) is not there either.
    Button& popup = button(*canvas, "popup", {0, 0}, &clicks);
    popup.element().setLocalScale({0, 0, 1});
    click({0, 0});
    click({540, 960});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputTest, ReleaseOffTheButtonDoesNotClick) {
    button(*canvas, "a", {200, 200}, &clicks);
    send(InputEvent::Kind::PointerDown, {200, 200});
    send(InputEvent::Kind::PointerUp, {400, 400});
    flush();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, ChildImageClicksItsButton) {
    Button& b = button(*canvas, "buy", {200, 200}, &clicks);
    addRect(b.element(), "icon", {50, 50}, {40, 40}).addComponent<Image>();
    click({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"buy"});
}

TEST_F(InputTest, CanvasGroupsAndActivityDecideWhatThePressReaches) {
    button(*canvas, "back", {200, 200}, &clicks);
    Element& overlay = addRect(*canvas, "overlay", {200, 200}, {400, 400});
    overlay.addComponent<Image>();
    auto& group = overlay.addComponent<CanvasGroup>();

    click({200, 200});  // the overlay swallows it
    EXPECT_TRUE(clicks.empty());

    group.setBlocksRaycasts(false);
    click({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"back"});

    group.setBlocksRaycasts(true);
    overlay.setActive(false);
    click({200, 200});
    EXPECT_EQ(clicks.size(), 2u);

    // A non-interactable group still blocks, and its buttons do not click.
    overlay.setActive(true);
    Button& inner = button(overlay, "inner", {200, 200}, &clicks);
    group.setInteractable(false);
    Element* selectedBefore = Input::currentSelection();
    click({200, 200});
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(inner.isInteractable());
    EXPECT_EQ(Input::currentSelection(), selectedBefore);  // a control that cannot be used is not selected
    group.setInteractable(true);
    click({200, 200});
    EXPECT_EQ(clicks.back(), "inner");
}

TEST_F(InputTest, ScrollViewClipHidesItsContentOutsideTheViewport) {
    button(*canvas, "behind", {200, 100}, &clicks);
    Element& view = addRect(*canvas, "view", {200, 400}, {200, 200});
    auto& scroll = view.addComponent<ScrollView>();
    Element& content = addRect(view, "content", {100, 100}, {200, 600});
    scroll.setContent(&content);
    // content spans y 100..700 in the world; a button at its bottom lies below the viewport (300..500).
    button(content, "low", {100, 50}, &clicks);
    click({200, 150});
    EXPECT_EQ(clicks, std::vector<std::string>{"behind"});
    content.setAnchoredPosition({100, 300});  // scrolled up: the low button shows at y 350
    click({200, 350});
    EXPECT_EQ(clicks.back(), "low");
}

TEST_F(InputTest, DragPastTheThresholdGoesToTheNearestDragReceiverInsteadOfClicking) {
    Element& tool = addRect(*canvas, "tool", {500, 500}, {200, 200});
    auto& hooks = tool.addComponent<PointerLog>();
    button(tool, "cap", {100, 100}, &clicks);  // a button on the tool: presses on it still drag the tool

    send(InputEvent::Kind::PointerDown, {500, 500});
    send(InputEvent::Kind::PointerMove, {504, 500});  // under the threshold: nothing yet
    send(InputEvent::Kind::PointerMove, {515, 490});
    send(InputEvent::Kind::PointerMove, {530, 480});
    send(InputEvent::Kind::PointerUp, {530, 480});
    flush();
    EXPECT_TRUE(clicks.empty());
    // The button took the down and up; the tool, nearest drag receiver, the drag.
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    ASSERT_EQ(hooks.deltas.size(), 3u);
    EXPECT_FLOAT_EQ(hooks.deltas[0].x, 11);
    EXPECT_FLOAT_EQ(hooks.deltas[0].y, -10);  // world y up: moving down the screen is negative
    EXPECT_FLOAT_EQ(hooks.deltas[2].x, 15);

    // A wobble under the threshold is still a click.
    send(InputEvent::Kind::PointerDown, {500, 500});
    send(InputEvent::Kind::PointerMove, {506, 503});
    send(InputEvent::Kind::PointerUp, {506, 503});
    flush();
    EXPECT_EQ(clicks, std::vector<std::string>{"cap"});
}

TEST_F(InputTest, OnlyTheFirstPointerIsFollowed) {
    Element& tool = addRect(*canvas, "tool", {500, 500}, {200, 200});
    tool.addComponent<Image>();
    auto& hooks = tool.addComponent<PointerLog>();
    InputEvent second;
    second.pointerId = 1;
    send(InputEvent::Kind::PointerDown, {500, 500});
    second.kind = InputEvent::Kind::PointerDown;
    second.position = canvasAt({520, 520});
    events.push_back(second);
    second.kind = InputEvent::Kind::PointerUp;
    events.push_back(second);
    send(InputEvent::Kind::PointerUp, {500, 500});
    flush();
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"down", "up"}));
}

// A button held down while something hides its panel must not stay shrunk when the panel comes back.
TEST_F(InputTest, ButtonHiddenWhileHeldGetsItsLookBack) {
    Element& panel = addRect(*canvas, "panel", {300, 300}, {400, 400});
    Button& b = button(panel, "ok", {200, 200}, &clicks);
    send(InputEvent::Kind::PointerDown, {300, 300});
    flush();
    EXPECT_TRUE(b.isPressed());
    EXPECT_LT(b.element().localScale().x, 1);
    panel.setActive(false);
    send(InputEvent::Kind::PointerUp, {300, 300});
    flush();
    panel.setActive(true);
    EXPECT_FALSE(b.isPressed());
    EXPECT_FLOAT_EQ(b.element().localScale().x, 1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, PressingAButtonInCodeSelectsItAndRunsItsActionsInOrder) {
    Button& b = button(*canvas, "again", {200, 200}, &clicks);
    b.onClick().addListener([&] { clicks.push_back("second action"); });
    b.setInteractable(false);  // pressing in code does not ask
    b.press();
    EXPECT_EQ(clicks, (std::vector<std::string>{"again", "second action"}));
    EXPECT_EQ(Input::currentSelection(), &b.element());
}

}  // namespace
}  // namespace glamora

namespace glamora {
namespace {

// Esc presses the topmost usable back key: an open panel's close button before the screen's back button, and
// nothing that is hidden or switched off.
TEST_F(InputTest, BackPressesTheTopmostUsableBackKey) {
    auto back = [&] {
        InputEvent e;
        e.kind = InputEvent::Kind::Back;
        events.push_back(e);
        flush();
    };
    button(*canvas, "screenBack", {100, 1800}, &clicks).setBackKey(true);
    button(*canvas, "play", {540, 960}, &clicks);
    Element& panel = addRect(*canvas, "panel", {540, 960}, {800, 800});
    button(panel, "panelClose", {700, 700}, &clicks).setBackKey(true);
    back();
    panel.setActive(false);
    back();
    canvas->find("screenBack")->getComponent<Button>()->setInteractable(false);
    back();
    EXPECT_TRUE(input.backPressed());
    EXPECT_EQ(clicks, (std::vector<std::string>{"panelClose", "screenBack"}));
}

}  // namespace
}  // namespace glamora
