// The player's hands of the scenario language on a small screen of engine widgets: taps that scroll a list entry
// into view first, holds, drags, rubs and typing, and the properties they leave behind.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/GameComponents.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScriptBackend.h"
#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace {

// Twenty list entries, of which only the first few show; each one's tap hides its own marker.
std::string listEntries() {
    std::string out;
    // Entries lie 150 units apart and are 120 high, so Entry15 sits at -100 - 150 * 15 = -2350,
    // far outside the 700 unit high List.
    for (int i = 0; i < 20; ++i)
        out += std::string(i ? "," : "") + R"({ "name": "Entry)" + std::to_string(i) +
               R"(", "rect": { "anchor": "top", "pos": [0, )" + std::to_string(-100 - 150 * i) +
               R"(], "size": [500, 120] },
              "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
                  { "target": "Marker", "call": "Element.SetActive", "arg": false } ] } ],
              "children": [ { "name": "Marker" } ] })";
    return out;
}

// The tests depend on the order of Canvas's seven children: Back starts as sibling 0 and the last
// index is 6. Cover comes after Covered and spans x -400 to -100 and y 100 to 300, which includes
// Covered's centre at (-300, 200), so a tap there meets Cover first. Moving, adding or resizing an
// element here changes numbers the scripts expect.
const std::string kScreen =
    R"({ "format": 1, "elements": [ { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] },
  "children": [
    { "name": "Back", "rect": { "pos": [-300, 700], "size": [200, 120] },
      "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
          { "target": "../Back", "call": "Element.SetAsLastSibling" } ] } ] },
    { "name": "Name", "rect": { "pos": [200, 700], "size": [400, 120] },
      "components": [ { "type": "Image" }, { "type": "InputField", "textComponent": "Text", "characterLimit": 8,
          "onEndEdit": [ { "target": "/Canvas/Edited", "call": "Element.SetActive", "arg": true } ] } ],
      "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
    { "name": "Edited", "active": false },
    { "name": "Slider", "rect": { "pos": [0, 450], "size": [800, 80] },
      "components": [ { "type": "Image" }, { "type": "Slider", "value": 0.5 } ] },
    { "name": "List", "rect": { "pos": [0, -300], "size": [600, 700] },
      "components": [ { "type": "Image", "color": "#00000000" }, { "type": "ScrollView", "content": "Content" } ],
      "children": [ { "name": "Content", "rect": { "anchor": "stretch-top", "pivot": [0.5, 1], "size": [0, 3100] },
                      "children": [ )" +
    listEntries() + R"( ] } ] },
    { "name": "Covered", "rect": { "pos": [-300, 200], "size": [200, 120] },
      "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Cover", "rect": { "pos": [-250, 200], "size": [300, 200] }, "components": [ { "type": "Image" } ] }
  ] } ] })";

// Builds a fresh backend and engine for each test, with both scenes registered from text so that
// no layout file is needed. Process-wide engine state is reset before and after, which keeps one
// test's leftovers from the next. Scripts run twice within one test share the same engine.
class ScenarioInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameComponents::registerAll();
        glamora::Engine::resetProcessState();
        glamora::EngineConfig config;
        config.assetDir = (m_dir.path() / "assets").string();
        config.prefsPath = ":memory:";
        m_backend = std::make_unique<ScriptBackend>(config.assetDir);
        m_engine = std::make_unique<glamora::Engine>(*m_backend, config);
        m_engine->scenes().registerScene("Screen", kScreen, "Screen.json");
        // The result of registering is not checked here; the bad layout comes to light when a
        // script opens Broken.
        m_engine->scenes().registerScene("Broken", R"({ "format": 1, "elements": [ { "components": [] } ] })",
                                         "Broken.json");
    }
    void TearDown() override {
        // The engine was built on a reference to the backend, so it goes first, while the backend
        // is still alive.
        m_engine.reset();
        glamora::Engine::resetProcessState();
    }
    // The exit code; the message in m_err.
    int run(const std::string& script) {
        ScenarioRunner runner(*m_backend, m_dir.path() / "data");
        std::ostringstream err;
        int code = runner.run("open Screen\n" + script, "input.scn", err);
        m_err = err.str();
        return code;
    }

    // Declared first and so destroyed last, after the engine and backend that were given paths
    // inside it.
    glamora::test::TempDir m_dir;
    std::unique_ptr<ScriptBackend> m_backend;
    std::unique_ptr<glamora::Engine> m_engine;
    std::string m_err;
};

TEST_F(ScenarioInputTest, ATapScrollsAListEntryIntoViewFirst) {
    // Entry0's marker is checked as well, to show that the tap landed on the entry asked for and
    // not on one that was visible before scrolling.
    EXPECT_EQ(run("expect /Canvas/List/Content/Entry15/Marker active true\n"
                  "click /Canvas/List/Content/Entry15\n"
                  "expect /Canvas/List/Content/Entry15/Marker active false\n"
                  "expect /Canvas/List/Content/Entry15 selected true\n"
                  "expect /Canvas/List/Content/Entry0/Marker active true\n"),
              0)
        << m_err;
}

TEST_F(ScenarioInputTest, HoldDragRubAndTypeLeaveWhatAPlayerWouldSee) {
    // World positions count from the bottom left of a 1080 by 1920 screen: Back at (-300, 700)
    // from the centre gives 540 - 300 = 240 and 960 + 700 = 1660. Its click fires on release and
    // moves it from sibling 0 to 6. Dragging 200 along the 800 wide slider adds 0.25 to 0.5. The
    // limit of 8 characters cuts "Mia Rose Lee" to "Mia Rose", and Edited turns active only
    // because typing also ends the edit.
    EXPECT_EQ(run("expect /Canvas/Back sibling 0\n"
                  "expect /Canvas/Back world-x 240\n"
                  "expect /Canvas/Back world-y 1660\n"
                  "press /Canvas/Back\n"
                  "expect /Canvas/Back scale 0.92\n"
                  "release /Canvas/Back\n"
                  "expect /Canvas/Back scale 1\n"
                  "expect /Canvas/Back sibling 6\n"
                  "drag /Canvas/Slider by 200 0 over 0.25\n"
                  "expect /Canvas/Slider value 0.75 ± 0.001\n"
                  "rub /Canvas/Slider over /Canvas/Slider 5\n"
                  "expect /Canvas/Slider value 0.425 ± 0.001\n"
                  "type /Canvas/Name \"Mia Rose Lee\"\n"
                  "expect /Canvas/Name text \"Mia Rose\"\n"
                  "expect /Canvas/Edited active true\n"),
              0)
        << m_err;
}

TEST_F(ScenarioInputTest, TapsThatCannotLandAndScreensThatCannotOpenSayWhy) {
    // Exit code 1 means the target was found but the tap could not land; 2 means that the
    // command's scene or element was not there to use.
    EXPECT_EQ(run("click /Canvas/Edited\n"), 1);
    EXPECT_EQ(m_err, "input.scn:2: click /Canvas/Edited: Canvas/Edited is not active\n");
    EXPECT_EQ(run("open Broken\n"), 2);
    EXPECT_EQ(m_err,
              "input.scn:2: open Broken: the scene Broken did not open (its layout did not load; see the log)\n");
    // The tap goes to the element's centre: 540 - 300 = 240 and 960 + 200 = 1160.
    EXPECT_EQ(run("click /Canvas/Covered\n"), 1);
    EXPECT_EQ(m_err, "input.scn:2: click /Canvas/Covered: the tap at (240, 1160) hit Canvas/Cover\n");
    // A missing element does not stop the wait at once, since it might still appear; the runner
    // tries until the time is up and then reports 2, not the 1 of a value that never matched.
    EXPECT_EQ(run("wait-until /Canvas/Missing active true within 0.1\n"), 2);
    EXPECT_EQ(
        m_err,
        "input.scn:2: wait-until /Canvas/Missing active true within 0.1: Canvas has no child 'Missing' after 0.1 s\n");
}

}  // namespace
