#include "app/lib/RunModes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>

#include "app/lib/Autoplay.h"
#include "app/lib/GameApp.h"
#include "app/lib/RunState.h"
#include "app/lib/ScenarioRunner.h"
#include "state/Language.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Reachability.h"
#include "engine/scene/SceneManager.h"

namespace {

using glamora::Engine;

constexpr double kVirtualFrame = 1.0 / 60.0;

void runVirtual(Engine& engine, double seconds) {
    glamora::Clock clock = glamora::Clock::virtualTime(static_cast<float>(kVirtualFrame));
    for (long long i = 0, n = std::llround(seconds / kVirtualFrame); i < n && !engine.quitRequested(); ++i)
        engine.frame(clock.nextDelta());
}

// Opens a scene at once and lets the frame boundary swap it in; false when no scene has that name.
bool openNow(Engine& engine, const std::string& name) {
    auto& scenes = engine.scenes();
    if (!scenes.hasScene(name)) return false;
    scenes.open(name);
    engine.frame(static_cast<float>(kVirtualFrame));
    // A layout that does not load leaves the screen as it was (the loader has said why).
    return scenes.activeSceneName() == name;
}

// The main menu, whose layout creates the objects that persist across scenes.
void launch(Engine& engine) {
    if (!openNow(engine, GameApp::kLaunchScene))
        glamora::Log::error(std::string("launch: there is no ") + GameApp::kLaunchScene + " scene");
}

// Without vsync (a software-drawn window, or a driver that will not wait) frames are kept to the display's own
// rate, so the game neither spins a core nor draws frames nobody sees.
void runRealTime(Engine& engine, const glamora::SdlBackend& window) {
    using Steady = std::chrono::steady_clock;
    const auto shortestFrame =
        window.vsync() ? Steady::duration::zero() : Steady::duration(std::chrono::seconds(1)) / window.refreshRate();
    glamora::Clock clock = glamora::Clock::realTime(Engine::kMaxFrameDelta);
    auto next = Steady::now();
    while (!engine.quitRequested()) {
        engine.frame(clock.nextDelta());
        // Paced from frame start to frame start; after a frame that ran late the next starts at once.
        next = std::max(next + shortestFrame, Steady::now());
        std::this_thread::sleep_until(next);
    }
}

// The language, once the saved game is open (the player's choice is kept there).
void startLanguage(const RunContext& run) { Language::start(run.options.language, run.systemLocales); }

// The line that says the run's progress cannot be saved, and why.
std::string saveProblem(Engine& engine) {
    return "glamora: progress can't be saved: " + engine.prefs().writeProblem();
}

}  // namespace

// ---- in a window ----

WindowRun::WindowRun(RunContext& run) {
    glamora::SdlBackend::keepBusLauncherOut();  // before the page decoders start
    m_pages = std::make_unique<LaunchPages>(run.config.assetDir, GameApp::kLaunchScene);
    m_prefs = std::async(std::launch::async, [path = run.config.prefsPath] { return glamora::PreferenceStore(path); });
    run.config.openPrefs = [this] { return m_prefs.get(); };
    glamora::SdlBackendOptions windowOptions;
    windowOptions.assetDir = run.config.assetDir;
    std::string whyNot;
    m_window = glamora::SdlBackend::open(windowOptions, &whyNot);
    if (!m_window) {
        run.out << "glamora: no window could be opened (" << whyNot << "); running headless instead\n";
        m_pages.reset();
    }
}

int WindowRun::play(RunContext& run) {
    run.config.realTime = true;
    Engine engine(*m_window, run.config);
    m_pages->handTo(engine.sprites());
    startLanguage(run);
    // The player plays on, and the main menu says why nothing will be kept.
    if (!engine.prefs().writeProblem().empty()) run.err << saveProblem(engine) << "\n";
    engine.reachability().setOffline(run.options.offline);
    launch(engine);
    glamora::Log::info("launch: the main menu is on screen");  // bench_cold_start waits for this line
    runRealTime(engine, *m_window);
    return 0;
}

// ---- headless ----

HeadlessGame::HeadlessGame(RunContext& run) : backend(run.config.assetDir) {
    engine = std::make_unique<Engine>(backend, run.config);
    engine->reachability().setOffline(run.options.offline);
    startLanguage(run);
}

bool HeadlessGame::canSave(RunContext& run) const {
    if (engine->prefs().writeProblem().empty()) return true;
    run.err << saveProblem(*engine) << "\n";
    return false;
}

void HeadlessGame::relaunch(RunContext& run) {
    RunState::endRun(engine);
    backend.headless().headlessAudio().resetOneShots();
    engine = std::make_unique<Engine>(backend, run.config);
    engine->reachability().setOffline(run.options.offline);
    startLanguage(run);
}

int DemoRun::play(RunContext& run, HeadlessGame& game) {
    launch(*game.engine);
    runVirtual(*game.engine, GameApp::kHeadlessSeconds);
    const std::string& scene = game.engine->scenes().activeSceneName();
    run.out << "glamora: played " << game.engine->frameCount() << " frames headless; the open scene is "
            << (scene.empty() ? "none" : scene) << "\n";
    return 0;
}

int ScriptRun::play(RunContext& run, HeadlessGame& game) {
    ScenarioRunner runner(game.backend, glamora::Paths::dataRoot());
    runner.setRelaunch([&] { game.relaunch(run); });
    return runner.runFile(run.options.script, run.err);
}

int AutoplayRun::play(RunContext& run, HeadlessGame& game) {
    const CommandLine& options = run.options;
    AutoplayLedger ledger;
    if (!options.ledger.empty()) {
        std::string why;
        auto opened = AutoplayLedger::open(options.ledger, why);
        if (!opened) {
            run.err << "glamora: " << why << "\n";
            return 1;
        }
        ledger = std::move(*opened);
    }
    // A fresh folder of its own starts with the gems that buy every event (a given folder keeps its balance).
    if (options.dataDir.empty()) game.engine->prefs().setInt("TOTAL_GEMS", Autoplay::kFreshPurse);
    ScenarioRunner hands(game.backend, glamora::Paths::dataRoot());
    // With no content address given, the autoplay serves the build's own content folder itself.
    if (options.contentUrl.empty()) {
        std::string error;
        if (hands.startContentServer({}, error))
            run.out << "glamora: autoplay downloads its content from " << glamora::ContentAddress::base() << "\n";
        else
            run.err << "glamora: the autoplay's content server did not start (" << error
                    << "), so nothing can be downloaded; --content-url gives another address\n";
    }
    // The game's own log would run between the match lines: only problems are printed (all is recorded).
    glamora::Log::setPrintLevel(glamora::LogLevel::Warning);
    int result = Autoplay(hands, options.seed.value_or(1), run.out, std::move(ledger)).run(*options.autoplay);
    glamora::Log::setPrintLevel(glamora::LogLevel::Info);
    return result;
}

int ScreenshotRun::play(RunContext& run, HeadlessGame& game) {
    const CommandLine& options = run.options;
    if (!openNow(*game.engine, options.screenshotScene)) {
        run.err << "glamora: the scene " << options.screenshotScene << " is not there or did not open\n";
        return 2;
    }
    runVirtual(*game.engine, GameApp::kScreenshotSeconds);
    if (!game.backend.renderer().capture(options.screenshotFile)) {
        run.err << "glamora: could not write " << options.screenshotFile << "\n";
        return 1;
    }
    run.out << "glamora: wrote " << options.screenshotScene << " to " << options.screenshotFile << "\n";
    return 0;
}
