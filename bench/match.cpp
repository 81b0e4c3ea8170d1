// Whole matches as a player plays them: the autoplay (taps, drags and rubs through the screens) on the game's own
// SDL renderer, every frame drawn, then the prize wheel spun once on the menu. Each frame is put down to the screen
// it showed; for the frame figures it is recorded and replayed at once by the bare SDL program (bench/support/
// Replay.h: the same pictures from the same PNG pages as plain SDL copies, on an SDL renderer of the same kind), so
// both sides meet the same moment of a busy machine.
//
//   bench_match [--matches N] [--size WxH] [--window] [--memory] [--art-scale 1|2] [--rows]
//
// Frames (default): per screen the median frame (update + draw) beside the bare replay's, the ratio (budget 1.3x)
// and the game's own share (the frame minus SDL's drawing; budget 10%); the longest frame of the whole run beside
// its median (budget 3x: switches, page loads and bundle loads are all in it); each kind of scene switch (the
// longest frame from 30 frames before the new screen's first frame to 10 after).
// Memory (--memory, nothing kept for a replay, one frame in thirty drawn): per event the peak resident memory during
// its matches (budget 150 MB) and the most texture memory any one of its screens held (budget 100 MB); with
// --art-scale 2, drawn from the 2x art set (budgets 300 MB and 200 MB).
// The headless software renderer draws a 1080x1920 frame (--size another); --window draws in a 540x960 window with the
// display's default renderer (needs a display: xvfb-run). --rows prints only the table rows (scripts/bench.sh joins
// them).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Autoplay.h"
#include "app/lib/GameComponents.h"
#include "app/lib/ScenarioRunner.h"
#include "app/lib/ScenarioTarget.h"
#include "app/lib/ScriptBackend.h"
#include "app/lib/TargetResolver.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "services/AdNetworks.h"
#include "state/MatchState.h"
#include "support/Replay.h"

using namespace glamora;
namespace fs = std::filesystem;
using bench::Clock;
using bench::median;
using bench::ms;

namespace {

constexpr double kMB = 1e6;
constexpr std::size_t kBareEvery = 4;

// The script backend (input from the autoplay's hands, sounds recorded) with every frame drawn by a real SDL
// renderer through the timing wrapper.
class DrawingBackend final : public ScriptBackend {
public:
    DrawingBackend(std::string assetDir, bench::TimedRenderer& renderer)
        : ScriptBackend(std::move(assetDir)), m_renderer(renderer) {}
    Renderer& renderer() override { return m_renderer; }

private:
    bench::TimedRenderer& m_renderer;
};

bool shown(const std::string& text) {
    std::string error;
    auto target = ScenarioTarget::parse(text, error);
    Element* e = target ? TargetResolver::find(*target, error) : nullptr;
    return e && e->activeInHierarchy();
}

// The screen a frame shows: the scene, or the panel over it that a player sees as a screen of its own.
std::string screenOf(const std::string& scene) {
    if (scene == "MainScene") return shown("@Wheel.BtnSpin") ? "prize wheel" : "main menu";
    if (scene.rfind("MakeupScene_", 0) == 0) {
        for (const char* judging : {"@Competition.btn_Submit", "@Competition.waiting_window", "@Competition.ScoreWindow",
                                    "@Competition.Panel_LoseOrWin", "@Competition.Last_Bottom_Buttons"})
            if (shown(judging)) return "preview, judging, result";
        return "dress-up " + scene.substr(std::strlen("MakeupScene_"));
    }
    if (scene == "SpaScene") return "spa";
    if (scene == "VSScene") return "versus";
    if (scene == "LoadingScene") return "loading";
    return scene.empty() ? "(none)" : scene;
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMB;
}

struct Switch {
    std::string from, to;
    std::size_t frame;  // index of the new screen's first frame
};

struct Run {
    std::vector<std::string> screen;  // per frame
    std::vector<double> ours, own;
    std::vector<double> bare;  // the bare program's frames, a sample
    std::vector<std::string> bareScreen;
    std::vector<Switch> switches;
    // Memory: per event, the peak resident MB during its matches and the most texture MB one screen held.
    std::map<std::string, double> peakResident, peakTextures;
    std::map<std::string, std::string> peakTexturesScreen;
    std::map<std::string, int> matchesOf;
    std::string autoplaySummary;
    bool wheelSpun = false;
};

void row(const std::string& what, const std::string& ours, const std::string& reference, const std::string& ratio,
         const std::string& budget, bool ok) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), ours.c_str(), reference.c_str(), ratio.c_str(),
                budget.c_str(), ok ? "yes" : "NO");
}
std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

bool play(int matches, bool window, bool memory, int width, int height, int artScale, Run& run) {
    fs::path data = fs::temp_directory_path() / ("glamora_bench_match_" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Paths::reset();
    Paths::setDataRoot(data);
    MatchState::reset();
    GameComponents::registerAll();
    AdNetworks networks;

    SdlBackendOptions options;
    options.assetDir = Paths::assetDir().string();
    options.headless = !window;
    options.softwareRenderer = !window;
    options.width = width;
    options.height = height;
    options.vsync = false;
    auto sdl = SdlBackend::open(options);
    if (!sdl) return false;
    bench::TimedRenderer timed(sdl->renderer(), !memory);
    if (memory) timed.drawEvery = 30;
    DrawingBackend backend(options.assetDir, timed);
    EngineConfig config;
    config.assetDir = options.assetDir;
    config.prefsPath = (data / "prefs.sqlite").string();
    config.artScale = artScale;
    config.realTime = true;  // as the game in a window: a background open is spread over frames, never waited in one
    Engine engine(backend, config);

    bench::BareReplay bare;
    if (!memory && !bare.open(!window, !window, options.width, options.height, options.assetDir + "/fonts",
                              [&timed](TextureId id) { return timed.png(id); }))
        return false;
    timed.unloaded = [&bare, memory](TextureId id) {
        if (!memory) bare.forget(id);
    };

    std::string event, lastScreen;
    bool menuSeen = false;
    double matchPeak = 0, lastTextures = 0;
    std::map<std::string, double> matchTextures;  // per screen of this match
    Clock::time_point last = Clock::now();
    timed.drawn = [&](const DrawList& list) {
        Clock::time_point end = Clock::now();
        double frame = ms(end - last), drawing = ms(timed.takeSpent());
        const std::string& scene = engine.scenes().activeSceneName();
        std::string screen = screenOf(scene);
        // The launch's frames, up to the menu's first, are the cold start's (its own row).
        if (run.ours.empty() && !menuSeen && screen != "main menu") screen = "launch";
        if (screen == "main menu" && !menuSeen) {
            menuSeen = true;
            screen = "launch";
        }
        if (memory) {
            if (scene == "SpaScene" && lastScreen != "spa") {  // a match begins
                matchPeak = 0;
                matchTextures.clear();
            }
            if (scene.rfind("MakeupScene_", 0) == 0) event = scene.substr(std::strlen("MakeupScene_"));
            matchPeak = std::max(matchPeak, residentMB());
            // A screen's textures as it is left (pages of the screen before it have gone by then).
            if (screen != lastScreen && !lastScreen.empty() && lastTextures > 0) {
                double& t = matchTextures[lastScreen];
                t = std::max(t, lastTextures);
            }
            lastTextures = double(engine.sprites().textureBytes()) / kMB;
            if (screen == "main menu" && !event.empty() && lastScreen != "main menu") {  // home: the match is over
                run.peakResident[event] = std::max(run.peakResident[event], matchPeak);
                for (auto& [s, mb] : matchTextures)
                    if (mb > run.peakTextures[event]) {
                        run.peakTextures[event] = mb;
                        run.peakTexturesScreen[event] = s;
                    }
                ++run.matchesOf[event];
                event.clear();
            }
        } else {
            // The bare program draws every fourth frame (and the first of each screen), so a match takes minutes.
            if (run.ours.size() % kBareEvery == 0 || screen != lastScreen) {
                bench::RecordedFrame recorded;
                SdlRenderer& r = sdl->sdlRenderer();
                bench::record(list, r.fit(), [&r](TextureId id) { return r.textureSize(id); }, recorded);
                bare.prepare(recorded);
                Clock::time_point t0 = Clock::now();
                bare.frame(recorded);
                run.bare.push_back(ms(Clock::now() - t0));
                run.bareScreen.push_back(screen);
            }
            if (run.ours.size() % 3000 == 0)
                std::fprintf(stderr, "bench_match: %zu frames, on %s\n", run.ours.size(), screen.c_str());
            run.ours.push_back(frame);
            run.own.push_back(frame - drawing);
            if (!lastScreen.empty() && screen != lastScreen)
                run.switches.push_back({lastScreen, screen, run.screen.size()});
            run.screen.push_back(screen);
        }
        lastScreen = screen;
        last = Clock::now();  // the measuring above is no part of the next frame
    };

    // As the autoplay in a fresh folder: the gems that buy every event, and the build's content served beside it,
    // so the events in turn include the downloaded ones (their bundle loads among the frames).
    engine.prefs().setInt("TOTAL_GEMS", Autoplay::kFreshPurse);
    ScenarioRunner hands(backend, data);
    std::string serverError;
    if (!hands.startContentServer({}, serverError))
        std::fprintf(stderr, "bench_match: no content server (%s); downloaded events cannot be played\n",
                     serverError.c_str());
    std::ostringstream out;
    int code = Autoplay(hands, 5, out).run(matches);
    std::string text = out.str();
    std::size_t at = text.rfind("autoplay: ");
    run.autoplaySummary = at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
    if (code != 0) {
        std::fprintf(stderr, "bench_match: the autoplay failed:\n%s\n", text.c_str());
        return false;
    }
    // The prize wheel: opened from the menu, one spin bought with a rewarded video, closed again.
    std::ostringstream wheelErr;
    run.wheelSpun = hands.run("wait 1\nclick on:MainScene.Click_SpinnerWindow\nwait 0.5\nclick @Wheel.BtnSpin\n"
                              "wait 0.3\nclick @Wheel.WatchVideoWindow/Window/btnWatchVideo\nwait 14\n"
                              "click on:Wheel.Click_SpinnerBack\nwait 1\n",
                              "bench_match wheel", wheelErr) == 0;
    if (!run.wheelSpun) std::fprintf(stderr, "bench_match: the wheel was not spun: %s\n", wheelErr.str().c_str());
    timed.drawn = nullptr;
    timed.unloaded = nullptr;
    if (!memory) bare.close();
    fs::remove_all(data);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 4;
    int width = 1080, height = 1920;
    bool window = false, memory = false, rowsOnly = false;
    int artScale = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--matches") && i + 1 < argc) matches = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--window")) window = true;
        if (!std::strcmp(argv[i], "--memory")) memory = true;
        if (!std::strcmp(argv[i], "--rows")) rowsOnly = true;
        if (!std::strcmp(argv[i], "--art-scale") && i + 1 < argc) artScale = std::atoi(argv[++i]) == 2 ? 2 : 1;
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    Log::setPrintLevel(LogLevel::Off);
    Run run;
    if (window) width = 540, height = 960;
    if (!play(matches, window, memory, width, height, artScale, run)) return 1;
    std::string where = (window ? "window " : "software ") + std::to_string(width) + "x" + std::to_string(height);
    if (!rowsOnly) {
        std::printf("bench_match: %d matches and a wheel spin, %s; %s\n\n", matches, where.c_str(),
                    run.autoplaySummary.c_str());
        std::printf("| what | ours | reference | ratio | budget | met |\n|---|---|---|---|---|---|\n");
    }
    if (memory) {
        const double residentBudget = artScale == 2 ? 300 : 150, textureBudget = artScale == 2 ? 200 : 100;
        const std::string set = artScale == 2 ? ", 2x art" : "";
        for (auto& [event, mb] : run.peakResident)
            row("peak resident memory, a match of " + event + " (" + std::to_string(run.matchesOf[event]) + set + ")",
                fmt("%.1f MB", mb), "-", "-", fmt("<= %.0f MB", residentBudget), mb <= residentBudget);
        for (auto& [event, mb] : run.peakTextures)
            row("textures of one screen, most in a match of " + event + " (" + run.peakTexturesScreen[event] +
                    ", as it is left" + set + ")",
                fmt("%.1f MB", mb), "-", "-", fmt("<= %.0f MB", textureBudget), mb <= textureBudget);
        return 0;
    }
    // Per screen, in the order a match meets them.
    std::vector<std::string> order;
    for (const std::string& s : run.screen)
        if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    for (const std::string& s : order) {
        if (s == "launch") continue;
        std::vector<double> ours, own, bare;
        for (std::size_t i = 0; i < run.screen.size(); ++i)
            if (run.screen[i] == s) {
                ours.push_back(run.ours[i]);
                own.push_back(run.own[i]);
            }
        for (std::size_t i = 0; i < run.bare.size(); ++i)
            if (run.bareScreen[i] == s) bare.push_back(run.bare[i]);
        double o = median(ours), b = median(bare), w = median(own);
        row("frame, " + s + " (" + std::to_string(ours.size()) + " frames; own work " + fmt("%.2f ms = ", w) +
                fmt("%.1f%%", 100 * w / o) + ")",
            fmt("%.2f ms", o), fmt("bare %.2f ms", b), fmt("%.2fx", o / b), "<= 1.3x; own <= 10%",
            o / b <= 1.3 && w / o <= 0.10);
    }
    // The launch's frames are the cold start's; the rest of the run counts.
    std::size_t first = 0;
    while (first < run.screen.size() && run.screen[first] == "launch") ++first;
    std::vector<double> played(run.ours.begin() + long(first), run.ours.end());
    double med = median(played);
    std::size_t worst = first + std::size_t(std::max_element(played.begin(), played.end()) - played.begin());
    row("longest frame of the run (" + std::to_string(played.size()) + " frames; on " + run.screen[worst] + ")",
        fmt("%.2f ms", run.ours[worst]), fmt("median %.2f ms", med), fmt("%.2fx", run.ours[worst] / med), "<= 3x",
        run.ours[worst] <= 3 * med);
    // Each kind of switch: its worst frame (over every time it happened) from 30 frames before to 10 after.
    std::map<std::string, std::pair<double, int>> switches;
    for (const Switch& sw : run.switches) {
        if (sw.from == sw.to || sw.from == "launch") continue;
        std::size_t from = std::max(first, sw.frame >= 30 ? sw.frame - 30 : 0), to = std::min(run.ours.size(), sw.frame + 11);
        double longest = *std::max_element(run.ours.begin() + long(from), run.ours.begin() + long(to));
        auto& [ms, n] = switches[sw.from + " -> " + sw.to];
        ms = std::max(ms, longest);
        ++n;
    }
    for (auto& [what, v] : switches)
        row("switch " + what + ", longest frame (" + std::to_string(v.second) + "x)", fmt("%.2f ms", v.first),
            fmt("median %.2f ms", med), fmt("%.2fx", v.first / med), "<= 3x", v.first <= 3 * med);
    if (!run.wheelSpun) std::printf("(the prize wheel could not be spun; its row is missing)\n");
    return 0;
}
