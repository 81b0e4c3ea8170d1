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

// A small picture with a hit minimum takes presses over that area about its centre, and only there.
TEST_F(InputTest, AHitMinimumGrowsWhereASmallControlTakesPresses) {
    Element& e = addRect(*canvas, "close", {500, 500}, {44, 44});
    e.addComponent<Image>().setHitMinimum({96, 96});
    e.addComponent<Button>().onClick().addListener([this] { clicks.push_back("close"); });
    click({540, 460});  // inside 96 x 96, outside the picture
    click({500, 549});  // just outside 96 x 96
    EXPECT_EQ(clicks, (std::vector<std::string>{"close"}));
    // Each way on its own: wider than its minimum it keeps its width; lower, it grows to its minimum height.
    e.setSizeDelta({200, 40});
    click({590, 500});
    click({620, 500});
    click({500, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"close", "close", "close"}));
}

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

// A closed window that slid off the canvas but stays active (the dress-up screen's buy window) must not swallow the
// back key meant for the screen's own back button.
TEST_F(InputTest, BackKeyParkedOffTheCanvasTakesNoBackPress) {
    button(*canvas, "previewBack", {100, 1800}, &clicks).setBackKey(true);
    Element& window = addRect(*canvas, "buyWindow", {540, -600}, {800, 800});  // wholly below the canvas
    button(window, "close", {700, 700}, &clicks).setBackKey(true);
    InputEvent e;
    e.kind = InputEvent::Kind::Back;
    events.push_back(e);
    flush();
    window.setAnchoredPosition({540, 960});  // slid back in: its close button takes the back key again
    events.push_back(e);
    flush();
    EXPECT_EQ(clicks, (std::vector<std::string>{"previewBack", "close"}));
}

// The appear guard: a control that comes up under a resting pointer clicks only once it has been there 0.3 s; a
// press somewhere new, or a second tap on the same control, clicks at once.
struct AppearCase {
    const char* what;
    bool swapUnderPointer;  // the first tap replaces its button with another at the same place
    double secondTapAfter;  // seconds after the first tap
    float secondTapX;       // where the second tap lands (world x; the first is at 200)
    bool secondClicks;
};

class AppearGuardTest : public InputTest, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(AppearGuardTest, SecondTap) {
    const AppearCase& c = GetParam();
    Button& price = button(*canvas, "price", {200, 200}, &clicks);
    Button& play = button(*canvas, "play", {200, 200}, &clicks);
    play.element().setActive(false);
    button(*canvas, "other", {600, 200}, &clicks);
    if (c.swapUnderPointer)
        price.onClick().addListener([&] {
            price.element().setActive(false);
            play.element().setActive(true);
        });
    Element* roots[] = {canvas.get()};
    double now = 1.0;
    auto frame = [&] {
        input.process(events, roots, now);
        events.clear();
        now += 1.0 / 60;
    };
    send(InputEvent::Kind::PointerDown, {200, 200});
    send(InputEvent::Kind::PointerUp, {200, 200});
    frame();
    const double tapAt = now + c.secondTapAfter;
    while (now < tapAt - 1e-9) frame();
    send(InputEvent::Kind::PointerDown, {c.secondTapX, 200});
    send(InputEvent::Kind::PointerUp, {c.secondTapX, 200});
    frame();
    ASSERT_EQ(clicks.size(), c.secondClicks ? 2u : 1u) << c.what;
    EXPECT_EQ(clicks[0], "price") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    InputTest, AppearGuardTest,
    ::testing::Values(AppearCase{"the play button under the second tap of a double tap", true, 0.1, 200, false},
                      AppearCase{"the play button just before the guard ends", true, 0.27, 200, false},
                      AppearCase{"the play button once the guard is over", true, 0.35, 200, true},
                      AppearCase{"the same button tapped twice", false, 0.1, 200, true},
                      AppearCase{"a quick tap somewhere else", true, 0.1, 600, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace glamora

namespace glamora {
namespace {

// The mouse wheel and a touchpad over a 400 x 400 list (world x 340..740, y 800..1200) of 1200-high content, its
// top shown: the content's anchored y runs from -200 (top shown) to 600 (bottom shown). At the content's top, a
// sideways row (y 1000..1200 while the list's top shows) of a 1200-wide strip, its left shown: the strip's anchored
// x runs from 600 (left shown) to -200 (right shown).
class MouseWheelTest : public InputTest {
protected:
    MouseWheelTest() {
        list.addComponent<Image>();
        auto& listScroll = list.addComponent<ScrollView>();
        listScroll.setContent(&content);
        button(content, "item", {200, 900}, &clicks);    // world y 900: inside the viewport
        button(content, "hidden", {200, 700}, &clicks);  // world y 700: below the viewport, clipped
        row.addComponent<Image>();
        auto& rowScroll = row.addComponent<ScrollView>();
        rowScroll.setContent(&strip);
        rowScroll.setHorizontal(true);
        rowScroll.setVertical(false);
    }
    // scroll in canvas units, y down the screen.
    void wheel(Vec2 world, Vec2 scroll) {
        InputEvent e;
        e.kind = InputEvent::Kind::Scroll;
        e.position = canvasAt(world);
        e.scroll = scroll;
        events.push_back(e);
        flush();
    }
    float listY() const { return content.anchoredPosition().y; }
    float rowX() const { return strip.anchoredPosition().x; }

    Element& list = addRect(*canvas, "list", {540, 1000}, {400, 400});
    Element& content = addRect(list, "content", {200, -200}, {400, 1200});
    Element& row = addRect(content, "row", {200, 1100}, {400, 200});
    Element& strip = addRect(row, "strip", {600, 100}, {1200, 200});
};

TEST_F(MouseWheelTest, WheelScrollsTheListUnderThePointerAndStopsAtBothEnds) {
    const Vec2 overItem{540, 900};
    wheel(overItem, {0, 120});  // rolled away from the player: would show what lies above the top
    EXPECT_FLOAT_EQ(listY(), -200);
    wheel(overItem, {0, -120});  // towards the player: the content goes up the screen
    EXPECT_FLOAT_EQ(listY(), -80);
    wheel(overItem, {0, -30.5f});  // a touchpad's fraction
    EXPECT_FLOAT_EQ(listY(), -49.5f);
    wheel(overItem, {0, -5000});
    EXPECT_FLOAT_EQ(listY(), 600);
    wheel({540, 1150}, {0, 5000});  // over the list's own background this time
    EXPECT_FLOAT_EQ(listY(), -200);
    wheel(overItem, {-300, 0});  // sideways: nothing up the tree from the item scrolls that way
    EXPECT_FLOAT_EQ(listY(), -200);
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, 200);
    EXPECT_FLOAT_EQ(rowX(), 600);
    EXPECT_TRUE(clicks.empty());
}

// Each part of a turn over the row goes to the nearest view that takes it: the row takes x, and y too when there
// is no x (a mouse with only a vertical wheel); otherwise y goes on to the list around it.
TEST_F(MouseWheelTest, SidewaysRowTakesXOrAVerticalOnlyWheel) {
    struct Case {
        Vec2 scroll;
        float rowX, listY;
    };
    const Case cases[] = {
        {{0, -120}, 480, -200},    // wheel towards the player: the strip goes left, as a list's content goes up
        {{0, 120}, 600, -200},     // away: would show what lies left of the left edge
        {{-150, 0}, 450, -200},    // touchpad sideways
        {{-150, -60}, 450, -140},  // diagonal: across for the row, up and down for the list
        {{-5000, 0}, -200, -200},  // stops at the right edge
    };
    for (const Case& c : cases) {
        strip.setAnchoredPosition({600, 100});
        content.setAnchoredPosition({200, -200});
        wheel({540, 1100}, c.scroll);
        EXPECT_FLOAT_EQ(rowX(), c.rowX) << c.scroll.x << ", " << c.scroll.y;
        EXPECT_FLOAT_EQ(listY(), c.listY) << c.scroll.x << ", " << c.scroll.y;
    }
}

// A column that scrolls up and down on a map that scrolls both ways: a diagonal turn over the column moves the
// column up and down and the map only across.
TEST_F(InputTest, DiagonalTurnSplitsBetweenAColumnAndTheMapAroundIt) {
    Element& map = addRect(*canvas, "map", {540, 960}, {400, 400});
    auto& mapScroll = map.addComponent<ScrollView>();
    mapScroll.setHorizontal(true);
    Element& land = addRect(map, "land", {200, 200}, {1200, 1200});  // centred: 400 of room every way
    mapScroll.setContent(&land);
    Element& column = addRect(land, "column", {600, 600}, {200, 400});  // at the map's centre
    column.addComponent<Image>();
    Element& cards = addRect(column, "cards", {100, -200}, {200, 1200});  // top shown
    column.addComponent<ScrollView>().setContent(&cards);

    InputEvent e;
    e.kind = InputEvent::Kind::Scroll;
    e.position = canvasAt({540, 960});
    e.scroll = {-100, -50};
    events.push_back(e);
    flush();
    EXPECT_FLOAT_EQ(cards.anchoredPosition().y, -150);
    EXPECT_FLOAT_EQ(land.anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(land.anchoredPosition().y, 200);
}

// A list of cards with gaps between them and margins around them, and no picture of its own: the whole list area
// scrolls, by dragging and by the wheel.
class GappedListTest : public InputTest {
protected:
    GappedListTest() {
        view.addComponent<ScrollView>().setContent(&content);
        // Two cards a row, 160 wide with a 40 gap and 20 margins, rows 200 apart with 40 between them.
        for (int i = 0; i < 12; ++i)
            button(content, "card" + std::to_string(i), {120.0f + (i % 2) * 200, 1100.0f - (i / 2) * 200.0f}, &clicks)
                .element()
                .setSizeDelta({160, 160});
    }
    float listY() const { return content.anchoredPosition().y; }
    void wheel(Vec2 world, Vec2 scroll) {
        InputEvent e;
        e.kind = InputEvent::Kind::Scroll;
        e.position = canvasAt(world);
        e.scroll = scroll;
        events.push_back(e);
        flush();
    }

    // The list spans world x 340..740, y 760..1160; the content's top shows when its anchored y is -200.
    Element& view = addRect(*canvas, "view", {540, 960}, {400, 400});
    Element& content = addRect(view, "content", {200, -200}, {400, 1200});
};

TEST_F(GappedListTest, AListScrollsWhenDraggedFromAGapOrAMargin) {
    struct Case {
        const char* where;
        Vec2 at;
    };
    // Cards take world x 380..540 and 580..740, rows y 980..1140, 780..940, ... while the top shows.
    const Case cases[] = {
        {"on a card", {460, 1060}},
        {"the gap between two cards of a row", {560, 1060}},
        {"the gap between two rows", {460, 960}},
        {"the left margin", {360, 1060}},
        {"the right margin", {738, 900}},
    };
    float onACard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        content.setAnchoredPosition({200, -200});
        send(InputEvent::Kind::PointerDown, c.at);
        for (int step = 1; step <= 10; ++step) send(InputEvent::Kind::PointerMove, c.at + Vec2{0, 15.0f * step});
        send(InputEvent::Kind::PointerUp, c.at + Vec2{0, 150});
        flush();
        if (c.at.x == 460 && c.at.y == 1060) onACard = listY();
        EXPECT_GT(listY(), -200 + 100);  // up with the finger
        EXPECT_FLOAT_EQ(listY(), onACard);
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(GappedListTest, WheelScrollingGoesOnWhileGapsPassUnderThePointer) {
    // The pointer rests where cards and the gaps between rows pass under it in turn.
    const Vec2 at{460, 1000};
    for (int turn = 1; turn <= 10; ++turn) {
        wheel(at, {0, -30});
        EXPECT_FLOAT_EQ(listY(), -200 + 30.0f * turn) << "turn " << turn;
    }
    // A press in a gap is no click on anything.
    click({560, 1000});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(MouseWheelTest, WheelReachesOnlyAListThePointerCanSee) {
    button(*canvas, "outside", {540, 300}, &clicks);
    wheel({540, 300}, {-120, -120});   // on a button in no scroll view
    wheel({100, 1800}, {-120, -120});  // on nothing at all
    wheel({540, 700}, {0, -120});      // on the list's content where the viewport clips it
    EXPECT_FLOAT_EQ(listY(), -200);
    EXPECT_FLOAT_EQ(rowX(), 600);

    // A panel over the list takes the wheel, until it lets raycasts through.
    Element& panel = addRect(*canvas, "panel", {540, 1000}, {600, 600});
    panel.addComponent<Image>();
    auto& group = panel.addComponent<CanvasGroup>();
    wheel({540, 900}, {0, -120});
    EXPECT_FLOAT_EQ(listY(), -200);
    group.setBlocksRaycasts(false);
    wheel({540, 900}, {0, -120});
    EXPECT_FLOAT_EQ(listY(), -80);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace glamora
