#include "app/lib/GameApp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "ContentServer.h"
#include "app/lib/Autoplay.h"
#include "app/lib/GameComponents.h"
#include "app/lib/LocalContent.h"
#include "app/lib/RunModes.h"
#include "app/lib/RunState.h"
#include "backend/sdl/AndroidPaths.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SystemLocales.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/net/ContentAddress.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/storage/DataFolderLock.h"
#include "services/AdNetworks.h"

namespace {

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
    glamora::Log::setPrintLevel(options.verbose ? glamora::LogLevel::Debug : glamora::LogLevel::Warning);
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
    if (glamora::Paths::dataRoot().empty()) {
        err << "glamora: there is no home folder to keep the saved game in (HOME is unset and the account has none "
               "in the password database); set HOME or XDG_DATA_HOME, or give a folder with --data-dir\n";
        return CommandLine::kUsageError;
    }
    if (options.seed) glamora::Random::seed(*options.seed);
    RunState::reset();
    GameComponents::registerAll();

    // The local ad networks outlive the engine, so the facade and the overlay can let go of them as they go.
    glamora::AdSettings adSettings;
    adSettings.fill = options.adsFill;
    adSettings.loadDelaySeconds = options.adsLoadDelay;
    adSettings.failLoads = options.adsFail;
    glamora::AdNetworks adNetworks(adSettings);

    RunContext run{options, out, err, {}, {}};
    run.config.assetDir = glamora::Paths::assetDir().string();
    run.config.prefsPath = (glamora::Paths::dataRoot() / "prefs.sqlite").string();
    run.config.artScale = options.artScale.value_or(1);  // a window picks its own when not told
    glamora::messages::setCatalogueFolder(glamora::Paths::assetDir() / "locale");

    bool script = !options.script.empty();
    bool screenshot = !options.screenshotScene.empty();
    bool headless = options.headless || script || screenshot || options.autoplay;
    // A player's launch with nowhere to show the game ends at once: a run with no window is asked for by name.
    if (!headless && !hasDisplay()) {
        err << "glamora: no display here (DISPLAY and WAYLAND_DISPLAY are unset); --headless runs without a window\n";
        return 1;
    }

    // One game per data folder, held until the run ends; a second one says so and leaves the store alone.
    glamora::DataFolderLock folderLock(glamora::Paths::dataRoot());
    if (folderLock.state() == glamora::DataFolderLock::State::Taken) {
        if (!headless) glamora::SdlBackend::showMessage("Glamora", kAlreadyRunning);
        err << "glamora: " << kAlreadyRunning << " (" << glamora::Paths::dataRoot().string() << ")\n";
        return CommandLine::kUsageError;
    }

    // A window speaks the system's language; a headless run (scripts, screenshots, the autoplay) speaks English
    // unless told otherwise, so that its texts are the same on every machine.
    if (!headless) run.systemLocales = glamora::systemLocales();
    std::optional<WindowRun> window;
    if (!headless) {
        window.emplace(run);
        if (!window->opened()) return 1;  // it has said why
    }
    // With no content address given, a window or the headless demo serves the build's or the install's own content
    // folder from inside the game (a script starts its server with "server start", the autoplay its own).
    std::unique_ptr<glamora::ContentServer> localContent;
    if (options.contentUrl.empty() && !script && !screenshot && !options.autoplay) {
        std::string error;
        localContent = LocalContent::start({}, 0, error);
        // Its table bundles are read where they are installed, not copied into the player's cache.
        if (localContent) glamora::ContentAddress::setInstalledFolder(LocalContent::defaultFolder());
        if (!localContent)
            glamora::Log::warning("content: no content address (--content-url) and no content folder to serve (" +
                                  error + "): the downloaded events and extra scenes cannot be fetched");
    }
    if (window) return window->play(run);

    // The autoplay takes no pictures: its frames build no draw list and decode no atlas pages.
    if (options.autoplay && !script && !screenshot) run.config.render = false;
    HeadlessGame game(run);
    if (!game.canSave(run)) return CommandLine::kUsageError;
    if (script) return ScriptRun::play(run, game);
    if (options.autoplay) return AutoplayRun::play(run, game);
    if (screenshot) return ScreenshotRun::play(run, game);
    return DemoRun::play(run, game);
}
