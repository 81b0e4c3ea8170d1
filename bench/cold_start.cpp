// Cold start: from starting the process to the main menu's first frame on screen, the game itself beside a bare
// SDL program that opens a window and draws one frame (target <= 2x). Each side runs as a fresh child process,
// interleaved, several times; medians. The game is run as a player starts it (a fresh data folder), and its time
// is taken at its "launch: the main menu is on screen" line, printed once that frame has been presented.
//
//   bench_cold_start [--runs N]
// Needs a display (run under xvfb-run or with DISPLAY set).
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Paths.h"

extern char** environ;
using Clock = std::chrono::steady_clock;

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

// Starts args[0] with its output on a pipe and returns the milliseconds until a line containing `marker`, or -1.
// The child is then stopped (it may be the game, which runs until closed).
double timeToLine(const std::vector<std::string>& args, const char* marker) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);  // the game's log
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    std::string got;
    char buf[256];
    double elapsed = -1;
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        got.append(buf, std::size_t(n));
        if (got.find(marker) != std::string::npos) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (elapsed < 0)
        std::fprintf(stderr, "cold_start: %s never said \"%s\":\n%s\n", args[0].c_str(), marker, got.c_str());
    return elapsed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
        ours.push_back(timeToLine({game, "--data-dir", data.string()}, "launch: the main menu is on screen"));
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
