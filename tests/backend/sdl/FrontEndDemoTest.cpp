// The front-end demo screen (assets/demo/FrontEndDemo.json) run through the engine on the SDL backend, headless:
// real SDL events pushed onto SDL's queue click its button, type into its field and drag its list, and the frames
// are captured for looking at.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "../../../tools/frontend_demo/DemoAssets.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace sdltest;

class FrontEndDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::resetProcessState();
        if (!ComponentRegistry::contains(demo::Spinner::kTypeName)) ComponentRegistry::add<demo::Spinner>();
        ASSERT_TRUE(demo::makeDemoAssetDir(m_dir / "assets", assetDir()));
        SdlBackendOptions options;
        options.assetDir = (m_dir / "assets").string();
        options.headless = true;
        options.width = 540;
        options.height = 960;
        m_backend = SdlBackend::open(options);
        ASSERT_TRUE(m_backend);
        m_engine = std::make_unique<Engine>(*m_backend, EngineConfig{options.assetDir, ":memory:", true});
        m_engine->scenes().open("FrontEndDemo");
        step(2);
        ASSERT_EQ(m_engine->scenes().activeSceneName(), "FrontEndDemo");
        step(1);
    }
    void TearDown() override {
        m_engine.reset();
        m_backend.reset();
    }

    // Frames of virtual time; each one reads the events pushed onto SDL's queue since the last.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_engine->frame(1.f / 60);
    }
    Element& element(const char* path) {
        Element* e = m_engine->scenes().find(path);
        EXPECT_NE(e, nullptr) << path;
        return *e;
    }
    // The window point (here the surface pixel) over an element's centre: world is y up, the canvas y down.
    SDL_Point windowPoint(const Element& e) {
        Vec2 w = e.worldPosition();
        const CanvasFit& fit = m_backend->sdlRenderer().fit();
        Vec2 p = fit.toOutput({w.x, 1920 - w.y});
        return {int(p.x), int(p.y)};
    }
    static void pushMouse(Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x, e.motion.y = p.y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = p.x, e.button.y = p.y, e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    void click(const Element& e) {
        SDL_Point p = windowPoint(e);
        pushMouse(SDL_MOUSEBUTTONDOWN, p);
        step();
        pushMouse(SDL_MOUSEBUTTONUP, p);
        step();
    }
    std::string shot(const char* name) {
        std::string path = (m_dir / name).string();
        EXPECT_TRUE(m_backend->renderer().capture(path));
        return path;
    }

    test::TempDir m_temp;  // each test its own folder: ctest runs the demo's tests side by side
    const std::filesystem::path& m_dir = m_temp.path();
    std::unique_ptr<SdlBackend> m_backend;
    std::unique_ptr<Engine> m_engine;
};

TEST_F(FrontEndDemoTest, LoadsAndDrawsEveryKindOfElement) {
    for (const auto& line : Log::lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    step(30);
    Picture p(shot("demo_start.png"));
    ASSERT_TRUE(p.ok());
    // The wheel turns, the particles fly, texts and images are on screen (not just the backdrop).
    EXPECT_GT(element("/Canvas/Wheel").rotation(), 10.f);
    auto* sparks = element("/Canvas/Sparkles").getComponent<ParticleEffect>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->particles().empty());
    SDL_Rect white =
        p.bounds([](std::uint32_t c) { return red(c) > 245 && green(c) > 245 && blue(c) > 245; }, 0, 0, 540, 110);
    EXPECT_GT(white.w, 100) << "the title";
}

TEST_F(FrontEndDemoTest, ClicksTypesAndScrollsThroughRealSdlEvents) {
    Element& badge = element("/Canvas/Panel/Badge");
    EXPECT_FALSE(badge.activeSelf());
    click(element("/Canvas/Panel/Button"));
    EXPECT_TRUE(badge.activeSelf());

    // Typing: a click focuses the field and starts SDL's text input; typed text, Backspace and Enter edit it.
    auto* field = element("/Canvas/Panel/Field").getComponent<InputField>();
    ASSERT_NE(field, nullptr);
    click(element("/Canvas/Panel/Field"));
    EXPECT_TRUE(m_backend->textInputActive());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Zoë");
    SDL_PushEvent(&text);
    std::strcpy(text.text.text, "y");
    SDL_PushEvent(&text);
    step();
    EXPECT_EQ(field->text(), "Zoëy");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    step();
    EXPECT_EQ(field->text(), "Zoë");
    EXPECT_FALSE(m_backend->textInputActive());
    EXPECT_EQ(element("/Canvas/Panel/Field/Text").getComponent<Text>()->text(), "Zoë");

    // Dragging the list up scrolls it: its first row moves up with the pointer.
    Element& row = element("/Canvas/List/Viewport/Content/Row3");
    float before = row.worldPosition().y;
    SDL_Point p = windowPoint(row);
    pushMouse(SDL_MOUSEBUTTONDOWN, p);
    step();
    for (int i = 1; i <= 10; ++i) {
        pushMouse(SDL_MOUSEMOTION, {p.x, p.y - i * 15});  // 150 px = 300 canvas units
        step();
    }
    pushMouse(SDL_MOUSEBUTTONUP, {p.x, p.y - 150});
    step();
    float moved = row.worldPosition().y - before;
    EXPECT_GT(moved, 250.f);
    step(20);
    EXPECT_GE(row.worldPosition().y - before, moved);  // glides on after release, never back
    shot("demo_after.png");
}

}  // namespace
}  // namespace glamora
