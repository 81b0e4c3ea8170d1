#include "app/lib/GameApp.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "ads/AdsManager.h"
#include "ContentServer.h"
#include "app/lib/Autoplay.h"
#include "app/lib/GameComponents.h"
#include "app/lib/LaunchPages.h"
#include "app/lib/LocalContent.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScriptBackend.h"
#include "backend/sdl/AndroidPaths.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/core/Clock.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Reachability.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "downloads/AssetsLoadingScript.h"
#include "downloads/DLCButton.h"
#include "downloads/DLCCatalog.h"
#include "services/AdNetworks.h"
#include "sound/SoundManager.h"
#include "state/MatchState.h"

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

// A folder removed with everything in it when the run ends (empty: none).
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

// A new folder of its own under the system's temporary folder.
std::optional<std::filesystem::path> autoplayFolder() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    for (int i = 0; i < 1000; ++i) {
        auto folder = base / ("glamora-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        if (std::filesystem::create_directory(folder, error)) return folder;
    }
    return std::nullopt;
}

}  // namespace

std::string GameApp::saveProblem(Engine& engine) {
    return "glamora: progress can't be saved: " + engine.prefs().writeProblem();
}

bool GameApp::hasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int GameApp::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto parsed = CommandLine::parse(args);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? out : err) << parsed.message;
        return parsed.exitCode;
    }
    return run(*parsed.options, out, err);
}

int GameApp::run(const CommandLine& options, std::ostream& out, std::ostream& err) {
    // Relative content names in layouts and list files are joined to this address when a download starts.
    glamora::ContentAddress::setBase(options.contentUrl);
    if (!options.script.empty() && options.dataDir.empty()) {
        err << "glamora: --script needs --data-dir, so that a script never touches the player's own saved game\n";
        return CommandLine::kUsageError;
    }
    glamora::Paths::reset();
    ScratchFolder scratchFolder;  // declared before the engine, so it goes after the engine has closed the store
    glamora::installAndroidPaths();  // the phone's folders (and its assets unpacked); nothing on the desktop
    if (!options.dataDir.empty()) {
        glamora::Paths::setDataRoot(options.dataDir);
    } else if (options.autoplay) {
        // Autoplay never plays on the player's own saved game; its own scratch folder goes when it ends.
        auto folder = autoplayFolder();
        if (!folder) {
            err << "glamora: no folder could be made for the autoplay; give one with --data-dir\n";
            return 1;
        }
        glamora::Paths::setDataRoot(*folder);
        scratchFolder.path = *folder;
        out << "glamora: autoplay plays in a fresh folder, " << folder->string() << ", removed at the end, starting with "
            << Autoplay::kFreshPurse << " gems (--data-dir chooses a folder to keep and plays with its balance)\n";
    }
    if (options.seed) glamora::Random::seed(*options.seed);
    MatchState::reset();
    GameComponents::registerAll();

    // The local ad networks outlive the engine, so the facade and the overlay can let go of them as they go.
    glamora::AdSettings adSettings;
    adSettings.fill = options.adsFill;
    adSettings.loadDelaySeconds = options.adsLoadDelay;
    adSettings.failLoads = options.adsFail;
    glamora::AdNetworks adNetworks(adSettings);

    glamora::EngineConfig config;
    config.assetDir = glamora::Paths::assetDir().string();
    config.prefsPath = (glamora::Paths::dataRoot() / "prefs.sqlite").string();

    bool script = !options.script.empty();
    bool screenshot = !options.screenshotScene.empty();
    bool headless = options.headless || script || screenshot || options.autoplay;
    if (!headless && !hasDisplay()) {
        out << "glamora: no display here (DISPLAY and WAYLAND_DISPLAY are unset); running headless instead\n";
        headless = true;
    }

    std::unique_ptr<glamora::SdlBackend> window;
    std::unique_ptr<LaunchPages> launchPages;  // outlives the engine that takes them
    std::future<glamora::PreferenceStore> prefsOpening;
    if (!headless) {
        glamora::SdlBackend::keepBusLauncherOut();  // before the page decoders start
        // The menu's pages decode, and the saved game opens (made and synced on a first launch), while the window
        // opens.
        launchPages = std::make_unique<LaunchPages>(config.assetDir, kLaunchScene);
        prefsOpening =
            std::async(std::launch::async, [path = config.prefsPath] { return glamora::PreferenceStore(path); });
        config.openPrefs = [&prefsOpening] { return prefsOpening.get(); };
        glamora::SdlBackendOptions windowOptions;
        windowOptions.assetDir = config.assetDir;
        std::string whyNot;
        window = glamora::SdlBackend::open(windowOptions, &whyNot);
        if (!window) {
            out << "glamora: no window could be opened (" << whyNot << "); running headless instead\n";
            headless = true;
            launchPages.reset();
        }
    }
    // With no content address given, a window or the headless demo serves the build's or the install's own content
    // folder from inside the game (a script starts its server with "server start", the autoplay its own).
    std::unique_ptr<glamora::ContentServer> localContent;
    if (options.contentUrl.empty() && !script && !screenshot && !options.autoplay) {
        std::string error;
        localContent = LocalContent::start({}, 0, error);
        if (!localContent)
            glamora::Log::warning("content: no content address (--content-url) and no content folder to serve (" +
                                  error + "): the downloaded events and extra scenes cannot be fetched");
    }
    if (!headless) {
        config.realTime = true;
        Engine engine(*window, config);
        launchPages->handTo(engine.sprites());
        // The player plays on, and the main menu says why nothing will be kept.
        if (!engine.prefs().writeProblem().empty()) err << saveProblem(engine) << "\n";
        engine.reachability().setOffline(options.offline);
        launch(engine);
        glamora::Log::info("launch: the main menu is on screen");  // bench_cold_start waits for this line
        runRealTime(engine, *window);
        return 0;
    }

    ScriptBackend backend(config.assetDir);
    // The autoplay takes no pictures: its frames build no draw list and decode no atlas pages.
    if (options.autoplay && !script && !screenshot) config.render = false;
    auto engine = std::make_unique<Engine>(backend, config);
    // With no window there is nobody to tell but the caller, and a run that cannot save is no run to trust.
    if (!engine->prefs().writeProblem().empty()) {
        err << saveProblem(*engine) << "\n";
        return CommandLine::kUsageError;
    }
    engine->reachability().setOffline(options.offline);
    if (script) {
        ScenarioRunner runner(backend, glamora::Paths::dataRoot());
        // A new launch of the app on the same saved data: the persistent objects and the run's own values go.
        runner.setRelaunch([&] {
            // The content screens' bundles belong to the engine that loaded them.
            DLCCatalog::resetLoaded();
            DLCButton::resetLoaded();
            engine.reset();
            MatchState::reset();
            SoundManager::resetInstance();
            AdsManager::resetInstance();
            AssetsLoadingScript::resetInstance();
            backend.headless().headlessAudio().resetOneShots();
            engine = std::make_unique<Engine>(backend, config);
            engine->reachability().setOffline(options.offline);
        });
        return runner.runFile(options.script, err);
    }
    if (options.autoplay) {
        AutoplayLedger ledger;
        if (!options.ledger.empty()) {
            std::string why;
            auto opened = AutoplayLedger::open(options.ledger, why);
            if (!opened) {
                err << "glamora: " << why << "\n";
                return 1;
            }
            ledger = std::move(*opened);
        }
        // A fresh folder of its own starts with the gems that buy every event (a given folder keeps its balance).
        if (options.dataDir.empty()) engine->prefs().setInt("TOTAL_GEMS", Autoplay::kFreshPurse);
        ScenarioRunner hands(backend, glamora::Paths::dataRoot());
        // With no content address given, the autoplay serves the build's own content folder itself.
        if (options.contentUrl.empty()) {
            std::string error;
            if (hands.startContentServer({}, error))
                out << "glamora: autoplay downloads its content from " << glamora::ContentAddress::base() << "\n";
            else
                err << "glamora: the autoplay's content server did not start (" << error
                    << "), so nothing can be downloaded; --content-url gives another address\n";
        }
        // The game's own log would run between the match lines: only problems are printed (all is recorded).
        glamora::Log::setPrintLevel(glamora::LogLevel::Warning);
        int result = Autoplay(hands, options.seed.value_or(1), out, std::move(ledger),
                              *Autoplay::strategyNamed(options.strategy), options.event)
                         .run(*options.autoplay);
        glamora::Log::setPrintLevel(glamora::LogLevel::Info);
        return result;
    }
    if (screenshot) {
        if (!openNow(*engine, options.screenshotScene)) {
            err << "glamora: the scene " << options.screenshotScene << " is not there or did not open\n";
            return 2;
        }
        runVirtual(*engine, kScreenshotSeconds);
        if (!backend.renderer().capture(options.screenshotFile)) {
            err << "glamora: could not write " << options.screenshotFile << "\n";
            return 1;
        }
        out << "glamora: wrote " << options.screenshotScene << " to " << options.screenshotFile << "\n";
        return 0;
    }
    launch(*engine);
    runVirtual(*engine, kHeadlessSeconds);
    const std::string& scene = engine->scenes().activeSceneName();
    out << "glamora: played " << engine->frameCount() << " frames headless; the open scene is "
        << (scene.empty() ? "none" : scene) << "\n";
    return 0;
}
