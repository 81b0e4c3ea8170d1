// Every text of every built-in screen, in every shipped language and the pseudo-language, laid out by the SDL
// front end's text code as it is drawn: none runs out of its box (one line may be a little taller than a thin
// plate), and no box of a screen at rest runs past the canvas's sides. The windows and panels a screen keeps hidden
// are shown too, so their texts are measured as well. The player's name is a long one in two scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "app/lib/RunState.h"
#include "backend/headless/HeadlessBackend.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlRenderer.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Messages.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"
#include "state/Prefs.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace glamora;

const fs::path kFitAssets = GLAMORA_ASSET_DIR_FOR_TESTS;
constexpr float kFitCanvasWidth = 1080;
constexpr float kFitSlack = 1.5f;  // canvas units of rounding between the box and the pixels

class EveryText : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryText, KeepsToItsBoxOnEveryScreen) {
    const std::string language = GetParam();
    test::TempDir data;
    Paths::reset();
    Paths::setDataRoot(data.path());
    RunState::reset();
    GameComponents::registerAll();
    // The engine runs headless; the texts are measured by the SDL front end at the canvas's own size.
    HeadlessBackend backend;
    SdlBackendOptions options;
    options.assetDir = kFitAssets.string();
    options.headless = true;
    auto sdl = SdlBackend::open(options);
    ASSERT_TRUE(sdl);
    EngineConfig config;
    config.assetDir = kFitAssets.string();
    config.prefsPath = ":memory:";
    std::vector<std::string> scenes;
    {
        Engine engine(backend, config);
        scenes = engine.scenes().sceneNames();
    }
    messages::setCatalogueFolder(kFitAssets / "locale");
    ASSERT_TRUE(messages::setLanguage(language));

    std::set<std::string> faults, measured;
    auto check = [&](Engine& engine, const std::string& scene, bool atRest) {
        for (const DrawCommand& c : engine.drawList().commands) {
            if (c.kind != DrawCommand::Kind::Text || c.text.empty()) continue;
            const SdlText::Extent e = sdl->sdlRenderer().drawnText(c);
            measured.insert(std::string(c.text));
            std::ostringstream where;
            where << scene << ": \"" << c.text << "\" in a " << c.boxSize.x << " x " << c.boxSize.y << " box";
            if (e.size.x > c.boxSize.x + kFitSlack)
                faults.insert(where.str() + " is " + std::to_string(int(e.size.x)) + " wide");
            if (e.lines > 1 && e.size.y > c.boxSize.y + kFitSlack)
                faults.insert(where.str() + " is " + std::to_string(e.lines) + " lines, " +
                              std::to_string(int(e.size.y)) + " tall");
            const float half = c.boxSize.x * c.scale / 2;
            if (atRest && c.rotation == 0 && c.scale == 1 && c.center.x > 0 && c.center.x < kFitCanvasWidth &&
                (c.center.x - half < -kFitSlack || c.center.x + half > kFitCanvasWidth + kFitSlack))
                faults.insert(where.str() + " runs past the canvas's side (centre " + std::to_string(int(c.center.x)) + ")");
        }
    };
    // Each screen in an engine of its own: with all its windows shown at once, a screen need not let the next open.
    for (const std::string& scene : scenes) {
        Engine engine(backend, config);
        // a long name that mixes scripts, on every plate that shows it (a wrapping plate once put its Chinese part
        // on a second line, out of sight below the plate)
        Prefs::setString("PLAYER_NAME", "Alexandra \u7f8e\u73b2");
        engine.scenes().open(scene);
        for (int frame = 0; frame < 90; ++frame) engine.frame(1.0f / 60);
        check(engine, scene, true);
        // every hidden window, panel and note shown at once: only their texts' fit is looked at
        engine.scenes().forEachElement([](Element& e) { e.setActive(true); });
        for (int frame = 0; frame < 30; ++frame) engine.frame(1.0f / 60);
        check(engine, scene, false);
    }
    messages::setLanguage("en");
    messages::setCatalogueFolder({});
    EXPECT_GT(measured.size(), 80u) << "the texts of the screens and their windows were measured";
    for (const std::string& f : faults) ADD_FAILURE() << language << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryText,
                         ::testing::Values("en", "es", "fr", "de", "pt_BR", "hi", "zh_CN", "pseudo"));

}  // namespace
