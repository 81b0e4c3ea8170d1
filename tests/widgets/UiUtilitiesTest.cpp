// The small screen helpers: the auto-scroll that jumps a list to its middle entry and glides back, the pop-in that
// restarts on every showing, and click reactions that keep their own bound values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "widgets/AutoScrollEffect.h"
#include "widgets/ButtonExtension.h"
#include "widgets/Effects.h"
#include "support/GameFixture.h"

namespace {

using glamora::Element;
using glamora::Vec2;

class UiUtilitiesTest : public glamora::test::GameFixture {
protected:
    // A scroll view at the canvas centre whose content holds `entries` entries, 200 apart along the axis (down for a
    // vertical list, right for a horizontal one), starting 150 from the content's origin.
    Element& loadList(int entries, const std::string& flags, float time, Vec2 contentStart = {}) {
        std::string children;
        for (int i = 0; i < entries; ++i) {
            float offset = 150 + 200.0f * i;
            children += std::string(i ? "," : "") + R"({ "name": "Entry)" + std::to_string(i) +
                        R"(", "rect": { "pos": [)" + std::to_string(offset) + ", " + std::to_string(-offset) + "] } }";
        }
        EXPECT_TRUE(loadLayout(
            R"({ "format": 1, "elements": [ { "name": "Scroll", "rect": { "pos": [0, 100], "size": [600, 800] },
            "components": [ { "type": "ScrollView", "content": "Content" },
                            { "type": "AutoScrollEffect", "time": )" +
                std::to_string(time) + (flags.empty() ? "" : ", " + flags) + R"( } ],
            "children": [ { "name": "Content", "rect": { "pos": [)" +
                std::to_string(contentStart.x) + ", " + std::to_string(contentStart.y) + R"(], "size": [600, 3000] },
              "children": [ )" +
                children + " ] } ] } ] }",
            "List"));
        return get("Scroll/Content");
    }
};

TEST_F(UiUtilitiesTest, AutoScrollJumpsToTheMiddleEntryAndGlidesBack) {
    struct Case {
        int entries;
        const char* flags;
        Vec2 jump;  // where the content stands once the middle entry is at its origin
    } cases[] = {
        {5, R"("isVerticle": true)", {0, 550}},                        // entry 2: 150 + 400 down
        {1, R"("isVerticle": true)", {0, 150}},                        // entry 0
        {4, R"("isVerticle": true, "isHorizontal": true)", {0, 550}},  // vertical wins; entry 4 / 2 = 2
        {5, R"("isHorizontal": true)", {-550, 0}},                     // entry 2, along x only
    };
    for (const auto& c : cases) {
        relaunch();
        // A long glide, so that the first frame's step is small against the 200 between entries.
        Element& content = loadList(c.entries, c.flags, 10.0f);
        step(1);  // start runs before the first update
        EXPECT_NEAR(content.anchoredPosition().x, c.jump.x, 2) << c.entries << " " << c.flags;
        EXPECT_NEAR(content.anchoredPosition().y, c.jump.y, 2) << c.entries << " " << c.flags;
        stepSeconds(5);
        float remaining = 1 - glamora::evaluateEase(glamora::Ease::OutQuad, 0.5f);
        EXPECT_NEAR(content.anchoredPosition().x, c.jump.x * remaining, 2) << "out-quad halfway " << c.flags;
        EXPECT_NEAR(content.anchoredPosition().y, c.jump.y * remaining, 2) << "out-quad halfway " << c.flags;
        stepSeconds(5.1f);
        EXPECT_NEAR(content.anchoredPosition().x, 0, 1e-3);
        EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3);
    }
}

TEST_F(UiUtilitiesTest, AutoScrollWithNoAxisLeavesTheListWhereItIs) {
    Element& content = loadList(5, "", 1.0f, {0, 30});
    stepSeconds(2);
    EXPECT_EQ(content.anchoredPosition().x, 0);
    EXPECT_EQ(content.anchoredPosition().y, 30);
}

TEST_F(UiUtilitiesTest, PopInRestartsFromZeroWhenShownAgainMidway) {
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "Panel",
        "components": [ { "type": "Effects", "time": 0.5, "delay": 0.2 } ] } ] })"));
    Element& panel = get("Panel");
    auto scale = [&] { return panel.localScale(); };
    EXPECT_EQ(scale().x, 0);
    stepSeconds(0.15f);
    EXPECT_EQ(scale().x, 0) << "nothing moves during the delay";
    stepSeconds(0.3f);  // 0.25 s into the pop-in
    EXPECT_GT(scale().x, 0.5f);

    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(scale().x, 0);
    EXPECT_EQ(scale().y, 0);
    stepSeconds(0.3f);  // 0.1 s into the new pop-in: the old one, near its end, must not be steering
    float expected = glamora::evaluateEase(glamora::Ease::OutBack, 0.2f);
    EXPECT_NEAR(scale().x, expected, 0.1f);
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(scale().x, 1);
    EXPECT_FLOAT_EQ(scale().y, 1);
    EXPECT_FLOAT_EQ(scale().z, 0);
}

TEST_F(UiUtilitiesTest, PopInOvershootsBeforeSettling) {
    ASSERT_TRUE(
        loadLayout(R"({ "format": 1, "elements": [ { "name": "Panel", "components": [ { "type": "Effects" } ] } ] })"));
    std::vector<float> scales;  // after each frame
    for (int i = 0; i < 40; ++i) {
        step(1);
        scales.push_back(get("Panel").localScale().x);
    }
    float highest = *std::max_element(scales.begin(), scales.end());
    // Half a second unless the layout says otherwise: still settling at 0.45 s, settled just past 0.5 s.
    EXPECT_GT(scales[26], 1.005f);
    EXPECT_FLOAT_EQ(scales[31], 1);
    EXPECT_GT(highest, 1.05f);
    EXPECT_FLOAT_EQ(get("Panel").localScale().x, 1);
}

TEST_F(UiUtilitiesTest, EachButtonCallsWithTheValueBoundToIt) {
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [
        { "name": "A", "rect": { "pos": [0, 300] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
        { "name": "B", "rect": { "pos": [0, -300] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] })"));
    auto& a = *get("A").getComponent<glamora::Button>();
    auto& b = *get("B").getComponent<glamora::Button>();
    std::vector<std::string> scenes;
    std::vector<int> numbers;
    int plain = 0;
    auto openScene = [&](const std::string& name) { scenes.push_back(name); };
    ButtonExtension::AddEventListener(a, std::string("MakeupScene_Party"), openScene);
    ButtonExtension::AddEventListener(b, std::string("MakeupScene_Concert"), openScene);
    ButtonExtension::AddEventListener(b, 7, [&](int n) { numbers.push_back(n); });  // a second reaction adds
    ButtonExtension::AddEventListener(a, [&] { ++plain; });

    // Taps through the input, as a player would.
    click("B");
    click("A");
    click("B");
    EXPECT_EQ(scenes, (std::vector<std::string>{"MakeupScene_Concert", "MakeupScene_Party", "MakeupScene_Concert"}));
    EXPECT_EQ(numbers, (std::vector<int>{7, 7}));
    EXPECT_EQ(plain, 1);
}

}  // namespace
