// The four rub tools on a small screen: a face area, a progress bar, a one-button stage list and the tool resting
// over the area. Rubbing is real pointer moves, one drag event a frame, so the counts are exact: the progress steps
// by 0.003 in 32-bit floats and first reaches 1 at the 334th counted drag event; events made off the area count
// nothing, and contacts with elements of other names leave the overlap alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "sound/SoundManager.h"
#include "spa/MaskShowerTool.h"
#include "spa/MaskTool.h"
#include "spa/SkinShinerTool.h"
#include "spa/SteamTool.h"
#include "support/GameFixture.h"

namespace {

using glamora::Button;
using glamora::Image;
using glamora::Vec2;

struct RubCase {
    const char* tool;    // component type
    const char* area;    // the area's element name
    const char* fields;  // the tool's own picture fields
    bool revealsNext;    // the next button is shown instead of made usable
};

// The tool rests at (540, 960) over the area (540, 960, 500 x 500); "Cheek" is another trigger at the same place.
std::string rubLayout(const RubCase& c, const char* toolExtras = "") {
    return std::string(R"({ "format": 1, "elements": [
      { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] }, "components": [ { "type": "Canvas" } ],
        "children": [
        { "name": ")") +
           c.area + R"(", "rect": { "size": [500, 500] },
          "components": [ { "type": "Image", "color": "#ffffff00" }, { "type": "Collider" } ] },
        { "name": "Cheek", "rect": { "pos": [0, 0], "size": [120, 120] }, "components": [ { "type": "Collider" } ] },
        { "name": "Spot1", "components": [ { "type": "Image" } ] },
        { "name": "Spot2", "components": [ { "type": "Image" } ] },
        { "name": "Bar", "rect": { "pos": [0, 700], "size": [500, 50] }, "components": [ { "type": "Image" } ],
          "children": [ { "name": "fill", "components": [ { "type": "Image", "fillAmount": 0 } ] } ] },
        { "name": "List", "rect": { "pos": [400, 0], "size": [200, 600] },
          "components": [ { "type": "ScrollView", "content": "Content" } ],
          "children": [ { "name": "Content", "rect": { "pivot": [0.5, 1], "pos": [0, 300], "size": [200, 2000] },
            "children": [ { "name": "Next", "active": )" +
           (c.revealsNext ? "false" : "true") + R"(, "rect": { "anchor": "top", "pos": [0, -1500], "size": [180, 180] },
                "components": [ { "type": "Image" }, { "type": "Button", "interactable": false } ] } ] } ] },
        { "name": "Out", "rect": { "pos": [-900, 0] } },
        { "name": "Tool", "rect": { "size": [100, 100] },
          "components": [ { "type": "Image" }, { "type": "Collider", "size": [20, 20] },
            { "type": ")" +
           c.tool + R"(", "canvas": "/Canvas", "toolOutPos": "/Canvas/Out",
              "NextButton": "/Canvas/List/Content/Next", "ProgressBarFill": "/Canvas/Bar/fill",
              "stageList": "/Canvas/List")" +
           c.fields + R"( } )" + toolExtras + R"( ] } ] } ] })";
}

class RubToolTest : public glamora::test::GameFixture, public ::testing::WithParamInterface<RubCase> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(loadLayout(rubLayout(GetParam())));
        step(2);  // the first physics step sees the tool over the area
        m_at = get("Canvas/Tool").worldCenter();
        pointerDown(m_at);
    }
    // One drag event, 30 units to one side and back, staying on the area.
    void rub(int events) {
        for (int i = 0; i < events; ++i) {
            m_at = m_at + Vec2{m_side * 30.0f, 0};
            m_side = -m_side;
            pointerMove(m_at);
        }
    }
    void moveBy(Vec2 by) {
        m_at = m_at + by;
        pointerMove(m_at);
    }
    float progress() { return get("Canvas/Bar/fill").getComponent<Image>()->fillAmount(); }
    bool handedOn() {
        auto& next = get("Canvas/List/Content/Next");
        return GetParam().revealsNext ? next.activeInHierarchy() : next.getComponent<Button>()->interactable();
    }
    static float steps(int n) {
        float p = 0;
        for (int i = 0; i < n; ++i) p += 0.003f;
        return p;
    }

    Vec2 m_at;
    float m_side = 1;
};

TEST_P(RubToolTest, The334thCountedDragEventEndsTheStage) {
    rub(333);
    EXPECT_FLOAT_EQ(progress(), steps(333));
    EXPECT_LT(progress(), 1.0f);
    EXPECT_FALSE(handedOn());
    EXPECT_TRUE(get("Canvas/Bar").activeSelf());

    rub(1);
    EXPECT_FLOAT_EQ(progress(), 1.0f);
    EXPECT_TRUE(handedOn());
    EXPECT_FALSE(get("Canvas/Bar").activeSelf());
    pointerUp(m_at);
    stepSeconds(0.55f);
    EXPECT_FLOAT_EQ(get("Canvas/Tool").worldPosition().x, get("Canvas/Out").worldPosition().x);
}

TEST_P(RubToolTest, RubbingOffTheAreaCountsNothingAndComingBackCarriesOn) {
    rub(10);
    moveBy({900, 0});  // the event that leaves still counts: the contact ends at the next physics step
    step(3);
    rub(5);
    EXPECT_FLOAT_EQ(progress(), steps(11));
    moveBy({-900, 0});  // back over the area; the contact begins at the next physics step
    step(3);
    rub(5);
    EXPECT_FLOAT_EQ(progress(), steps(16));
}

TEST_P(RubToolTest, ContactsWithOtherElementsLeaveTheOverlapAlone) {
    // Leaving "Cheek" while staying on the area goes on counting.
    moveBy({150, 0});
    step(3);
    rub(4);
    EXPECT_FLOAT_EQ(progress(), steps(5));
    // Off the area, entering "Cheek" again does not start counting.
    moveBy({900, 0});
    step(3);
    get("Canvas/Cheek").setAnchoredPosition({1050, 0});
    step(3);
    rub(4);
    EXPECT_FLOAT_EQ(progress(), steps(6));
}

INSTANTIATE_TEST_SUITE_P(
    RubTools, RubToolTest,
    ::testing::Values(
        RubCase{"MaskTool", "Mask", R"(, "MaskImage": "/Canvas/Mask")", false},
        RubCase{"MaskShowerTool", "Mask",
                R"(, "MaskImage": "/Canvas/Mask", "faceSpot1": "/Canvas/Spot1", "faceSpot2": "/Canvas/Spot2")", false},
        RubCase{"SteamTool", "Mask", R"(, "MaskImage": "/Canvas/Mask")", false},
        RubCase{"SkinShinerTool", "ShinerRemover", R"(, "ShinerRemoverImage": "/Canvas/ShinerRemover")", true}),
    [](const auto& info) { return std::string(info.param.tool); });

class RubToolPicturesTest : public glamora::test::GameFixture {
protected:
    void start(const RubCase& c, const char* toolExtras = "") {
        ASSERT_TRUE(loadLayout(rubLayout(c, toolExtras)));
        step(2);
        m_at = get("Canvas/Tool").worldCenter();
        pointerDown(m_at);
    }
    void rub(int events) {
        for (int i = 0; i < events; ++i) {
            m_at = m_at + Vec2{m_side * 30.0f, 0};
            m_side = -m_side;
            pointerMove(m_at);
        }
    }
    float alpha(const char* path) { return get(path).getComponent<Image>()->alpha(); }
    Vec2 m_at;
    float m_side = 1;
};

TEST_F(RubToolPicturesTest, TheMaskShowsAsItIsPaintedOn) {
    start({"MaskTool", "Mask", R"(, "MaskImage": "/Canvas/Mask")", false});
    rub(100);
    EXPECT_FLOAT_EQ(alpha("Canvas/Mask"), get("Canvas/Tool").getComponent<MaskTool>()->maskOpacity);
    EXPECT_NEAR(alpha("Canvas/Mask"), 0.3f, 1e-4f);
}

TEST_F(RubToolPicturesTest, TheRinseTakesTheMaskAndBothSpotsToNothingAtTheFullBar) {
    start({"MaskShowerTool", "Mask",
           R"(, "MaskImage": "/Canvas/Mask", "faceSpot1": "/Canvas/Spot1", "faceSpot2": "/Canvas/Spot2")", false});
    rub(333);
    for (const char* picture : {"Canvas/Mask", "Canvas/Spot1", "Canvas/Spot2"}) {
        EXPECT_GT(alpha(picture), 0.0f) << picture;
        EXPECT_NEAR(alpha(picture), 0.001f, 1e-4f) << picture;
    }
    rub(1);
    for (const char* picture : {"Canvas/Mask", "Canvas/Spot1", "Canvas/Spot2"}) EXPECT_LE(alpha(picture), 0.0f);
    EXPECT_FLOAT_EQ(get("Canvas/Bar/fill").getComponent<Image>()->fillAmount(), 1.0f);
}

TEST_F(RubToolPicturesTest, TheShinerPolishesTheDullSkinAwayGradually) {
    start({"SkinShinerTool", "ShinerRemover", R"(, "ShinerRemoverImage": "/Canvas/ShinerRemover")", true});
    rub(1);
    EXPECT_NEAR(alpha("Canvas/ShinerRemover"), 0.997f, 1e-5f);
    rub(166);
    EXPECT_NEAR(alpha("Canvas/ShinerRemover"), 0.499f, 1e-4f);
}

TEST_F(RubToolPicturesTest, TheRinseSoundsAndSpraysOnlyWhileHeld) {
    addClip("loop");
    restart();
    const char* spray = R"(, { "type": "AudioSource", "clip": "loop", "loop": true } ],
        "children": [ { "name": "shower_particle", "active": false,
                        "components": [ { "type": "ParticleEffect", "playOnEnable": false } ] } )";
    // The tool's component list goes on with the sound; its children follow.
    std::string layout = rubLayout(
        {"MaskShowerTool", "Mask",
         R"(, "MaskImage": "/Canvas/Mask", "faceSpot1": "/Canvas/Spot1", "faceSpot2": "/Canvas/Spot2")", false},
        spray);
    ASSERT_TRUE(loadLayout(layout));
    step(2);
    auto* sound = get("Canvas/Tool").getComponent<glamora::AudioSource>();
    auto& particles = get("Canvas/Tool/shower_particle");
    press("Canvas/Tool");
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(particles.activeSelf());
    release("Canvas/Tool");
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(particles.activeSelf());
}

}  // namespace
