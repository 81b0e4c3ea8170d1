// Drawing on demand: a still screen draws nothing and schedules no frame, what animates or is timed wakes it at
// the right moment, and a game out of the player's sight holds its clock, its sound and the player's gesture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "support/EngineFixture.h"
#include "support/SilentWav.h"

namespace glamora {
namespace {

// Shows its element 2 s after it starts.
class ShowLater : public Behaviour {
    GLAMORA_COMPONENT(ShowLater)
public:
    Element* target = nullptr;
    void start() override { startSequence(Show()); }
    Sequence Show() {
        co_await seconds(2);
        target->setActive(true);
    }
};

// Adds up the frame lengths its update is given.
class Elapsed : public Behaviour {
    GLAMORA_COMPONENT(Elapsed)
public:
    double seconds = 0;
    void update(float dt) override { seconds += dt; }
};

// Counts what a gesture did to it.
class Grip : public Behaviour,
             public PointerClickHandler,
             public BeginDragHandler,
             public DragHandler,
             public EndDragHandler {
    GLAMORA_COMPONENT(Grip)
public:
    int clicks = 0, drags = 0, ends = 0;
    void onPointerClick(const PointerEvent&) override { ++clicks; }
    void onBeginDrag(const PointerEvent&) override {}
    void onDrag(const PointerEvent&) override { ++drags; }
    void onEndDrag(const PointerEvent&) override { ++ends; }
};

class DrawOnDemandTest : public test::EngineFixture {
protected:
    double nextFrameIn() { return engine().nextFrameIn(); }
    Element& picture() {
        Element& e = scenes().current().createRoot("picture");
        e.setSizeDelta({400, 400});
        e.addComponent<Image>();
        return e;
    }
    void push(InputEvent::Kind kind) {
        InputEvent e;
        e.kind = kind;
        backend().pushEvent(e);
        step();
    }
};

TEST_F(DrawOnDemandTest, AStillScreenDrawsOnceAndATweenWakesItUntilItEnds) {
    Element& e = picture();
    step(3);
    const auto drawn = engine().drawnFrames();
    step(30);
    EXPECT_EQ(engine().drawnFrames(), drawn) << "the same picture was drawn again";
    EXPECT_GE(nextFrameIn(), Behaviour::kNoChange);

    Tweens::imageAlpha(e, 0, 0.5f);
    EXPECT_EQ(nextFrameIn(), 0);
    step(10);
    EXPECT_EQ(engine().drawnFrames(), drawn + 10);
    stepSeconds(0.6f);
    step(3);
    const auto afterTween = engine().drawnFrames();
    step(10);
    EXPECT_EQ(engine().drawnFrames(), afterTween);
    EXPECT_GE(nextFrameIn(), Behaviour::kNoChange);
}

TEST_F(DrawOnDemandTest, SparklesAtALowFrameRateDrawTheScreenOnlyAtTheirSteps) {
    // A still panel's slow sparkles at 20 steps a second: a second of display frames draws 20 of them, and between
    // steps the game may sleep until the next one.
    auto& sparkles = scenes().current().createRoot("sparkles").addComponent<ParticleEffect>();
    sparkles.rate = 6;
    sparkles.lifetime = 5;
    sparkles.frameRate = 20;
    step(30);
    const auto drawn = engine().drawnFrames();
    int slept = 0;
    for (int frame = 0; frame < 60; ++frame) {
        step();
        slept += nextFrameIn() > 0;
    }
    EXPECT_EQ(engine().drawnFrames() - drawn, 20u);
    EXPECT_EQ(slept, 40) << "the frame after a drawn one looks again; the two after that may wait";
    EXPECT_LE(nextFrameIn(), 0.05);
}

TEST_F(DrawOnDemandTest, ATimerIsDueOnItsHourAfterTheGameSleptForIt) {
    Element& shown = picture();
    shown.setActive(false);
    auto& later = scenes().current().createRoot("later").addComponent<ShowLater>();
    later.target = &shown;
    step(3);
    const double wait = nextFrameIn();
    EXPECT_NEAR(wait, 2 - 2.0 / 60, 1e-6);
    // The loop sleeps just short of the hour: nothing yet; then the rest of it, and the frame on waking shows it.
    engine().passIdleTime(wait - 0.5);
    step();
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_NEAR(nextFrameIn(), 0.5 - 1.0 / 60, 1e-6);
    engine().passIdleTime(nextFrameIn());
    step();
    EXPECT_TRUE(shown.activeSelf());
}

TEST_F(DrawOnDemandTest, TheFrameAfterASleepGivesUpdatesTheTimeSlept) {
    // A caret's blink or an ad network's wait counts update time: a sleep must not stop it.
    auto& elapsed = scenes().current().createRoot("clock").addComponent<Elapsed>();
    step();
    const double before = elapsed.seconds;
    engine().passIdleTime(1.5);
    step();
    EXPECT_NEAR(elapsed.seconds - before, 1.5 + 1.0 / 60, 1e-5);
    EXPECT_NEAR(engine().time(), 1.5 + 2.0 / 60, 1e-5);
}

TEST_F(DrawOnDemandTest, AHiddenGameStillOpensTheScreenAskedForAndCanBeClosed) {
    // A window hidden as it opens (the first screen is asked for then) still gets its first screen.
    scenes().registerScene("First", R"({"elements": [{"name": "Root"}]})", "layouts/First.json");
    push(InputEvent::Kind::Hidden);
    scenes().open("First");
    step();
    EXPECT_EQ(scenes().activeSceneName(), "First");
    push(InputEvent::Kind::Quit);
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(DrawOnDemandTest, AWindowThatLostItsPixelsIsDrawnAgain) {
    picture();
    step(3);
    const auto drawn = engine().drawnFrames();
    push(InputEvent::Kind::Redraw);
    EXPECT_EQ(engine().drawnFrames(), drawn + 1);
    step(3);
    EXPECT_EQ(engine().drawnFrames(), drawn + 1);
}

TEST_F(DrawOnDemandTest, OutOfSightTheClockSoundAndAHeldDragHold) {
    HeadlessAudio& audio = backend().headlessAudio();
    const ClipId clip = audio.loadClip(test::silentWav(30), "music");
    const SourceId music = audio.createSource(), held = audio.createSource();
    for (SourceId s : {music, held}) {
        audio.setClip(s, clip);
        audio.play(s);
    }
    audio.pause(held);  // paused by the game itself: it stays paused after the game comes back

    Element& e = picture();
    Grip& grip = e.addComponent<Grip>();
    stepSeconds(1);
    const Vec2 at = e.worldCenter();
    pointerDown(at);
    pointerMove({at.x + 60, at.y});
    ASSERT_EQ(grip.drags, 1);

    const double time = engine().time();
    const double position = audio.position(music);
    push(InputEvent::Kind::Hidden);
    EXPECT_TRUE(engine().paused());
    EXPECT_EQ(grip.ends, 1) << "the held drag was not let go";
    EXPECT_EQ(grip.clicks, 0);
    EXPECT_EQ(audio.state(music), HeadlessAudio::SourceState::Paused);
    const auto drawn = engine().drawnFrames();
    step(600);
    EXPECT_EQ(engine().time(), time);
    EXPECT_EQ(engine().drawnFrames(), drawn);
    EXPECT_GE(nextFrameIn(), Behaviour::kNoChange);

    push(InputEvent::Kind::Shown);
    EXPECT_FALSE(engine().paused());
    EXPECT_FALSE(engine().quitRequested());
    EXPECT_EQ(audio.state(music), HeadlessAudio::SourceState::Playing);
    EXPECT_EQ(audio.state(held), HeadlessAudio::SourceState::Paused);
    EXPECT_NEAR(audio.position(music), position + 1.0 / 60, 1e-6) << "the music did not go on from where it was";
    // The finger lifting now ends nothing more and clicks nothing.
    pointerUp({at.x + 60, at.y});
    EXPECT_EQ(grip.ends, 1);
    EXPECT_EQ(grip.clicks, 0);
}

// In a window a screen's first picture is the one its start sets: the switch's own frame is not drawn, and the first
// drawn frame of the new screen is the same as the one after it.
class RecordingRenderer final : public Renderer {
public:
    TextureId loadTexture(std::span<const std::uint8_t>, std::string_view) override { return 0; }
    void unloadTexture(TextureId) override {}
    void render(const DrawList& list) override {
        std::vector<float> reds;
        for (const Vertex& v : list.vertices) reds.push_back(v.color.r);
        frames.push_back(reds);
    }
    bool capture(const std::string&) override { return false; }
    Vec2 measureText(std::string_view, const TextStyle&, float) override { return {}; }
    std::vector<std::vector<float>> frames;  // the red of every vertex, per drawn frame
};

class RecordingBackend final : public Backend {
public:
    Renderer& renderer() override { return recorder; }
    Audio& audio() override { return m_audio; }
    void pollEvents(std::vector<InputEvent>&) override {}
    void startTextInput(RectF) override {}
    void stopTextInput() override {}
    bool openUrl(const std::string&) override { return false; }
    RecordingRenderer recorder;

private:
    HeadlessAudio m_audio;
};

// Paints its element's picture red as the screen starts.
class PaintOnStart : public Behaviour {
    GLAMORA_COMPONENT(PaintOnStart)
public:
    void start() override { element().getComponent<Image>()->setColor({1, 0, 0, 1}); }
};

TEST(FirstFrameOfAScreen, IsTheOneItsStartSetsAndEqualsTheNext) {
    ComponentRegistry::add<PaintOnStart>();
    RecordingBackend backend;
    EngineConfig config{"/nonexistent", ":memory:"};
    config.realTime = true;
    Engine engine(backend, config);
    engine.scenes().registerScene("Painted", R"({"elements": [{"name": "Picture", "rect": {"size": [400, 400]},
        "components": [{"type": "Image", "color": "#0000ffff"}, {"type": "PaintOnStart"}]}]})",
                                  "layouts/Painted.json");
    engine.scenes().open("Painted");
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    // The picture changed colour once, in start: so the screen was drawn exactly once, already red.
    ASSERT_EQ(backend.recorder.frames.size(), 1u);
    ASSERT_FALSE(backend.recorder.frames[0].empty());
    for (float red : backend.recorder.frames[0]) EXPECT_EQ(red, 1.0f);
}

}  // namespace
}  // namespace glamora
