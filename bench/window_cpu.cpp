// What the game costs a phone's battery while the player looks at a still screen, and while it is hidden: the CPU
// share of one core of the game in a real window on its main menu (settled, nothing touched), then with its window
// unmapped (as minimised or sent to the background), each beside a bare SDL program in the same kind of window
// that only clears and presents at the display rate, and one that only waits for events (the floor).
//
//     bench_window_cpu [--renderer software|opengl] [--seconds S] [--settle S]
//
// Needs a display (scripts/bench.sh starts a virtual one). Prints one line per program:
//     cpu <what> <renderer> <percent of a core>
// This binary is also the bare program: `bench_window_cpu --bare present|wait`.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildRun.h"

namespace {

using namespace std::chrono_literals;

// Seconds of CPU the process (all its threads) has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = all.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(all.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double cpuPercentOver(pid_t pid, double seconds) {
    const double before = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return 100.0 * (cpuSeconds(pid) - before) / wall;
}

// The top-level windows of a process (by the _NET_WM_PID that SDL sets), searched two levels down from the root.
std::vector<Window> windowsOf(Display* display, pid_t pid) {
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return found;
    auto visit = [&](auto& self, Window w, int depth) -> void {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid) found.push_back(w);
            XFree(data);
        }
        if (depth == 0) return;
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i) self(self, children[i], depth - 1);
            if (children) XFree(children);
        }
    };
    visit(visit, DefaultRootWindow(display), 2);
    return found;
}

// The bare program: a window like the game's, cleared and presented at the display rate, or only waiting.
int bare(const std::string& mode) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 518, 921, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    std::printf("bare ready (%s)\n", info.name);
    std::fflush(stdout);
    for (bool quit = false; !quit;) {
        SDL_Event e;
        if (mode == "wait") {
            if (SDL_WaitEvent(&e) && e.type == SDL_QUIT) quit = true;
            continue;
        }
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 40, 20, 50, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (!vsync) SDL_Delay(16);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderer = "software";
    double seconds = 10, settle = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--bare") return bare(argv[i + 1]);
        if (a == "--renderer") renderer = argv[i + 1];
        if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        if (a == "--settle") settle = std::atof(argv[i + 1]);
    }
    setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string game = (self.parent_path() / "glamora").string();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_window_cpu: no display\n");
        return 2;
    }

    auto settleFor = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    const auto dataDir = std::filesystem::temp_directory_path() / ("glamora-window-cpu-" + std::to_string(getpid()));
    double still = -1, hidden = -1;
    bool unmapped = false;
    // --verbose prints the line the benchmark waits for
    auto run = bench::runChildWhile({game, "--verbose", "--data-dir", dataDir.string(), "--offline"},
                                    "launch: the main menu is on screen", [&](pid_t pid) {
                                        settleFor(settle);
                                        still = cpuPercentOver(pid, seconds);
                                        for (Window w : windowsOf(display, pid)) {
                                            XUnmapWindow(display, w);
                                            unmapped = true;
                                        }
                                        XFlush(display);
                                        settleFor(1);
                                        hidden = cpuPercentOver(pid, seconds);
                                    });
    std::filesystem::remove_all(dataDir);
    if (!run.sawMarker) {
        std::fprintf(stderr, "bench_window_cpu: the game did not reach its main menu:\n%s\n", run.output.c_str());
        return 1;
    }
    std::printf("cpu still-menu %s %.2f\n", renderer.c_str(), still);
    if (unmapped)
        std::printf("cpu hidden %s %.2f\n", renderer.c_str(), hidden);
    else
        std::fprintf(stderr, "bench_window_cpu: the game's window was not found to hide it\n");

    for (const char* mode : {"present", "wait"}) {
        double cpu = -1;
        auto ref = bench::runChildWhile({self.string(), "--bare", mode}, "bare ready", [&](pid_t pid) {
            settleFor(1);
            cpu = cpuPercentOver(pid, seconds);
        });
        if (ref.sawMarker) std::printf("cpu bare-%s %s %.2f\n", mode, renderer.c_str(), cpu);
    }
    XCloseDisplay(display);
    return 0;
}
