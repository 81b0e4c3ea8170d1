// The widgets as a screen uses them: built from a layout by name and field, driven by real input events through
// the frame loop on the headless backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/SilentWav.h"

namespace glamora {
namespace {

// The numbers here carry the tests below. Six rows of 200 fill the 1200 of Content exactly, hung
// from its top at 0, -200 and so on down to -1000, so the list of 400 can scroll by 800. Popup
// starts inactive, and both Open and the rows show it, which makes it the sign that a click went
// through. With a rate of 0, Sparkles has only its burst of 10.
constexpr const char* kLayout = R"({
  "format": 1,
  "elements": [
    { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] }, "children": [
      { "name": "Popup", "active": false, "components": [ { "type": "Image" } ] },
      { "name": "Open", "rect": { "pos": [-300, 600], "size": [200, 100] }, "components": [
        { "type": "Image", "color": "#ff8800" },
        { "type": "Button", "transition": "Tint",
          "onClick": [ { "call": "Element.SetActive", "target": "../Popup", "arg": true } ] } ] },
      { "name": "List", "rect": { "size": [400, 400] },
        "components": [ { "type": "ScrollView", "content": "Content", "vertical": true } ],
        "children": [
          { "name": "Content", "rect": { "anchor": "top", "pivot": [0.5, 1], "size": [400, 1200] }, "children": [
            { "repeat": 6, "element": {
              "name": "Row{i}", "rect": { "anchor": "top", "pivot": [0.5, 1], "pos": [0, "{0-i*200}"], "size": [400, 200] },
              "components": [ { "type": "Image" },
                { "type": "Button", "onClick": [ { "call": "Element.SetActive", "target": "/Canvas/Popup", "arg": true } ] } ] } } ] } ] },
      { "name": "Name", "rect": { "pos": [0, -500], "size": [500, 100] }, "components": [
        { "type": "Image" },
        { "type": "InputField", "characterLimit": 8, "textComponent": "Text", "placeholder": "Hint" } ],
        "children": [
          { "name": "Text", "components": [ { "type": "Text" } ] },
          { "name": "Hint", "components": [ { "type": "Text", "text": "Your name" } ] } ] },
      { "name": "Music", "components": [ { "type": "AudioSource", "clip": "tune", "loop": true, "playOnEnable": true } ] },
      { "name": "Sparkles", "components": [ { "type": "ParticleEffect", "burst": 10, "rate": 0, "lifetime": 0.5 } ] }
    ] }
  ]
})";

class WidgetLayoutTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The clip is written before the layout is loaded, since Music plays it as soon as it is
        // enabled.
        writeAsset("sounds/tune.wav", test::silentWavText(1.0));
        ASSERT_TRUE(loadLayout(kLayout));
    }
    // Queues the event on the backend and runs a frame, so it reaches the widget through the loop.
    void type(InputEvent::Kind kind, std::string text = {}) {
        InputEvent e;
        e.kind = kind;
        e.text = std::move(text);
        backend().pushEvent(e);
        step();
    }
};

TEST_F(WidgetLayoutTest, ButtonClickRunsItsBoundActionAndBecomesTheSelection) {
    click("Canvas/Open");
    EXPECT_TRUE(get("Canvas/Popup").activeSelf());
    EXPECT_EQ(Input::currentSelection(), &get("Canvas/Open"));
}

TEST_F(WidgetLayoutTest, DraggingARowScrollsTheListInsteadOfClickingIt) {
    Element& content = get("Canvas/List/Content");
    // The row under the finger has a Button that would show Popup, so Popup staying hidden proves
    // the press became a scroll.
    drag("Canvas/List/Content/Row0", {0, 300}, 0.3f);
    EXPECT_FALSE(get("Canvas/Popup").activeSelf());
    float released = content.anchoredPosition().y;
    EXPECT_GE(released, 300);  // the finger's 300, and the glide has begun
    stepSeconds(0.2f);
    EXPECT_GT(content.anchoredPosition().y, released);  // still gliding
    stepSeconds(5);
    EXPECT_LE(content.anchoredPosition().y, 800);  // 1200 of content in 400 of view
    // A plain click on a row in view clicks it; a row scrolled out of the viewport (y 760..1160) is clipped.
    std::string shown, hidden;
    // Rows lie 200 apart and the range tested is 360 long, 20 inside each edge of the viewport, so
    // it holds at least one centre. With the content at 800, its top is at 1960 and the centres
    // run from 1860 (Row0) to 860 (Row5); the last match wins, giving Row5 as shown and Row3, at
    // 1260, as hidden.
    for (int i = 0; i < 6; ++i) {
        std::string row = "Canvas/List/Content/Row" + std::to_string(i);
        float y = get(row).worldCenter().y;
        (y > 780 && y < 1140 ? shown : hidden) = row;
    }
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(hidden.empty());
    Vec2 hiddenAt = get(hidden).worldCenter();  // a press there reaches nothing
    // This press comes before the click on the shown row, because nothing hides Popup again once
    // it is active.
    pointerDown(hiddenAt);
    pointerUp(hiddenAt);
    EXPECT_FALSE(get("Canvas/Popup").activeSelf());
    click(shown);
    EXPECT_TRUE(get("Canvas/Popup").activeSelf());
}

TEST_F(WidgetLayoutTest, InputFieldTakesTypedTextWhileFocused) {
    auto* field = get("Canvas/Name").getComponent<InputField>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(get("Canvas/Name/Hint").activeSelf());
    click("Canvas/Name");
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(backend().textInputActive());
    type(InputEvent::Kind::TextInput, "Zoe Starlight");
    // The limit of 8 counts the space: "Zoe " takes 4 and "Star" the other 4.
    EXPECT_EQ(get("Canvas/Name/Text").getComponent<Text>()->text(), "Zoe Star");
    EXPECT_FALSE(get("Canvas/Name/Hint").activeSelf());
    type(InputEvent::Kind::Submit);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(backend().textInputActive());
}

TEST_F(WidgetLayoutTest, DestroyingTheFocusedFieldStopsTextInput) {
    click("Canvas/Name");
    ASSERT_TRUE(backend().textInputActive());
    get("Canvas/Name").destroy();
    // The check waits for frames to pass, so it asks nothing of the moment right after destroy().
    step(2);
    EXPECT_FALSE(backend().textInputActive());
}

TEST_F(WidgetLayoutTest, AudioSourcePlaysOnEnableAndStopsWhenDeactivated) {
    EXPECT_EQ(backend().headlessAudio().playingCount("tune"), 1u);
    get("Canvas/Music").setActive(false);
    // No frame is stepped between setActive and the count: the sound must stop within the call
    // itself, and start again likewise.
    EXPECT_EQ(backend().headlessAudio().playingCount("tune"), 0u);
    get("Canvas/Music").setActive(true);
    EXPECT_EQ(backend().headlessAudio().playingCount("tune"), 1u);
}

TEST_F(WidgetLayoutTest, ParticleBurstFliesDrawsAndDies) {
    auto* effect = get("Canvas/Sparkles").getComponent<ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->particles().size(), 10u);
    std::size_t quads = 0;
    // A quad is two triangles, 6 indices. Other widgets may draw quads too, so the count is only a
    // lower bound.
    for (const DrawCommand& c : engine().drawList().commands)
        if (c.kind == DrawCommand::Kind::Triangles) quads += c.indexCount / 6;
    EXPECT_GE(quads, 10u);
    stepSeconds(0.6f);
    EXPECT_TRUE(effect->particles().empty());
    EXPECT_FALSE(effect->isAlive());
}

}  // namespace
}  // namespace glamora
