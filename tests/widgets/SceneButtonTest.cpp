// A scene button opens its scene at once: the next frame shows it, with no background phase in between. A name
// that is no scene of the game is reported by the scene loader and the current screen stays.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "support/GameFixture.h"

namespace {

const char* kHere = R"({ "format": 1, "elements": [
  { "name": "Go", "rect": { "pos": [0, 300] }, "components": [ { "type": "Image" }, { "type": "SceneButton" },
      { "type": "Button", "onClick": [ { "target": "/Go", "call": "SceneButton.LoadScene", "arg": "Next" } ] } ] },
  { "name": "Lost", "rect": { "pos": [0, -300] }, "components": [ { "type": "Image" }, { "type": "SceneButton" },
      { "type": "Button", "onClick": [ { "target": "/Lost", "call": "SceneButton.LoadScene", "arg": "Nowhere" } ] } ]
  } ] })";
const char* kNext = R"({ "format": 1, "elements": [ { "name": "Next" } ] })";

class SceneButtonTest : public glamora::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scenes().registerScene("Here", kHere, "layouts/Here.json");
        scenes().registerScene("Next", kNext, "layouts/Next.json");
        openScene("Here");
        step();
    }
};

TEST_F(SceneButtonTest, OpensTheNamedSceneOnTheNextFrame) {
    click("Go");
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Next");
    EXPECT_EQ(find("Go"), nullptr);
}

TEST_F(SceneButtonTest, ANameThatIsNoSceneLeavesTheCurrentScreen) {
    glamora::Log::reset();
    click("Lost");
    step(5);
    EXPECT_EQ(scenes().activeSceneName(), "Here");
    EXPECT_EQ(logCount("SceneManager: no scene named \"Nowhere\""), 1u);
    // The screen still works: its other button goes on.
    click("Go");
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Next");
}

}  // namespace
