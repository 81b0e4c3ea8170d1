// The frame order, recorded from the hooks themselves, and the engine's life as a process-wide instance.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessAudio.h"
#include "backend/headless/HeadlessRenderer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace glamora {
namespace {

// The hooks of several classes write here through note(), which is why the trace is global rather
// than a member of one of them.
std::vector<std::string> g_trace;
// Off except around the frame being examined, so setup, the first frame and the other tests that
// use these classes leave no entries.
bool g_tracing = false;

void note(const std::string& what) {
    if (g_tracing) g_trace.push_back(what);
}

class TracingRenderer final : public Renderer {
public:
    TextureId loadTexture(std::span<const std::uint8_t>, std::string_view) override { return 0; }
    void unloadTexture(TextureId) override {}
    void render(const DrawList&) override { note("render"); }
    bool capture(const std::string&) override { return false; }
    Vec2 measureText(std::string_view, const TextStyle&, float) override { return {}; }
};

// Stands in for the window: a test puts input into `events`, and the engine picks it up at its
// next poll.
class TracingBackend final : public Backend {
public:
    Renderer& renderer() override { return m_renderer; }
    Audio& audio() override { return m_audio; }
    void pollEvents(std::vector<InputEvent>& out) override {
        // The events are handed over once and then dropped; left in place, the same press would
        // arrive again in the next frame.
        for (auto& e : events) out.push_back(e);
        events.clear();
    }
    void startTextInput(RectF) override {}
    void stopTextInput() override {}
    bool openUrl(const std::string&) override { return false; }
    std::vector<InputEvent> events;

private:
    TracingRenderer m_renderer;
    HeadlessAudio m_audio;
};

class Tracer : public Behaviour, public PointerDownHandler {
    GLAMORA_COMPONENT(Tracer)
public:
    // Must be set before a second frame runs, because the sequence begun in the first one destroys
    // it there.
    Element* doomed = nullptr;
    void start() override { note("start"); }
    void fixedUpdate(float) override { note("fixedUpdate"); }
    void onTriggerEnter(Collider&) override { note("triggerEnter"); }
    void update(float) override {
        note("update");
        // The sequences and the tween are begun once, in the first frame, so that each has
        // something to do in the second, which is the one traced.
        if (Engine::get().frameCount() != 1) return;
        startSequence(NextFrame());
        startSequence(EndOfFrame());
        // Lasts a full second, so it is still running in the second frame, 0.02 s later.
        Tweens::value(
            element(), [] { return 0.0f; },
            [](float) {
                if (Engine::get().frameCount() == 2) note("tween");
            },
            1, 1.0f);
    }
    void onPointerDown(const PointerEvent&) override { note("pointerDown"); }
    Sequence NextFrame() {
        co_await nextFrame();
        note("sequence");
        // The destroy is asked for during the sequence stage but carried out later in the frame,
        // which is why onDestroy is traced after the tween and before the render.
        doomed->destroy();
    }
    Sequence EndOfFrame() {
        // Waits one frame first, so that the end of frame it then waits for is that of the traced
        // frame and not of the one that began it.
        co_await nextFrame();
        co_await endOfFrame();
        note("endOfFrame");
    }
};

class Counter : public Behaviour {
    GLAMORA_COMPONENT(Counter)
public:
    int steps = 0;
    void fixedUpdate(float dt) override {
        // The step handed in is constant, whatever the length of the frame that triggers it.
        EXPECT_FLOAT_EQ(dt, Engine::kFixedStep);
        ++steps;
    }
};

class Doomed : public Behaviour {
    GLAMORA_COMPONENT(Doomed)
public:
    void onDestroy() override { note("onDestroy"); }
};

// Gives every stage exactly one thing to do in the second frame, so the whole trace can be
// compared as a list. A stage that runs twice or out of turn fails it.
TEST(EngineFrame, RunsEveryStageInItsFixedOrder) {
    g_trace.clear();
    TracingBackend backend;
    Engine engine(backend, {"/nonexistent", ":memory:", true});
    Element& root = engine.scenes().current().createRoot("root");
    root.setSizeDelta({400, 400});
    root.addComponent<Image>();
    Collider& a = root.addComponent<Collider>();
    // Both colliders sit at the canvas centre. Keeping this one off during the first frame saves
    // the trigger's enter for the traced one.
    a.setEnabled(false);
    Element& other = engine.scenes().current().createRoot("other");
    other.addComponent<Collider>();
    Element& doomed = root.createChild("doomed");
    doomed.addComponent<Doomed>();
    auto& tracer = root.addComponent<Tracer>();
    tracer.doomed = &doomed;

    engine.frame(Engine::kFixedStep);  // frame 1: start, first update, the sequences and the tween begin
    MainThreadQueue::post([] { note("mainThreadQueue"); });
    // The press lands on the root, whose 400 by 400 rect covers (540, 960) both before and after
    // the small move below.
    backend.events.push_back({InputEvent::Kind::PointerDown, {540, 960}, 0, {}});
    a.setEnabled(true);
    root.setAnchoredPosition({10, 0});  // a new picture: a frame that would show the last one again draws nothing
    g_tracing = true;
    // A frame as long as one fixed step brings exactly one fixedUpdate.
    engine.frame(Engine::kFixedStep);  // frame 2
    g_tracing = false;
    EXPECT_EQ(g_trace, (std::vector<std::string>{"mainThreadQueue", "pointerDown", "fixedUpdate", "triggerEnter",
                                                 "update", "sequence", "tween", "onDestroy", "render", "endOfFrame"}));
}

TEST(EngineFrame, FixedStepsFollowGameTime) {
    TracingBackend backend;
    Engine engine(backend, {"/nonexistent", ":memory:", false});
    auto& counter = engine.scenes().current().createRoot("c").addComponent<Counter>();
    engine.frame(0.001f);  // start happens in the first frame; fixed steps before start are skipped
    // A frame of 0.0167 s is shorter than a step, so a frame runs one step or none: of the 60
    // frames, 50 run one and 10 run none.
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_EQ(counter.steps, 50);  // one second of 0.02 s steps
}

TEST(EngineFrame, WorkPostedFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    TracingBackend backend;
    Engine engine(backend, {"/nonexistent", ":memory:", false});
    std::thread::id ranOn;
    std::thread worker([&] { MainThreadQueue::post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the work is already queued and that no other thread touches ranOn,
    // so the check below shows that posting does not run it.
    worker.join();
    EXPECT_EQ(ranOn, std::thread::id{});
    engine.frame(0.016f);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(EngineFrame, OneEngineAtATimeAndItsInstanceIsReachable) {
    EXPECT_FALSE(Engine::exists());
    for (int i = 0; i < 3; ++i) {
        // The backend is declared before the engine that refers to it, so at the end of each round
        // the engine is destroyed first.
        TracingBackend backend;
        Engine engine(backend, {"/nonexistent", ":memory:", true});
        EXPECT_TRUE(Engine::exists());
        EXPECT_EQ(&Engine::get(), &engine);
        engine.scenes().current().createRoot("r").addComponent<Tracer>();
        // One frame is all this test may run: its tracer has no `doomed`, and the sequence that
        // uses it would resume in the next.
        engine.frame(0.016f);
    }
    EXPECT_FALSE(Engine::exists());
}

}  // namespace
}  // namespace glamora
