// Whole matches as a player plays them: the autoplay (taps, drags and rubs through the screens) on the game's own
// SDL renderer, every frame that changes drawn, then the prize wheel spun once on the menu, the event board scrolled,
// "My looks" with 50 captures, and the content list with 2 entries and with a list of 1,000. Each frame is put down
// to the screen it showed; for the frame figures its SDL calls are recorded and replayed at once by the bare SDL
// program (bench/support/SdlCalls.h: the game's own calls with twins of its textures, on a renderer of the same
// kind), so both sides meet the same moment of a busy machine; a replay that issues other counts of any kind of
// call than the game fails the run.
//
//   bench_match [--matches N] [--size WxH] [--window] [--memory | --speed] [--art-scale 1|2] [--rows]
//
// Frames (default): per screen the median frame (update + draw) beside the bare replay's, the ratio (budget 1.3x),
// the main thread's CPU a frame, and the game's own share (the frame minus SDL's drawing; budget 10%); the longest
// frame of the whole run beside its median (budget 3x: switches, page loads and bundle loads are all in it); each kind
// of scene switch (the longest frame from 30 frames before the new screen's first frame to 10 after). Memory (--memory,
// nothing kept for a replay, one frame in thirty drawn): per event the peak resident memory during its matches (budget
// 150 MB; what it is made of beside it) and the most texture memory any one of its screens held (budget 100 MB); in a
// window also beside a bare SDL window holding textures of the same sizes (budget 1.2x). Speed (--speed): N matches of
// Party on virtual time with every frame drawn, against the real time they stand for (the headless autoplay's row draws
// nothing; this one draws all). The headless software renderer draws a 1080x1920 frame (--size another); --window draws
// in a 540x960 window with the display's default renderer (needs a display: xvfb-run). --rows prints only the table
// rows (scripts/bench.sh joins them). --art-scale 2 draws from the 2x art set (memory budgets 300 MB and 200 MB).
#include <malloc.h>
#include <time.h>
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
#include "downloads/DLCList.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "gallery/Captures.h"
#include "services/AdNetworks.h"
#include "state/MatchState.h"
#include "support/CaptureFiles.h"
#include "support/Replay.h"
#include "support/Resident.h"
#include "support/SdlCalls.h"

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
    // The engine polls input first thing in every frame, drawn or not (a still frame is not drawn).
    void pollEvents(std::vector<InputEvent>& out) override {
        if (frameStarts) frameStarts();
        ScriptBackend::pollEvents(out);
        if (drawEveryFrame) {  // as a window that lost its pixels: the frame is drawn though nothing changed
            InputEvent redraw;
            redraw.kind = InputEvent::Kind::Redraw;
            out.push_back(std::move(redraw));
        }
    }
    std::function<void()> frameStarts;
    bool drawEveryFrame = false;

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
// The content list's entries in the list file now served (its screen's frames are told apart by it).
std::string g_listEntries;
// The main menu's frames while the benchmark scrolls its event board.
bool g_scrollingBoard = false;

std::string screenOf(const std::string& scene) {
    if (scene == "MyLooks") return "My looks";
    if (scene == "DLCCatalog") return "content list, " + g_listEntries;
    if (scene == "MainScene")
        return shown("@Wheel.BtnSpin") ? "prize wheel" : g_scrollingBoard ? "event board, scrolled" : "main menu";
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

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the resident memory is made of at a moment: the heap in use and held free by malloc, the engine's textures,
// and the rest of the anonymous and file-backed memory (the drivers, libraries, mapped fonts).
std::string residentParts(double textureMB) {
    struct mallinfo2 m = mallinfo2();
    char b[320];
    std::snprintf(b, sizeof b,
                  "anonymous %.0f MB (heap in use %.0f MB, of it textures %.0f MB; heap free but kept %.0f MB), "
                  "files %.0f MB, shared %.0f MB",
                  bench::statusMB("RssAnon:"), double(m.uordblks + m.hblkhd) / kMB, textureMB, double(m.fordblks) / kMB,
                  bench::statusMB("RssFile:"), bench::statusMB("RssShmem:"));
    return b;
}

double residentMB() {
    return bench::statusMB("VmRSS:");
}

struct Switch {
    std::string from, to;
    std::size_t frame;  // index of the new screen's first frame
};

struct Run {
    std::vector<std::string> screen;  // per frame
    std::vector<double> ours, own;
    std::vector<double> cpu;   // the main thread's CPU time a frame
    std::vector<double> bare;  // the bare program's frames, a sample
    std::vector<std::string> bareScreen;
    // The game's SDL calls on the replayed frames, by kind, and the frames whose replay issued other counts.
    bench::CallCounts calls{};
    std::size_t unequalFrames = 0;
    std::string firstUnequal;
    std::vector<Switch> switches;
    // Memory: per event, the peak resident MB during its matches and the most texture MB one screen held.
    std::map<std::string, double> peakResident, peakTextures;
    std::map<std::string, std::string> peakParts;                              // what the peak was made of
    std::map<std::string, std::vector<std::pair<int, int>>> peakTextureSizes;  // the textures held then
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

// After the matches, the screens a match does not pass: the event board scrolled, "My looks" full (50 captures with
// their thumbnails) and the content list with two entries and with a list of 1,000 (of which the list keeps its most),
// each scrolled down and back.
bool writeCaptures(const fs::path& data) {
    fs::create_directories(data / "Screenshots");
    for (int i = 0; i < 50; ++i) {
        fs::path capture = bench::captureFile(data / "Screenshots", i);
        if (!bench::writeCapture(capture, i) || !Captures::writeThumbnail(capture)) return false;
    }
    return true;
}

bool moreScreens(ScenarioRunner& hands, DrawingBackend& backend, const fs::path& data) {
    std::ostringstream err;
    g_scrollingBoard = true;
    const bool scrolled = hands.run(
                              "open MainScene\nwait 1\ndrag /Canvas/Board/Scroll by 0 -900 over 1\nwait 1\n"
                              "drag /Canvas/Board/Scroll by 0 900 over 1\nwait 1\n",
                              "bench_match event board", err) == 0;
    g_scrollingBoard = false;
    if (!scrolled) {
        std::fprintf(stderr, "bench_match: the event board: %s\n", err.str().c_str());
        return false;
    }
    if (hands.run("open MyLooks\nwait 3\nexpect scene MyLooks\n", "bench_match gallery", err) != 0) {
        std::fprintf(stderr, "bench_match: My looks: %s\n", err.str().c_str());
        return false;
    }
    // Each frame of the lists drawn, still or scrolling, so the two compare frame for frame.
    backend.drawEveryFrame = true;
    for (int entries : {2, 1000}) {
        const fs::path root = data / ("list" + std::to_string(entries));
        fs::create_directories(root / "dlc");
        std::ofstream list(root / "dlc" / "list.txt");
        for (int i = 0; i < entries; ++i) list << "Evening " << i << "<url>dlc/evening" << i << ".pack\n";
        list.close();
        g_listEntries = std::to_string(entries) + " entries";
        if (hands.run("server start " + root.string() +
                          "\nopen MainScene\nwait 1\nclick /Canvas/ContentButtons/Extras\nwait 2\n"
                          "drag /Canvas/Rows/Scroll by 0 -700 over 1\nwait 1\n"
                          "drag /Canvas/Rows/Scroll by 0 700 over 1\nwait 1\n",
                      "bench_match content list", err) != 0) {
            std::fprintf(stderr, "bench_match: the content list: %s\n", err.str().c_str());
            return false;
        }
    }
    backend.drawEveryFrame = false;
    return true;
}

// --speed: Party only, on virtual time, every frame drawn and nothing else measured; the wall time it took.
struct Speed {
    bool on = false;
    double wallMs = 0, virtualSeconds = 0;
};

bool play(int matches, bool window, bool memory, int width, int height, int artScale, Run& run, Speed& speed) {
    fs::path data = fs::temp_directory_path() / ("glamora_bench_match_" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Paths::reset();
    Paths::setDataRoot(data);
    MatchState::reset();
    if (!memory && !speed.on && !writeCaptures(data)) return false;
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
    bench::TimedRenderer timed(sdl->renderer());
    if (memory) timed.drawEvery = 30;
    const bool replay = !memory && !speed.on;
    // The bare program: the game's own SDL calls replayed on a renderer of the same kind, with twins of the
    // game's textures (watched from before the engine makes any).
    bench::BareTarget bare;
    std::optional<bench::Recorder> recorder;
    std::optional<bench::TextureCensus> census;
    if (memory) census.emplace();
    if (replay) {
        if (!bare.open(!window, !window, options.width, options.height)) return false;
        bench::besideBare(sdl->window());
        recorder.emplace(sdl->sdlRenderer().sdl(), bare.renderer);
        timed.overhead = [&recorder] { return recorder->takeOverhead(); };
    }
    DrawingBackend backend(options.assetDir, timed);
    EngineConfig config;
    config.assetDir = options.assetDir;
    config.prefsPath = (data / "prefs.sqlite").string();
    config.artScale = artScale;
    // As the game in a window: a background open is spread over frames, never waited in one (the speed run: on
    // virtual time, as the headless autoplay).
    config.realTime = !speed.on;
    Engine engine(backend, config);

    std::string event, lastScreen;
    bool menuSeen = false;
    double matchPeak = 0, lastTextures = 0;
    std::string matchPeakParts;
    std::vector<std::pair<int, int>> matchPeakTextures;
    std::map<std::string, double> matchTextures;  // per screen of this match
    // A frame is timed from its start: the frames before it that drew nothing (a still screen) are not in it.
    Clock::time_point last = Clock::now();
    double lastCpu = threadCpuMs();
    backend.frameStarts = [&] {
        timed.takeSpent();
        timed.takeExcluded();
        if (recorder) recorder->takeOverhead();
        last = Clock::now();
        lastCpu = threadCpuMs();
    };
    timed.drawn = [&](const DrawList&) {
        Clock::time_point end = Clock::now();
        double drawing = ms(timed.takeSpent());
        const Clock::duration excluded =
            timed.takeExcluded() + (recorder ? recorder->takeOverhead() : Clock::duration{});
        double frame = ms(end - last - excluded);
        double cpu = threadCpuMs() - lastCpu - ms(excluded);
        const std::string& scene = engine.scenes().activeSceneName();
        std::string screen = screenOf(scene);
        // The launch's frames, up to the menu's first, are the cold start's (its own row).
        if (run.ours.empty() && !menuSeen && screen != "main menu") screen = "launch";
        if (screen == "main menu" && !menuSeen) {
            menuSeen = true;
            screen = "launch";
        }
        if (speed.on) {
            // only the whole run's wall time counts
        } else if (memory) {
            if (scene == "SpaScene" && lastScreen != "spa") {  // a match begins
                matchPeak = 0;
                matchTextures.clear();
            }
            if (scene.rfind("MakeupScene_", 0) == 0) event = scene.substr(std::strlen("MakeupScene_"));
            if (double now = residentMB(); now > matchPeak) {
                matchPeak = now;
                matchPeakParts = residentParts(double(engine.sprites().textureBytes()) / kMB);
                matchPeakTextures = census->sizes();
            }
            // A screen's textures as it is left (pages of the screen before it have gone by then).
            if (screen != lastScreen && !lastScreen.empty() && lastTextures > 0) {
                double& t = matchTextures[lastScreen];
                t = std::max(t, lastTextures);
            }
            lastTextures = double(engine.sprites().textureBytes()) / kMB;
            if (screen == "main menu" && !event.empty() && lastScreen != "main menu") {  // home: the match is over
                if (matchPeak > run.peakResident[event]) {
                    run.peakParts[event] = matchPeakParts;
                    run.peakTextureSizes[event] = matchPeakTextures;
                }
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
            bench::RecordedFrame& recorded = recorder->frame();
            if (run.ours.size() % kBareEvery == 0 || screen != lastScreen) {
                Clock::time_point t0 = Clock::now();
                bench::CallCounts replayed = recorder->replay(recorded);
                run.bare.push_back(ms(Clock::now() - t0));
                run.bareScreen.push_back(screen);
                for (std::size_t k = 0; k < replayed.size(); ++k) run.calls[k] += recorded.counts[k];
                std::string unequal = bench::countDifferences(recorded.counts, replayed);
                if (!unequal.empty() && run.unequalFrames++ == 0)
                    run.firstUnequal = "frame " + std::to_string(run.ours.size()) + " on " + screen + ": " + unequal;
            }
            recorded.clear();
            if (run.ours.size() % 3000 == 0)
                std::fprintf(stderr, "bench_match: %zu frames, on %s\n", run.ours.size(), screen.c_str());
            run.ours.push_back(frame);
            run.own.push_back(frame - drawing);
            run.cpu.push_back(cpu);
            if (!lastScreen.empty() && screen != lastScreen)
                run.switches.push_back({lastScreen, screen, run.screen.size()});
            run.screen.push_back(screen);
        }
        lastScreen = screen;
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
    Clock::time_point begun = Clock::now();
    int code = Autoplay(hands, 5, out, {}, Autoplay::Strategy::Careless, speed.on ? "Party" : "").run(matches);
    speed.wallMs = ms(Clock::now() - begun);
    speed.virtualSeconds = engine.time();
    std::string text = out.str();
    std::size_t at = text.rfind("autoplay: ");
    run.autoplaySummary = at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
    if (code != 0) {
        std::fprintf(stderr, "bench_match: the autoplay failed:\n%s\n", text.c_str());
        return false;
    }
    // The prize wheel: opened from the menu, one spin bought with a rewarded video, closed again.
    std::ostringstream wheelErr;
    run.wheelSpun = !speed.on && hands.run(
                                     "wait 1\nclick on:MainScene.Click_SpinnerWindow\nwait 0.5\nclick @Wheel.BtnSpin\n"
                                     "wait 0.3\nclick @Wheel.WatchVideoWindow/Window/btnWatchVideo\nwait 14\n"
                                     "click on:Wheel.Click_SpinnerBack\nwait 1\n",
                                     "bench_match wheel", wheelErr) == 0;
    if (!run.wheelSpun && !speed.on)
        std::fprintf(stderr, "bench_match: the wheel was not spun: %s\n", wheelErr.str().c_str());
    if (replay && !moreScreens(hands, backend, data)) return false;
    timed.drawn = nullptr;
    timed.overhead = nullptr;
    recorder.reset();
    if (replay) bare.close();
    fs::remove_all(data);
    return true;
}

// The bare program beside a match in a window: a window of the same size with a renderer of the same kind (the
// environment's SDL_RENDER_DRIVER), holding textures of the sizes in `file` ("W H" a line), each drawn once; prints
// its peak resident memory in MB and ends.
int bareTextures(const char* file) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Presented as the game presents a software renderer's window (SdlBackend): by X11's shared-memory images.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    std::ifstream sizes(file);
    std::vector<SDL_Texture*> textures;
    for (int w = 0, h = 0; sizes >> w >> h;) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return 1;
        textures.push_back(SDL_CreateTextureFromSurface(renderer, s));
        SDL_FreeSurface(s);
    }
    SDL_RenderClear(renderer);
    for (SDL_Texture* t : textures) SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::printf("%.1f\n", bench::statusMB("VmHWM:"));
    SDL_Quit();
    return 0;
}

// The bare program's peak for these textures, run as a fresh process; -1 when it failed.
double bareTexturesPeak(const std::vector<std::pair<int, int>>& sizes) {
    const fs::path file = fs::temp_directory_path() / ("glamora_bench_bare_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(file);
        for (auto [w, h] : sizes) out << w << " " << h << "\n";
    }
    const std::string command = fs::canonical("/proc/self/exe").string() + " --bare-textures " + file.string();
    FILE* child = popen(command.c_str(), "r");
    double mb = -1;
    if (child && std::fscanf(child, "%lf", &mb) != 1) mb = -1;
    if (child) pclose(child);
    fs::remove(file);
    return mb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--bare-textures")) return bareTextures(argv[2]);
    int matches = 4;
    int width = 1080, height = 1920;
    bool window = false, memory = false, rowsOnly = false;
    int artScale = 1;
    Speed speed;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--matches") && i + 1 < argc) matches = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--window")) window = true;
        if (!std::strcmp(argv[i], "--memory")) memory = true;
        if (!std::strcmp(argv[i], "--speed")) speed.on = true;
        if (!std::strcmp(argv[i], "--rows")) rowsOnly = true;
        if (!std::strcmp(argv[i], "--art-scale") && i + 1 < argc) artScale = std::atoi(argv[++i]) == 2 ? 2 : 1;
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    Log::setPrintLevel(LogLevel::Off);
    Run run;
    if (window) width = 540, height = 960;
    if (!play(matches, window, memory, width, height, artScale, run, speed)) return 1;
    std::string where = (window ? "window " : "software ") + std::to_string(width) + "x" + std::to_string(height);
    if (!rowsOnly) {
        std::printf("bench_match: %d matches and a wheel spin, %s; %s\n\n", matches, where.c_str(),
                    run.autoplaySummary.c_str());
        std::printf("| what | ours | reference | ratio | budget | met |\n|---|---|---|---|---|---|\n");
    }
    if (speed.on) {
        const double times = speed.virtualSeconds * 1000 / speed.wallMs;
        row(std::to_string(matches) + " whole matches of Party headless, every frame drawn (" + where + ", " +
                fmt("%.0f s of play)", speed.virtualSeconds),
            fmt("%.0f ms", speed.wallMs), fmt("real time %.0f s", speed.virtualSeconds), fmt("%.0fx faster", times),
            ">= 200x", times >= 200);
        return 0;
    }
    if (memory) {
        const double residentBudget = artScale == 2 ? 300 : 150, textureBudget = artScale == 2 ? 200 : 100;
        const std::string set = artScale == 2 ? ", 2x art" : "";
        for (auto& [event, mb] : run.peakResident) {
            if (!window) continue;
            const auto& sizes = run.peakTextureSizes[event];
            double pixels = 0;
            for (auto [w, h] : sizes) pixels += 4.0 * w * h;
            const double bare = bareTexturesPeak(sizes);
            row("peak resident memory, a match of " + event + ", window, beside a bare SDL window holding the same " +
                    std::to_string(sizes.size()) + " textures (" + fmt("%.0f MB of pixels)", pixels / kMB),
                fmt("%.1f MB", mb), fmt("bare %.1f MB", bare), fmt("%.2fx", mb / bare), "<= 1.2x",
                bare > 0 && mb <= 1.2 * bare);
        }
        for (auto& [event, mb] : run.peakResident)
            row("peak resident memory, a match of " + event + " (" + std::to_string(run.matchesOf[event]) + "; " +
                    run.peakParts[event] + set + ")",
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
        std::vector<double> ours, own, bare, cpu;
        for (std::size_t i = 0; i < run.screen.size(); ++i)
            if (run.screen[i] == s) {
                ours.push_back(run.ours[i]);
                own.push_back(run.own[i]);
                cpu.push_back(run.cpu[i]);
            }
        for (std::size_t i = 0; i < run.bare.size(); ++i)
            if (run.bareScreen[i] == s) bare.push_back(run.bare[i]);
        double o = median(ours), b = median(bare), w = median(own);
        row("frame, " + s + " (" + std::to_string(ours.size()) + " frames; main thread's CPU " +
                fmt("%.2f ms a frame; ", median(cpu)) + "own work " + fmt("%.2f ms = ", w) +
                fmt("%.1f%%", 100 * w / o) + ")",
            fmt("%.2f ms", o), fmt("bare %.2f ms", b), fmt("%.2fx", o / b), "<= 1.3x; own <= 10%",
            o / b <= 1.3 && w / o <= 0.10);
    }
    // Rows are culled: a long content list costs what a short one does.
    auto medianOf = [&run](const std::string& screen) {
        std::vector<double> v;
        for (std::size_t i = 0; i < run.screen.size(); ++i)
            if (run.screen[i] == screen) v.push_back(run.ours[i]);
        return median(v);
    };
    const double longList = medianOf("content list, 1000 entries"), shortList = medianOf("content list, 2 entries");
    if (longList > 0 && shortList > 0)
        row("content list, a list file of 1,000 entries (the list keeps " + std::to_string(DLCList::kMaxEntries) +
                "), frame",
            fmt("%.2f ms", longList), fmt("2 entries %.2f ms", shortList), fmt("%.2fx", longList / shortList),
            "<= 1.2x", longList <= 1.2 * shortList);
    // The reference is honest only if it draws what the game drew: the same SDL calls, kind by kind, every frame.
    std::string perFrame;
    for (std::size_t k = 0; k < run.calls.size(); ++k)
        if (run.calls[k])
            perFrame += (perFrame.empty() ? "" : ", ") + fmt("%.1f ", double(run.calls[k]) / double(run.bare.size())) +
                        bench::callName(bench::Call(k));
    row("bare replay: the game's own SDL calls (" + std::to_string(run.bare.size()) +
            " frames; a frame's calls: " + perFrame + ")",
        std::to_string(run.unequalFrames) + " frames unequal", "the game's calls", "-", "0 frames unequal",
        run.unequalFrames == 0);
    if (run.unequalFrames)
        std::fprintf(stderr, "bench_match: the replay differed from the game: %s\n", run.firstUnequal.c_str());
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
        // the board scrolled is the main menu still
        if (sw.from.rfind("event board", 0) == 0 || sw.to.rfind("event board", 0) == 0) continue;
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
    return run.unequalFrames == 0 ? 0 : 1;
}
