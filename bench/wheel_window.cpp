// The prize wheel in a real window, as the player meets it: the game's own main loop (frames on demand, paced to
// the display) on the main menu, the wheel panel opened with a tap on the menu's wheel button; the wheel in its
// slow turn before a first spin (idle-turn), at its top speed (spinning), and stopped as after a spin (stopped).
// Per state: the frames drawn a second, the CPU share of one core (every thread of the game), the CPU milliseconds
// per frame drawn (the figure a busy machine disturbs least) and the median time from frame to frame; and the
// tap's switch: the longest frame from the tap until the panel has been up half a second.
//
//     bench_wheel_window [--renderer software|opengl] [--seconds S] [--size WxH]
//
// The window takes the size the game picks for the display unless --size says (a phone's 1080x1920 needs a display
// that big). Needs a display (xvfb-run). Prints one line per figure:
//     wheel <figure> <renderer> <value>
#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lib/GameComponents.h"
#include "app/lib/RunModes.h"
#include "app/lib/ScenarioTarget.h"
#include "app/lib/TargetResolver.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/Engine.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/Reachability.h"
#include "engine/scene/SceneManager.h"
#include "menu/Wheel.h"

using namespace glamora;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Element* find(const std::string& text) {
    std::string error;
    auto target = ScenarioTarget::parse(text, error);
    Element* e = target ? TargetResolver::find(*target, error) : nullptr;
    if (!e) std::fprintf(stderr, "bench_wheel_window: %s: %s\n", text.c_str(), error.c_str());
    return e;
}

// A left-button tap on the element's centre, as the window would deliver it.
void tap(const SdlBackend& window, const Element& element) {
    // The window's mapping to the canvas is affine: invert it from two points.
    const Vec2 o = window.toCanvas(0, 0), one = window.toCanvas(1, 1);
    const Vec2 world = element.worldCenter();
    const Vec2 canvas{world.x, kCanvasHeight - world.y};
    const int x = int((canvas.x - o.x) / (one.x - o.x)), y = int((canvas.y - o.y) / (one.y - o.y));
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "software";
    double phase = 5;
    int width = 0, height = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--renderer") renderer = argv[i + 1];
        if (a == "--seconds") phase = std::atof(argv[i + 1]);
        if (a == "--size" && std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) width = height = 0;
    }
    setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::setPrintLevel(LogLevel::Off);
    const fs::path data = fs::temp_directory_path() / ("glamora-wheel-window-" + std::to_string(getpid()));
    fs::create_directories(data);
    Paths::setDataRoot(data);
    GameComponents::registerAll();

    SdlBackendOptions options;
    options.assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    options.width = width;
    options.height = height;
    std::string whyNot;
    auto window = SdlBackend::open(options, &whyNot);
    if (!window) {
        std::fprintf(stderr, "bench_wheel_window: no window: %s\n", whyNot.c_str());
        return 2;
    }
    EngineConfig config{options.assetDir, (data / "prefs.db").string()};
    config.realTime = true;
    int status = 0;
    {
        Engine engine(*window, config);
        engine.reachability().setOffline(true);
        engine.scenes().open("MainScene");

        // The panel's three states, each measured for `phase` seconds after half a second to settle.
        struct Measured {
            const char* name;
            double fps = 0, cpu = 0, cpuMs = 0;
            std::vector<double> frames;  // ms from frame start to frame start
        };
        Measured states[] = {{"idle-turn", 0, 0, 0, {}}, {"spinning", 0, 0, 0, {}}, {"stopped", 0, 0, 0, {}}};
        std::size_t state = 0;
        enum class Phase { Menu, Switch, Wheel, Done } now = Phase::Menu;
        auto phaseStart = Clock::now(), last = Clock::now();
        double cpuAtStart = 0, switchLongest = 0;
        std::uint64_t drawnAtStart = 0;
        Wheel* wheel = nullptr;
        auto begin = [&](Phase next) {
            now = next;
            phaseStart = Clock::now();
        };
        runRealTime(engine, *window, [&] {
            const auto t = Clock::now();
            const double frame = seconds(t - last) * 1000;
            last = t;
            const double in = seconds(t - phaseStart);
            switch (now) {
                case Phase::Menu:
                    // The menu settles (its pages in, its entrance over) before the tap.
                    if (in < 3) break;
                    if (Element* button = find("on:MainScene.Click_SpinnerWindow")) {
                        tap(*window, *button);
                        begin(Phase::Switch);
                        break;
                    }
                    status = 1;
                    return false;
                case Phase::Switch:
                    if (in > 0) switchLongest = std::max(switchLongest, frame);
                    if (in < 0.5) break;
                    if (Element* disc = find("@Wheel")) wheel = disc->getComponent<Wheel>();
                    if (!wheel || !wheel->element().activeInHierarchy()) {
                        std::fprintf(stderr, "bench_wheel_window: the tap did not open the wheel panel\n");
                        status = 1;
                        return false;
                    }
                    begin(Phase::Wheel);
                    break;
                case Phase::Wheel: {
                    // Before the first spin the wheel turns slowly at the layout's speed; then at its top speed,
                    // as in the middle of a spin; then stopped, as after a spin.
                    Measured& m = states[state];
                    if (in < 0.5) break;
                    if (m.frames.empty()) {
                        cpuAtStart = cpuSeconds();
                        drawnAtStart = engine.drawnFrames();
                    }
                    m.frames.push_back(frame);
                    if (in < 0.5 + phase) break;
                    const double used = cpuSeconds() - cpuAtStart;
                    const auto drawn = double(engine.drawnFrames() - drawnAtStart);
                    m.fps = drawn / phase;
                    m.cpu = 100 * used / phase;
                    m.cpuMs = drawn > 0 ? 1000 * used / drawn : 0;
                    if (++state == std::size(states)) {
                        now = Phase::Done;
                        return false;
                    }
                    wheel->IsStop = state == 2;
                    wheel->speed = state == 1 ? wheel->MaxSpeed : 0;
                    begin(Phase::Wheel);
                    break;
                }
                case Phase::Done:
                    return false;
            }
            return true;
        });
        if (now == Phase::Done) {
            const char* r = renderer.c_str();
            for (const Measured& m : states) {
                std::printf("wheel %s-fps %s %.1f\n", m.name, r, m.fps);
                std::printf("wheel %s-cpu %s %.1f\n", m.name, r, m.cpu);
                std::printf("wheel %s-cpu-ms-per-frame %s %.2f\n", m.name, r, m.cpuMs);
                std::printf("wheel %s-median-frame-ms %s %.2f\n", m.name, r, median(m.frames));
            }
            std::printf("wheel switch-longest-frame-ms %s %.2f\n", r, switchLongest);
            std::printf("wheel display-hz %s %d\n", r, window->refreshRate());
        } else if (status == 0) {
            status = 1;
        }
    }
    fs::remove_all(data);
    return status;
}
