#pragma once
// The running engine: owns the scene tree, the frame loop and the services game code reaches through
// platform/scene.h. One engine exists at a time (tests create and destroy their own).
//
// Frame order (fixed; tests rely on it):
//   main-thread queue -> downloads polled -> input events -> fixed steps of 0.02 s (fixedUpdate, then trigger enter/exit) -> start of
//   new behaviours, update -> timed sequences that are due -> tweens -> deferred work (destroy, scene switch) ->
//   render (atlas pages first drawn waited for; unused pages released after a switch and every kReleaseEvery frames)
//   -> end-of-frame waits.
// Destroying elements and switching scenes are always deferred to their point, so nothing in the tree goes away
// while the frame walks it. The main loop reads each frame's length from a Clock (core/Clock.h).
//
// Drawing on demand: a frame whose picture equals the one on screen draws and presents nothing, and nextFrameIn()
// tells the main loop how long it may sleep before anything would change; in a window a new screen is first drawn
// on the frame after its switch, once its behaviours have started, and not while pictures of its first frames are
// still coming in. The backend's Hidden / Shown events pause and resume the game (see paused()).
//
//     HeadlessBackend backend;
//     Engine engine(backend, {assetDir, dataDir + "/prefs.db"});
//     engine.scenes().open("LoadingScene");
//     Clock clock = Clock::realTime(Engine::kMaxFrameDelta);
//     while (!engine.quitRequested()) engine.frame(clock.nextDelta());
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/Backend.h"
#include "engine/core/Object.h"
#include "engine/storage/PreferenceStore.h"

namespace glamora {

class Element;
class Behaviour;
class SceneManager;
class Input;
class Physics;
class Tweens;
class Scheduler;
class Sprites;
class AudioClips;
class Reachability;
class Downloads;
struct DrawList;

struct EngineConfig {
    std::string assetDir;   // share/glamora of the install or the build tree
    std::string prefsPath;  // the preference store file (":memory:" for a throwaway one)
    bool render = true;     // false: skip building the draw list (pure logic tests)
    // Frames follow the wall clock (the windowed game): work a frame hands to another thread (parsing a scene
    // opened in the background) is waited for over later frames, never within one. Off (tests, scripts,
    // screenshots), it is always in by the next frame, so every run takes the same frames.
    bool realTime = false;
    // The art set built-in pictures come from: 1 the plain one, 2 the 2x set for dense outputs (see Sprites).
    int artScale = 1;
    // The preference store, opened elsewhere (the game opens it while its window opens: on a first launch that is
    // the file made and synced); empty: opened here from prefsPath.
    std::function<PreferenceStore()> openPrefs = nullptr;
};

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameDelta = 0.1f;  // real-time frames are clamped to this
    // Milliseconds a frame may spend drawing a screen-to-be's texts ahead (a sixth of a 60 fps frame).
    static constexpr double kTextAheadBudget = 2.5;
    // Real time: milliseconds a frame may spend uploading pages (past it, the rest wait a frame), the longest it
    // waits for a page it draws to finish decoding, and the page bytes it gives back at most. A screen opened at
    // once waits for and uploads all its first frame draws; one readied off screen has its layout's pages in, and
    // what its first frame adds (pictures its behaviours pick as it comes on) comes in over the next frames.
    static constexpr double kUploadBudget = 3;
    static constexpr std::chrono::milliseconds kLongestPageWait{3};
    static constexpr std::size_t kReleaseBytes = 16u << 20;
    static constexpr std::uint64_t kReleaseEvery = 60;  // frames between sweeps for atlas pages no longer used
    // While the screen is still, how often a sequence waiting until a condition holds tests it (it may wait on
    // something outside the game's frames: a sound ending, a download, an ad network's answer).
    static constexpr double kUntilPoll = 0.1;
    // Paused with downloads under way: how often they are still polled, so a transfer does not stall and fail.
    static constexpr double kPausedPoll = 1.0;
    // In a window, the frames a new screen's first picture may wait for pages still coming in (about half a second).
    static constexpr std::uint64_t kLongestFirstWait = 30;

    Engine(Backend& backend, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; valid between construction and destruction.
    static Engine& get();
    static bool exists();
    // Forgets process-wide engine state between runs (tests): posted main-thread work, recorded log lines, reduced
    // motion and the text size.
    static void resetProcessState();

    // Runs one frame of dt seconds (virtual time in tests, measured and clamped in the game). While the game is
    // paused a frame only takes the backend's events (and polls downloads): no game time passes, nothing is drawn.
    void frame(float dt);

    // ---- drawing on demand ----
    // Seconds of game time until the next frame could show something new: 0 while anything animates (a tween, a
    // sequence waiting a frame, particles, a glide, a page or scene on its way in, a frame just changed or
    // answered input); the nearest timer or caret blink otherwise; Behaviour::kNoChange while the screen is still
    // and nothing is timed, or while the game is paused. The main loop sleeps that long, or until an event.
    double nextFrameIn() const;
    // Game time passed with no frame run (the main loop slept, as nextFrameIn allowed): the next frame adds it to
    // its own length for the timers and the behaviours' updates, so timers keep their hour and a caret still blinks.
    void passIdleTime(double seconds);
    // Hidden, minimised, in the background or without focus (the backend's Hidden, until Shown): sound and the
    // game clock are held, a held pointer was let go as a cancelled press.
    bool paused() const { return m_paused; }
    // Frames whose picture was drawn and presented; a frame that would show the last picture again draws nothing.
    std::uint64_t drawnFrames() const { return m_drawnFrames; }
    // Seconds of game time up to the end of the current frame (a sum of frame lengths).
    double time() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }
    std::uint64_t frameCount() const { return m_frameCount; }

    Backend& backend() { return m_backend; }
    const EngineConfig& config() const { return m_config; }
    SceneManager& scenes();
    Input& input();
    Physics& physics();
    Tweens& tweens();
    Scheduler& scheduler();
    Sprites& sprites();
    AudioClips& clips();
    PreferenceStore& prefs();
    // Whether the network can be reached (with the offline switch), and the web downloads polled each frame.
    Reachability& reachability();
    Downloads& downloads();
    // The draw list of the last rendered frame.
    const DrawList& drawList() const;

    // Element::destroy lands here; applied at the deferred-work point.
    void deferDestroy(Element& element);
    // Runs the deferred work now (destroys, then a scene switch). The frame calls it at its point.
    void flushDeferred();

    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }

private:
    struct Systems;
    void collectBehaviours();
    void renderFrame();
    // Takes the backend's window events out of m_events: pauses and resumes, and a window that must be drawn.
    void applyWindowEvents();
    void pause();
    void resume();
    // The start of every behaviour not started yet (before its first update, and before its screen's first frame).
    void startNewBehaviours();
    // Real time, and not the first frame of a screen opened at once: this frame's waits and uploads are bounded.
    bool boundedFrame() const;

    Backend& m_backend;
    EngineConfig m_config;
    std::unique_ptr<Systems> m_systems;
    double m_time = 0;
    float m_deltaTime = 0;
    double m_fixedAccumulator = 0;
    double m_idleTime = 0;  // slept since the last frame (passIdleTime)
    std::uint64_t m_frameCount = 0;
    std::uint64_t m_framesOfScene = 0;  // frames the open scene has been drawn before this one
    bool m_releaseDue = false;          // unused pages are left to give back
    bool m_quit = false;
    bool m_paused = false;
    bool m_busyFrame = true;  // the last frame changed the picture, took input or switched scenes
    std::uint64_t m_drawnFrames = 0;
    std::vector<Handle<Element>> m_pendingDestroy;
    std::vector<InputEvent> m_events;
    std::vector<Behaviour*> m_behaviours;  // this frame's active behaviours, in tree order
};

}  // namespace glamora
