// Scene switching: at once (from a click), in the background with progress, persistent objects, unknown names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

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
        g_log.push_back(label + ".update in " + Engine::get().scenes().activeSceneName());
    }
    void Go(const std::string& scene) { Engine::get().scenes().open(scene); }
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
        if (instance) {
            element().destroy();
            return;
        }
        instance = this;
        Engine::get().scenes().markPersistent(element());
    }
    void onDestroy() override {
        ++destroyed;
        if (instance == this) instance = nullptr;
    }
};
Manager* Manager::instance = nullptr;
int Manager::destroyed = 0;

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
        EngineFixture::TearDown();
        Manager::instance = nullptr;
    }
};

TEST_F(Scenes, AClickSwitchesAtTheDeferredPointOfItsFrame) {
    openScene("A");
    EXPECT_EQ(scenes().activeSceneName(), "A");
    Vec2 at = get("Canvas/Go").worldCenter();
    pointerDown(at);
    g_log.clear();
    pointerUp(at);  // the click frame
    EXPECT_EQ(scenes().activeSceneName(), "B");
    // The old scene finished its frame, then went; the new one woke in the same deferred point.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update in A", "a.destroy", "b.awake"}));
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
    EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 1.0f}));
    EXPECT_EQ(active, (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_FALSE(op->failed());
    // A kept updating on every loading frame, the swap frame included; B not yet.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update in A"), 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b.update in B"), 0);
}

TEST_F(Scenes, ABrokenOrUnknownSceneLeavesTheOpenOne) {
    openScene("A");
    scenes().registerScene("Broken", R"({"elements": [{"name": "x", "components": [{"type": "Nope"}]}]})",
                           "bundle/Broken.json");
    auto op = scenes().openInBackground("Broken");
    step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(scenes().activeSceneName(), "A");

    Log::reset();
    scenes().open("Nowhere");
    step();
    EXPECT_EQ(logCount("SceneManager: no scene named \"Nowhere\""), 1u);
    EXPECT_EQ(scenes().activeSceneName(), "A");
    auto unknown = scenes().openInBackground("Nowhere");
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
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Go", "Manager"}));
}

TEST_F(Scenes, BuiltInScenesAreTheLayoutFilesByStem) {
    writeAsset("layouts/Menu.json", R"({"elements": [{"name": "MenuRoot"}]})");
    writeAsset("layouts/README.md", "not a scene");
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
    scenes().open("Showcase");
    EXPECT_EQ(logCount("SceneManager: no scene named \"Showcase\""), 1u);
}

}  // namespace
}  // namespace glamora
