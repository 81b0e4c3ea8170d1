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
#include "backend/sdl/SystemNetwork.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Reachability.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "services/DesktopReminders.h"
#include "state/Comfort.h"
#include "state/Language.h"
#include "widgets/SaveNotice.h"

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

// The language and the comfort settings, once the saved game is open (the player's choices are kept there).
void startChoices(const RunContext& run) {
    Language::start(run.options.language, run.systemLocales);
    Comfort::start(run.options.reducedMotion);
}

// The line that says the run's progress cannot be saved, and why.
std::string saveProblem(Engine& engine) {
    return "glamora: progress can't be saved: " + engine.prefs().writeProblem();
}

// Says where a damaged saved game found at launch was kept (the window says it too, in the save notice).
void tellDamage(Engine& engine, std::ostream& err) {
    const std::string& copy = engine.prefs().damagedCopy();
    if (!copy.empty()) err << "glamora: " << SaveNotice::DamagedMessage(copy) << "\n";
}

}  // namespace

// Frames are drawn only while the picture would change (Engine::nextFrameIn); between them the loop sleeps until an
// event or the next timer, and the game time slept passes at once on waking, so timers keep their hour. Busy frames
// keep to the display's own rate: presenting waits for the display (vsync); a frame that drew nothing, or a window
// without vsync, is paced by the loop, so the game never spins a core or draws frames nobody sees.
void runRealTime(Engine& engine, glamora::SdlBackend& window, const std::function<bool()>& more) {
    using Steady = std::chrono::steady_clock;
    const auto displayFrame = Steady::duration(std::chrono::seconds(1)) / window.refreshRate();
    glamora::Clock clock = glamora::Clock::realTime(Engine::kMaxFrameDelta);
    auto next = Steady::now();
    while (!engine.quitRequested() && (!more || more())) {
        const auto drawn = engine.drawnFrames();
        engine.frame(clock.nextDelta());
        const bool waitedForDisplay = window.vsync() && engine.drawnFrames() != drawn;
        // Paced from frame start to frame start; after a frame that ran late the next starts at once.
        next = std::max(next + displayFrame, Steady::now());
        if (const double idle = engine.nextFrameIn(); idle > 0) {
            const auto slept = Steady::now();
            window.waitEvents(idle);
            engine.passIdleTime(std::min(idle, std::chrono::duration<double>(Steady::now() - slept).count()));
            clock.restart();
            next = Steady::now();
        } else if (waitedForDisplay) {
            next = Steady::now();
        } else {
            std::this_thread::sleep_until(next);
        }
    }
}

// ---- in a window ----

WindowRun::WindowRun(RunContext& run) {
    glamora::SdlBackend::keepBusLauncherOut();  // both before the page decoders start
    glamora::SdlBackend::nameWindowClass();
    m_pages = std::make_unique<LaunchPages>(run.config.assetDir, GameApp::kLaunchScene);
    m_prefs = std::async(std::launch::async, [path = run.config.prefsPath] { return glamora::PreferenceStore(path); });
    run.config.openPrefs = [this] { return m_prefs.get(); };
    glamora::SdlBackendOptions windowOptions;
    windowOptions.assetDir = run.config.assetDir;
    std::string whyNot;
    m_window = glamora::SdlBackend::open(windowOptions, &whyNot);
    if (!m_window) {
        run.err << "glamora: no window could be opened (" << whyNot << "); --headless runs without a window\n";
        m_pages.reset();
        return;
    }
    // The art set follows the window's pixels as it opens (the launch screen's plain pages, decoded meanwhile,
    // serve only the atlases the 2x set does not have).
    if (!run.options.artScale) run.config.artScale = glamora::Sprites::artScaleFor(m_window->canvasPixelsPerUnit());
    glamora::Log::info("art: the " + std::string(run.config.artScale == 2 ? "2x" : "plain") + " set");
}

int WindowRun::play(RunContext& run) {
    run.config.realTime = true;
    // The system says whether there is a network (the "Connect to Internet" panel shows when there is none);
    // runs with no window keep to --offline and the scripts' own switch, whatever the machine's network.
    auto network = glamora::SystemNetwork::open();
    Engine engine(*m_window, run.config);
    if (network) engine.reachability().setProvider([&network] { return network->available(); });
    // The return reminder also shows on the desktop when the user's session manager is there to time it.
    glamora::DesktopReminders::install(glamora::DesktopReminders::forSession());
    m_pages->handTo(engine.sprites());
    startChoices(run);
    // The player plays on, and the main menu says why nothing will be kept.
    if (!engine.prefs().writeProblem().empty()) run.err << saveProblem(engine) << "\n";
    tellDamage(engine, run.err);
    engine.reachability().setOffline(run.options.offline);
    launch(engine);
    glamora::Log::info("launch: the main menu is on screen");  // bench_cold_start waits for this line (--verbose)
    runRealTime(engine, *m_window);
    glamora::DesktopReminders::install(nullptr);  // its last commands run before the game ends
    return 0;
}

// ---- headless ----

HeadlessGame::HeadlessGame(RunContext& run) : backend(run.config.assetDir) {
    engine = std::make_unique<Engine>(backend, run.config);
    engine->reachability().setOffline(run.options.offline);
    startChoices(run);
}

bool HeadlessGame::canSave(RunContext& run) const {
    tellDamage(*engine, run.err);
    if (engine->prefs().writeProblem().empty()) return true;
    run.err << saveProblem(*engine) << "\n";
    return false;
}

void HeadlessGame::relaunch(RunContext& run) {
    RunState::endRun(engine);
    backend.headless().headlessAudio().resetOneShots();
    engine = std::make_unique<Engine>(backend, run.config);
    engine->reachability().setOffline(run.options.offline);
    startChoices(run);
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
    // Only problems are printed between the match lines, as everywhere unless --verbose (all is recorded).
    return Autoplay(hands, options.seed.value_or(1), run.out, std::move(ledger),
                    *Autoplay::strategyNamed(options.strategy), options.event)
        .run(*options.autoplay);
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
