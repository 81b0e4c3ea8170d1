// Cold start: from starting the process to the main menu's first frame on screen, the game itself beside a bare
// SDL program that opens a window and draws one frame (target <= 2x). Each side runs as a fresh child process,
// interleaved, several times; medians. The game is run as a player starts it (a fresh data folder), and its time
// is taken at its "launch: the main menu is on screen" line, printed once that frame has been presented.
//
//   bench_cold_start [--runs N]
// Needs a display (run under xvfb-run or with DISPLAY set).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "engine/core/Paths.h"

using bench::median;

namespace {

// The bare program: a window, a renderer, one cleared frame.
int childBare() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 20, 12, 25, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fputs("drawn\n", stderr);
    std::fflush(stderr);
    SDL_Quit();
    return 0;
}

// The milliseconds from starting the program to its line containing `marker`; -1 (and what it said) when it never
// wrote one.
double timeToLine(const std::vector<std::string>& args, const char* marker) {
    bench::ChildRun run = bench::runChild(args, marker);
    if (!run.sawMarker)
        std::fprintf(stderr, "cold_start: %s never said \"%s\":\n%s\n", args[0].c_str(), marker, run.output.c_str());
    return run.msToMarker;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "--child-bare")) return childBare();
    int runs = 11;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "cold_start: needs a display (run it under xvfb-run)\n");
        return 1;
    }
    auto bin = glamora::Paths::executableDir();
    std::string self = (bin / "bench_cold_start").string(), game = (bin / "glamora").string();
    std::filesystem::path data = std::filesystem::temp_directory_path() / "glamora_cold_start";
    std::vector<double> bare, ours;
    for (int i = 0; i < runs; ++i) {  // interleaved, so a busy moment hits both sides
        bare.push_back(timeToLine({self, "--child-bare"}, "drawn"));
        std::filesystem::remove_all(data);  // a first launch, every time
        std::filesystem::create_directories(data);
        ours.push_back(
            timeToLine({game, "--verbose", "--data-dir", data.string()}, "launch: the main menu is on screen"));
    }
    std::filesystem::remove_all(data);
    if (std::count(bare.begin(), bare.end(), -1.0) || std::count(ours.begin(), ours.end(), -1.0)) {
        std::fprintf(stderr, "cold_start: a child did not draw\n");
        return 1;
    }
    std::printf("cold_start (window, %d runs each, interleaved, medians)\n", runs);
    std::printf("%-48s %10s\n", "program", "ms");
    std::printf("%-48s %10.1f\n", "bare SDL: window + one frame", median(bare));
    std::printf("%-48s %10.1f\n", "glamora: the main menu's first frame", median(ours));
    std::printf("%-48s %9.2fx  (target <= 2x)\n", "ratio", median(ours) / median(bare));
    return 0;
}
