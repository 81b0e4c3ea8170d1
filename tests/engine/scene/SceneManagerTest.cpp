// Scene switching: at once (from a click), in the background with progress, persistent objects, unknown names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Shared by every Switcher of every scene, so it shows the order of events across a switch. SetUp
// empties it; a test that wants the events of one stretch clears it again itself.
std::vector<std::string> g_log;

// Opens a scene by name when its operation is called, and keeps note of its life.
class Switcher : public Behaviour {
    GLAMORA_COMPONENT(Switcher)
public:
    std::string label;
    int updates = 0;
    void awake() override { g_log.push_back(label + ".awake"); }
    void onDestroy() override { g_log.push_back(label + ".destroy"); }
    void update(float) override {
        ++updates;
        // The active scene is noted at the moment of the update, which lets a test tell whether a
        // frame's updates ran before or after a switch.
        g_log.push_back(label + ".update in " + Engine::get().scenes().activeSceneName());
    }
    void Go(const std::string& scene) { Engine::get().scenes().open(scene); }
    // The names given here are the ones layouts use: "label" as a field of the component, "Go" in
    // a button's call "Switcher.Go".
    void describe(Reflection& r) override {
        r.field("label", &Switcher::label);
        r.operation("Go", &Switcher::Go);
    }
};

// A single-instance manager that survives every switch; later copies destroy themselves at once.
class Manager : public Behaviour {
    GLAMORA_COMPONENT(Manager)
public:
    static Manager* instance;
    static int destroyed;
    void awake() override {
        // A later copy takes itself away and returns before touching `instance`, so the first
        // manager stays both registered and persistent.
        if (instance) {
            element().destroy();
            return;
        }
        instance = this;
        Engine::get().scenes().markPersistent(element());
    }
    void onDestroy() override {
        // Counts every manager that goes, copies included. The pointer is cleared just for the
        // registered one; without that test a departing copy would wipe out the survivor's
        // registration.
        ++destroyed;
        if (instance == this) instance = nullptr;
    }
};
Manager* Manager::instance = nullptr;
int Manager::destroyed = 0;

// A scene with a manager and a canvas whose button calls Go(target) on the canvas's Switcher. A
// click on "Canvas/Go" thus opens the other scene, and `label` tells the two scenes' switchers
// apart in g_log.
std::string sceneWith(const std::string& label, const std::string& target) {
    return R"({"elements": [
        {"name": "Manager", "components": [{"type": "Manager"}]},
        {"name": "Canvas", "rect": {"anchor": "stretch", "size": [0, 0]},
         "components": [{"type": "Switcher", "label": ")" +
           label + R"("}],
         "children": [{"name": "Go", "rect": {"size": [200, 200]}, "components": [{"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Canvas", "call": "Switcher.Go", "arg": ")" +
           target + R"("}]}]}]}]})";
}

class Scenes : public test::EngineFixture {
protected:
    // The engine must be up before scenes() can be used, and the component types have to be known
    // before a layout naming them is built. The statics outlive a test, so they are put back to
    // their starting values here.
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::add<Switcher>();
        ComponentRegistry::add<Manager>();
        Manager::instance = nullptr;
        Manager::destroyed = 0;
        g_log.clear();
        scenes().registerScene("A", sceneWith("a", "B"), "layouts/A.json");
        scenes().registerScene("B", sceneWith("b", "A"), "layouts/B.json");
    }
    void TearDown() override {
        // The engine goes first, since its managers still use `instance` in onDestroy; the pointer
        // is then cleared so that nothing carries over into the next test.
        EngineFixture::TearDown();
        Manager::instance = nullptr;
    }
};

TEST_F(Scenes, AClickSwitchesAtTheDeferredPointOfItsFrame) {
    openScene("A");
    EXPECT_EQ(scenes().activeSceneName(), "A");
    Vec2 at = get("Canvas/Go").worldCenter();
    pointerDown(at);
    // Cleared between press and release, so that the list compared below holds the click frame
    // alone.
    g_log.clear();
    pointerUp(at);  // the click frame
    EXPECT_EQ(scenes().activeSceneName(), "B");
    // The old scene finished its frame, then went; the new one woke in the same deferred point.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update in A", "a.destroy", "b.awake"}));
    // The new scene gets its first update a frame after it woke: the updates of the click frame
    // had already run when the swap came.
    step();
    EXPECT_EQ(g_log.back(), "b.update in B");
}

TEST_F(Scenes, BackgroundOpeningKeepsTheOldSceneRunningUntilTheSwap) {
    openScene("A");
    auto op = scenes().openInBackground("B");
    EXPECT_FLOAT_EQ(op->progress(), 0);
    std::vector<float> progress;
    std::vector<std::string> active;
    while (!op->isDone()) {
        step();
        progress.push_back(op->progress());
        active.push_back(scenes().activeSceneName());
        ASSERT_LT(progress.size(), 10u);
    }
    // Outside real time the stages fall on fixed frames: 0.3 after the first, 0.6 after the
    // second, and the swap on the third, so exact values can be compared.
    EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(active, (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_FALSE(op->failed());
    // A kept updating on every loading frame, the swap frame included; B not yet.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update in A"), 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.update in B"), 0);
}

// A holder of one element of the persistent objects, for a scene that names it.
class Holder : public Behaviour {
    GLAMORA_COMPONENT(Holder)
public:
    Element* kept = nullptr;
    // In a layout the field is written as a path such as "/Manager" and resolved to the element
    // when the field is set.
    void describe(Reflection& r) override { r.field("kept", &Holder::kept); }
};

// A big scene: n switchers, the first with label "big", after whatever roots come first (each with a comma after).
std::string bigScene(int n, const std::string& firstRoots = "") {
    // The canvas, "First" and n - 2 repeated children make n elements, so n must be at least 2.
    // For 1000 that is 998 repeated ones, and the canvas has 999 children.
    return R"({"elements": [)" + firstRoots + R"({"name": "Canvas", "children": [
        {"name": "First", "components": [{"type": "Switcher", "label": "big"}]},
        {"repeat": )" +
           std::to_string(n - 2) +
           R"(, "element": {"name": "n{i}", "components": [{"type": "Switcher", "label": "n"}]}}]}]})";
}

TEST_F(Scenes, ABigBackgroundOpenIsBuiltOverSeveralFramesAndSwappedInWhole) {
    constexpr int kElements = 1000;
    scenes().registerScene("Big", bigScene(kElements), "layouts/Big.json");
    openScene("A");
    // Cleared so that the updates counted at the end are those of the frames in the loop.
    g_log.clear();
    auto op = scenes().openInBackground("Big");
    std::vector<float> progress;
    while (!op->isDone()) {
        step();
        progress.push_back(op->progress());
        ASSERT_LT(progress.size(), 100u);
        if (!op->isDone()) {
            EXPECT_EQ(scenes().activeSceneName(), "A");
            EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "big.awake"), 0) << "nothing of it wakes before the swap";
        }
    }
    EXPECT_FALSE(op->failed());
    // Read, parsed, then the elements and fields a bounded number a frame, and the swap.
    std::size_t buildFrames = (2 * kElements + SceneManager::kBuildBudget - 1) / SceneManager::kBuildBudget;
    EXPECT_GE(progress.size(), 2 + buildFrames);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The entry before the last: progress must not reach 1 until the frame that swaps.
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_EQ(scenes().activeSceneName(), "Big");
    EXPECT_EQ(get("Canvas").childCount(), static_cast<std::size_t>(kElements - 1));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "n.awake"), kElements - 2) << "all of it woke at the swap";
    // One update of the old scene for each frame of the loop, the swap frame included.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update in A"), static_cast<long>(progress.size()));
}

TEST_F(Scenes, InRealTimeABackgroundOpenTakesItsParseWhenReadyAndStillSwapsInWhole) {
    scenes().registerScene("Big", bigScene(800), "layouts/Big.json");
    // In real time the frame on which the parse is ready depends on the machine. The test
    // therefore checks no exact progress, just that it doesn't fall, and its frame limit is far
    // higher than in the tests above.
    scenes().setRealTime(true);
    openScene("A");
    auto op = scenes().openInBackground("Big");
    std::vector<float> progress;
    while (!op->isDone()) {
        step();
        progress.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(scenes().activeSceneName(), "A");
        }
        ASSERT_LT(progress.size(), 100000u);
    }
    EXPECT_FALSE(op->failed());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(scenes().activeSceneName(), "Big");
    EXPECT_EQ(get("Canvas").childCount(), 799u);
}

TEST_F(Scenes, InRealTimeABackgroundOpenShowsItsScreenOnlyOnceItsPagesAreIn) {
    // A page of 128x64 (the headless renderer reads only the PNG header).
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0, 0, 0, 128, 0, 0, 0, 64, 0, 0, 0, 0, 0};
    ASSERT_TRUE(engine().sprites().loadAtlas("party", R"({"image": "party.png", "width": 128, "height": 64,
        "sprites": {"party/frock_1": {"x": 0, "y": 0, "w": 30, "h": 50}}})", {{"party.png", png}}, "party.scnbox"));
    scenes().registerScene("Dressed", R"({"elements": [{"name": "Frock", "rect": {"size": [30, 50]},
        "components": [{"type": "Image", "sprite": "party/frock_1"}, {"type": "Text", "text": "Party"}]}]})",
                           "layouts/Dressed.json");
    scenes().setRealTime(true);
    openScene("A");
    // Held so that the test can ask about the page while the new scene is still hidden.
    const SpriteRef frock = engine().sprites().find("party/frock_1");
    auto op = scenes().openInBackground("Dressed");
    bool decodedBehindTheOldScreen = false;
    for (int frame = 0; !op->isDone(); ++frame) {
        step();
        if (!op->isDone()) {
            EXPECT_EQ(scenes().activeSceneName(), "A");
            // Gathered with |= because one frame with the page loaded and scene A still active is
            // enough. Looking after the loop would not do: by then the swap has happened.
            decodedBehindTheOldScreen |= frock.isLoaded();
        }
        ASSERT_LT(frame, 100000);
    }
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(scenes().activeSceneName(), "Dressed");
    EXPECT_TRUE(decodedBehindTheOldScreen) << "the page came in while the old screen still showed";
    EXPECT_NE(frock.pollTexture(), 0u);
    // The picture is there in the very frame of the swap; had the scene been shown before its page
    // was in, this frame would have lacked it.
    EXPECT_EQ(backend().headlessRenderer().lastFrame().triangleCommands, 1u) << "its first frame drew the frock";
}

TEST_F(Scenes, APersistentElementThatGoesDuringABackgroundOpenIsNotLeftBound) {
    ComponentRegistry::add<Holder>();
    scenes().registerScene(
        "Big", bigScene(600, R"({"name": "Holder", "components": [{"type": "Holder", "kept": "/Manager"}]},)"),
        "layouts/Big.json");
    openScene("A");
    // An assertion that stops the test, since the pointer is followed below.
    ASSERT_NE(Manager::instance, nullptr);
    auto op = scenes().openInBackground("Big");
    // Step until the holder's field is set (it comes first; the fields follow the elements), then take the manager
    // away before the rest are set.
    while (!op->isDone() && op->progress() <= 0.6f + 0.39f * 0.5f) step();
    // The loop ends just past 0.6 + 0.39 * 0.5 = 0.795, the middle of the building stage, where
    // elements are finished and fields have begun. If the open were already done, destroying the
    // manager would prove nothing.
    ASSERT_FALSE(op->isDone());
    Manager::instance->element().destroy();
    while (!op->isDone()) step();
    EXPECT_TRUE(op->failed()) << "the field is set again at the swap and finds nothing";
    // The path points at the holder because its root was put in front of the canvas, at index 0.
    EXPECT_EQ(logCount("layouts/Big.json: /elements/0/components/0/kept: no element \"/Manager\""), 1u);
    EXPECT_EQ(scenes().activeSceneName(), "A");
}

TEST_F(Scenes, ABrokenOrUnknownSceneLeavesTheOpenOne) {
    openScene("A");
    scenes().registerScene("Broken", R"({"elements": [{"name": "x", "components": [{"type": "Nope"}]}]})",
                           "bundle/Broken.json");
    auto op = scenes().openInBackground("Broken");
    // Three frames are what the small scene above needed for its whole opening, so the failure
    // must have come out by then.
    step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(scenes().activeSceneName(), "A");

    // Drops the lines left by the broken scene before the next ones are counted.
    Log::reset();
    scenes().open("Nowhere");
    step();
    EXPECT_EQ(logCount("SceneManager: no scene named \"Nowhere\""), 1u);
    EXPECT_EQ(scenes().activeSceneName(), "A");
    auto unknown = scenes().openInBackground("Nowhere");
    // An unknown name is settled in the call itself: the operation comes back done and failed
    // without a step.
    EXPECT_TRUE(unknown->isDone() && unknown->failed());
    EXPECT_NE(find("Canvas/Go"), nullptr);
}

TEST_F(Scenes, PersistentObjectsSurviveEverySwitchAsOneInstance) {
    openScene("A");
    Manager* first = Manager::instance;
    ASSERT_NE(first, nullptr);
    openScene("B");
    openScene("A");
    openScene("B");
    EXPECT_EQ(Manager::instance, first);
    // The first A brings the manager that stays. The switches to B, A and B each bring one more,
    // which makes 3 destroyed; the survivor is not among them.
    EXPECT_EQ(Manager::destroyed, 3) << "each later copy destroyed itself";
    EXPECT_EQ(find("Manager"), &first->element()) << "found by path among the persistent roots";
    EXPECT_EQ(scenes().persistent().roots().size(), 1u);
}

TEST_F(Scenes, ComponentsAreFoundByTypeNameInDrawingOrder) {
    openScene("A");
    EXPECT_EQ(scenes().firstComponent("Switcher"), get("Canvas").getComponent<Switcher>());
    EXPECT_EQ(scenes().firstComponent("Manager"), Manager::instance) << "persistent objects count too";
    EXPECT_EQ(scenes().firstComponent("Nothing"), nullptr);
    std::vector<std::string> names;
    scenes().forEachElement([&](Element& e) { names.push_back(e.name()); });
    // The manager is listed first in the layout but comes last here: marked persistent, it has
    // left the scene's roots, and the persistent ones are visited after them.
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Go", "Manager"}));
}

TEST_F(Scenes, BuiltInScenesAreTheLayoutFilesByStem) {
    writeAsset("layouts/Menu.json", R"({"elements": [{"name": "MenuRoot"}]})");
    writeAsset("layouts/README.md", "not a scene");
    // The files are written after the engine has started, so it is started again to find them.
    restart();
    EXPECT_TRUE(scenes().hasScene("Menu"));
    EXPECT_FALSE(scenes().hasScene("README"));
    openScene("Menu");
    EXPECT_EQ(scenes().activeSceneName(), "Menu");
    EXPECT_NE(find("MenuRoot"), nullptr);
}

TEST_F(Scenes, ScenesFromABundleComeAndGo) {
    scenes().registerScene("Showcase", R"({"elements": [{"name": "Stars"}]})",
                           "bundles/extra.zip:scenes/Showcase.json");
    openScene("Showcase");
    EXPECT_NE(find("Stars"), nullptr);
    scenes().unregisterScene("Showcase");
    EXPECT_FALSE(scenes().hasScene("Showcase"));
    // The log is checked without a step in between, so the refusal has to be logged by the call
    // itself and not at the deferred point.
    scenes().open("Showcase");
    EXPECT_EQ(logCount("SceneManager: no scene named \"Showcase\""), 1u);
}

}  // namespace
}  // namespace glamora
