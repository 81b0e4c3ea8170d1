#pragma once
// The ways the game runs, one type each, once GameApp::run has set up the folders, the ad networks and the
// engine's settings (a RunContext):
//   WindowRun      in a window, on real time (frame time measured and clamped)
//   DemoRun        headless on virtual time for GameApp::kHeadlessSeconds (--headless)
//   ScriptRun      a scenario script (--script); its "relaunch" ends the engine and starts a new one
//   AutoplayRun    whole matches through the screens (--autoplay N)
//   ScreenshotRun  one scene drawn by the software renderer (--screenshot SCENE FILE)
// The headless ones play on a HeadlessGame: the script backend and an engine on it. Each play() returns the
// process exit code.
#include <functional>
#include <future>
#include <iosfwd>
#include <memory>

#include "app/lib/CommandLine.h"
#include "app/lib/LaunchPages.h"
#include "app/lib/ScriptBackend.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/Engine.h"
#include "engine/storage/PreferenceStore.h"

// The windowed game's main loop, until the window closes or more() (asked before each frame) says no more.
void runRealTime(glamora::Engine& engine, glamora::SdlBackend& window, const std::function<bool()>& more = {});

struct RunContext {
    const CommandLine& options;
    std::ostream& out;
    std::ostream& err;
    glamora::EngineConfig config;
    std::vector<std::string> systemLocales;  // the system's preferred languages (none in a headless run)
};

// The menu's atlas pages decode, and the saved game opens (made and synced on a first launch), while the window
// opens. Without a window (said on out) the game runs headless on that same saved game: keep this object for the
// whole run either way.
class WindowRun {
public:
    explicit WindowRun(RunContext& run);
    bool opened() const { return m_window != nullptr; }
    // Opens the main menu and plays until the window closes.
    int play(RunContext& run);

private:
    std::unique_ptr<LaunchPages> m_pages;  // outlives the engine that takes them
    std::future<glamora::PreferenceStore> m_prefs;
    std::unique_ptr<glamora::SdlBackend> m_window;
};

class HeadlessGame {
public:
    explicit HeadlessGame(RunContext& run);
    // False (said on err) when the saved game cannot be written: with no window there is nobody to tell but the
    // caller, and a run that cannot save is no run to trust.
    bool canSave(RunContext& run) const;
    // A new launch on the same saved data (a script's "relaunch").
    void relaunch(RunContext& run);

    ScriptBackend backend;
    std::unique_ptr<glamora::Engine> engine;
};

struct DemoRun {
    static int play(RunContext& run, HeadlessGame& game);
};
struct ScriptRun {
    static int play(RunContext& run, HeadlessGame& game);
};
struct AutoplayRun {
    static int play(RunContext& run, HeadlessGame& game);
};
struct ScreenshotRun {
    static int play(RunContext& run, HeadlessGame& game);
};
