// The element tree: rect maths in world space, paths, sibling order, reparenting, activity and deferred destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Checks each axis on its own, so a failure names the one that is off. The slack of 0.001 absorbs
// float rounding in the rotated and scaled placements.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// ---- rect maths ----

struct RectCase {
    // Ends up as the suffix of the generated test's name, so it must be unique in the list and
    // hold nothing but letters, digits and underscores.
    const char* name;
    // The size is added to the span between the anchors: where they coincide it is the size
    // itself, where they stretch a negative value is an inset.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 bottomLeft, topRight;  // expected world corners
};

class RectMaths : public ::testing::TestWithParam<RectCase> {};

// An element without a parent is laid out against the canvas, 1080 by 1920 with y pointing up, so
// these cases need neither a scene nor an engine.
TEST_P(RectMaths, RootCornersOnTheCanvas) {
    const RectCase& c = GetParam();
    Element e("e");
    e.setAnchorMin(c.anchorMin);
    e.setAnchorMax(c.anchorMax);
    e.setPivot(c.pivot);
    e.setAnchoredPosition(c.pos);
    e.setSizeDelta(c.size);
    // Corner 0 is the bottom-left and corner 2 the top-right; for a rect that is not rotated these
    // two settle the other pair.
    Vec2 corners[4];
    e.worldCorners(corners);
    expectNear(corners[0], c.bottomLeft, "bottom-left");
    expectNear(corners[2], c.topRight, "top-right");
}

// In offCentrePivot the anchor is at (540, 0) and the position lifts the pivot to (540, 100). A
// quarter of the 400 width lies left of the pivot, so x runs from 540 - 100 = 440 to 840. In
// stretchInset the width is 1080 - 40 = 1040, centred, which leaves 20 on either side.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectMaths,
    ::testing::Values(
        RectCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910}, {590, 1010}},
        RectCase{"topLeftPivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {10, 1800}, {210, 1900}},
        RectCase{"stretchInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20}, {1060, 1900}},
        RectCase{"stretchTopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 160}, {0, 1750}, {1080, 1910}},
        RectCase{"offCentrePivot", {0.5f, 0}, {0.5f, 0}, {0.25f, 0}, {0, 100}, {400, 50}, {440, 100}, {840, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// A child's offset is scaled by the parent first and then turned with it, and the parent's
// rotation and scale carry over to the child's own world values.
TEST(ElementTransform, ChildOfARotatedScaledParent) {
    Element parent("parent");  // centred on the canvas
    parent.setRotation(90);
    parent.setLocalScale({2, 2, 1});
    Element& child = parent.createChild("child");
    child.setAnchoredPosition({10, 0});
    child.setSizeDelta({20, 10});

    expectNear(child.worldPosition(), {540, 980}, "pivot");  // (10, 0) scaled by 2, turned a quarter
    EXPECT_NEAR(child.worldRotation(), 90, 1e-3f);
    expectNear(child.worldScale(), {2, 2}, "scale");
    Vec2 corners[4];
    child.worldCorners(corners);
    // The corner lies at (-10, -5) from the pivot. Doubled it is (-20, -10), a quarter turn
    // counterclockwise makes that (10, -20), and added to the pivot at (540, 980) it gives (550,
    // 960).
    expectNear(corners[0], {550, 960}, "bottom-left turns to the right of the pivot");

    // world <-> local are inverses, and setting a world position lands there
    Vec2 p{123, 456};
    expectNear(child.localToWorld(child.worldToLocal(p)), p, "round trip");
    // The setter has to undo the parent's turn and scale to find the local position; storing the
    // world values as they are would land elsewhere.
    child.setWorldPosition({600, 1000});
    expectNear(child.worldPosition(), {600, 1000}, "set world position");
}

// Placement is worked out from the parent's current rect, so resizing the parent moves a child
// anchored to its far corner without a call on the child.
TEST(ElementTransform, ChildAnchorsFollowTheParentRect) {
    Element parent("parent");
    parent.setSizeDelta({400, 200});
    parent.setPivot({0, 0});
    parent.setAnchoredPosition({0, 0});  // bottom-left corner at the canvas centre
    Element& child = parent.createChild("child");
    child.setAnchorMin({1, 1});
    child.setAnchorMax({1, 1});
    child.setPivot({1, 1});
    child.setSizeDelta({50, 50});
    // The parent starts at (540, 960) and measures 400 by 200, so its top-right corner is (940,
    // 1160). The child's pivot is its own top-right corner and sits exactly there.
    expectNear(child.worldPosition(), {940, 1160}, "top-right corner of the parent");
    parent.setSizeDelta({200, 200});
    expectNear(child.worldPosition(), {740, 1160}, "moves when the parent resizes");
    child.setAnchorMin({0, 0});
    child.setAnchorMax({1, 1});
    child.setSizeDelta({0, 0});
    EXPECT_FLOAT_EQ(child.size().x, 200);
    // Unlike setSizeDelta, setSize takes the final size. With anchors stretched over a 200 by 200
    // parent, the delta behind it has to be (-80, -170).
    child.setSize({120, 30});
    EXPECT_FLOAT_EQ(child.size().x, 120);
    EXPECT_FLOAT_EQ(child.size().y, 30);
}

// ---- tree ----

TEST(ElementTree, FindPathsAndSiblingOrder) {
    // The references taken here are used after the siblings are reordered, so moving a child must
    // not move the element in memory.
    Element root("Canvas");
    Element& panel = root.createChild("Panel");
    Element& a = panel.createChild("A");
    Element& b = panel.createChild("B");
    Element& c = panel.createChild("C");
    a.createChild("Text");

    EXPECT_EQ(root.find("Panel/A/Text"), a.child(0));
    EXPECT_EQ(root.find("Panel"), &panel);
    EXPECT_EQ(a.find("../C"), &c);
    EXPECT_EQ(a.find("./Text"), a.child(0));
    EXPECT_EQ(root.find("Panel/Missing"), nullptr);
    // Walking above the root gives null, just like a name that is not found. A search path starts
    // below the element it is called on, while path() includes the root's own name.
    EXPECT_EQ(root.find(".."), nullptr);
    EXPECT_EQ(a.child(0)->path(), "Canvas/Panel/A/Text");

    EXPECT_EQ(b.siblingIndex(), 1);
    // The order goes from A, B, C to B, C, A here, and moving C to the front then makes it C, B,
    // A.
    a.setAsLastSibling();
    EXPECT_EQ(panel.child(0), &b);
    EXPECT_EQ(panel.child(2), &a);
    c.setSiblingIndex(0);
    EXPECT_EQ(panel.child(0), &c);
    EXPECT_EQ(panel.child(1), &b);
    c.setSiblingIndex(99);  // clamped
    EXPECT_EQ(c.siblingIndex(), 2);
}

// The two parents differ in position, rotation and scale, so keeping the world placement means
// recomputing all three local values of the item.
TEST(ElementTree, ReparentingKeepsTheWorldPlacementWhenAsked) {
    Element root("root");
    Element& left = root.createChild("left");
    left.setAnchoredPosition({-200, 0});
    left.setRotation(30);
    left.setLocalScale({2, 2, 1});
    Element& right = root.createChild("right");
    right.setAnchoredPosition({200, 100});
    Element& item = left.createChild("item");
    item.setAnchoredPosition({10, 20});

    Vec2 before = item.worldPosition();
    // The new parent has no turn or scale of its own, so the item must now carry the 30 degrees
    // and the factor 2 that it had inherited from the left one.
    item.setParent(&right, true);
    EXPECT_EQ(item.parent(), &right);
    EXPECT_EQ(left.childCount(), 0u);
    expectNear(item.worldPosition(), before, "world position stays");
    EXPECT_NEAR(item.worldRotation(), 30, 1e-3f);
    expectNear(item.worldScale(), {2, 2}, "world scale stays");

    // Without the flag the local values stay as they are and are read against the new parent, so
    // the item may jump on screen.
    Vec2 local = item.anchoredPosition();
    item.setParent(&left, false);
    expectNear(item.anchoredPosition(), local, "local values kept when the world position is not");
    // An element under itself would make a loop in the tree, so the call changes nothing and the
    // old parent stays.
    item.setParent(&item, true);  // refused
    EXPECT_EQ(item.parent(), &left);
}

// ---- activity and destroy, in a live scene ----

std::vector<std::string> g_events;

// Writes each lifecycle hook to the shared g_events with its tag in front, so one list shows the
// order across several elements.
class Recorder : public Behaviour {
    GLAMORA_COMPONENT(Recorder)
public:
    std::string tag;
    void awake() override { g_events.push_back(tag + ".awake"); }
    void start() override { g_events.push_back(tag + ".start"); }
    void onEnable() override { g_events.push_back(tag + ".enable"); }
    void onDisable() override { g_events.push_back(tag + ".disable"); }
    void onDestroy() override { g_events.push_back(tag + ".destroy"); }
    // The event is logged before the callback runs, so whatever the callback sets off is listed
    // after the update that caused it.
    void update(float) override {
        g_events.push_back(tag + ".update");
        if (onUpdate) onUpdate(*this);
    }
    // Lets a test act from inside a running frame; left empty, the update is just logged.
    std::function<void(Recorder&)> onUpdate;
};

class ElementLife : public test::EngineFixture {
protected:
    // g_events outlives a single test, so it is emptied before each one; otherwise exact
    // comparisons would see the hooks of the test before.
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
        ComponentRegistry::add<Recorder>();
    }
    // The element takes ownership, and the returned reference is good until the component is
    // destroyed. The cast holds because it is the very object just handed over.
    Recorder& recorder(Element& e, std::string tag) {
        auto r = std::make_unique<Recorder>();
        r->tag = std::move(tag);  // before it is attached: a live element wakes it at once
        return static_cast<Recorder&>(e.addComponent(std::move(r)));
    }
    Scene& scene() { return scenes().current(); }
};

// A behaviour wakes when its element and all the ancestors are active for the first time. No frame
// is stepped here, so no start or update shows up in the lists.
TEST_F(ElementLife, ActivityPropagatesAndAwakeWaitsForTheFirstActivation) {
    Element& root = scene().createRoot("root");
    Element& panel = root.createChild("panel");
    Element& leaf = panel.createChild("leaf");
    panel.setActive(false);
    recorder(leaf, "leaf");
    EXPECT_TRUE(g_events.empty()) << "an inactive element's behaviour does not wake";
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());

    leaf.setActive(false);
    panel.setActive(true);
    EXPECT_TRUE(g_events.empty()) << "still inactive itself";
    leaf.setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"leaf.awake", "leaf.enable"}));

    g_events.clear();
    root.setActive(false);
    // The second call changes no state and so must not send another disable.
    root.setActive(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"leaf.disable"}));
    g_events.clear();
    root.setActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"leaf.enable"})) << "awake runs once";

    g_events.clear();
    // Switching off the component alone sends the same disable as switching off an element above
    // it.
    leaf.getComponent<Recorder>()->setEnabled(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"leaf.disable"}));
}

TEST_F(ElementLife, DestroyIsDeferredToTheEndOfTheFrame) {
    Element& root = scene().createRoot("root");
    Element& a = root.createChild("a");
    Element& b = root.createChild("b");
    Element& bChild = b.createChild("bChild");
    recorder(bChild, "bChild");
    // Handles turn false once their element is gone, so they can be tested after the destroy, when
    // the plain references must not be used.
    Handle<Element> handleA(&a), handleB(&b), handleChild(&bChild);
    bool validDuringFrame = false;
    recorder(a, "a").onUpdate = [&](Recorder& self) {
        // The first frame is let through so that both behaviours have started; the destroy then
        // happens in the middle of the second frame's updates.
        if (engine().frameCount() != 2) return;
        self.element().destroy();
        b.destroy();
        // Nothing goes while the frame walks the tree.
        validDuringFrame = handleA && handleB && handleChild && root.childCount() == 2;
    };
    step();  // frame 1: start + update
    // Drops awake, enable, start and the first updates, which leaves the list with the second
    // frame alone.
    g_events.clear();
    step();  // frame 2: a destroys itself and b
    EXPECT_TRUE(validDuringFrame);
    EXPECT_FALSE(handleA);
    EXPECT_FALSE(handleB);
    EXPECT_FALSE(handleChild) << "the subtree goes too";
    EXPECT_EQ(root.childCount(), 0u);
    // b's child was not updated after its parent was marked, and heard disable then destroy.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.update", "a.disable", "a.destroy", "bChild.disable", "bChild.destroy"}));
}

// Hooks come in pairs: disable and destroy reach the behaviour that has woken, while the one that
// slept throughout hears nothing at all.
TEST_F(ElementLife, DestroyedBeforeStartNeverStartsAndNeverHearsDestroyWithoutAwake) {
    Element& root = scene().createRoot("root");
    Element& sleeping = root.createChild("sleeping");
    sleeping.setActive(false);
    recorder(sleeping, "sleeping");
    Element& fresh = root.createChild("fresh");
    recorder(fresh, "fresh");
    // Attaching has already run awake and enable, but start waits for a frame. The destroy comes
    // before that frame, so start is skipped.
    fresh.destroy();
    sleeping.destroy();
    step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"fresh.awake", "fresh.enable", "fresh.disable", "fresh.destroy"}));
}

}  // namespace
}  // namespace glamora
