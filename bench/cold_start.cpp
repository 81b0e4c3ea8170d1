// Cold start: from starting the process to its first drawn frame, ours beside a bare SDL program that opens a
// window and draws one frame (target <= 2x). Each side runs as a fresh child process, several times; medians.
//
//   bench_cold_start [--runs N]
// Needs a display for the window (run under xvfb-run); with none both sides draw headless instead.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tools/frontend_demo/DemoAssets.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"

extern char** environ;
using namespace glamora;
using Clock = std::chrono::steady_clock;

namespace {

void say(const char* what) {
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The bare program: a window, a renderer, one cleared frame.
int childBare(bool headless) {
    if (SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    } else {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    }
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 20, 12, 25, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    say("drawn");
    SDL_Quit();
    return 0;
}

// Ours: the front end opened as the game opens it (window, renderer, mixer, fonts), an atlas page loaded from a
// file and a first frame of sprites and texts.
int childOurs(bool headless, const std::string& atlasPath) {
    Log::setPrintLevel(LogLevel::Error);
    SdlBackendOptions options;
    options.assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    options.headless = headless;
    auto backend = SdlBackend::open(options);
    if (!backend) return 1;
    std::ifstream in(atlasPath, std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TextureId atlas = backend->renderer().loadTexture(png, atlasPath);
    DrawList list;
    for (int i = 0; i < 40; ++i) {
        auto base = std::uint32_t(list.vertices.size());
        float x = float(i % 5) * 200 + 40, y = float(i / 5) * 220 + 100;
        list.vertices.push_back({{x, y}, {}, {0, 0}});
        list.vertices.push_back({{x + 180, y}, {}, {0.125f, 0}});
        list.vertices.push_back({{x + 180, y + 180}, {}, {0.125f, 0.125f}});
        list.vertices.push_back({{x, y + 180}, {}, {0, 0.125f}});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + k);
    }
    DrawCommand sprites;
    sprites.texture = atlas;
    sprites.indexCount = std::uint32_t(list.indices.size());
    list.commands.push_back(sprites);
    const char* texts[] = {"Glamora", "Play", "Events", "Gems 1200"};
    for (int i = 0; i < 4; ++i) {
        DrawCommand t;
        t.kind = DrawCommand::Kind::Text;
        t.text = texts[i];
        t.style.font = i == 0 ? "display" : "text";
        t.style.size = i == 0 ? 120 : 60;
        t.center = {540, 1900 - 400.f + i * 90};
        t.boxSize = {900, 100};
        list.commands.push_back(t);
    }
    backend->renderer().render(list);
    say("drawn");
    return 0;
}

// The engine on the front end, opening the demo screen (layout, atlas, fonts, 80-odd elements) up to the first
// frame that shows it and takes input.
int childEngine(bool headless, const std::string& assetDir) {
    Log::setPrintLevel(LogLevel::Error);
    SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = headless;
    auto backend = SdlBackend::open(options);
    if (!backend) return 1;
    ComponentRegistry::add<demo::Spinner>();
    Engine engine(*backend, {assetDir, ":memory:", true});
    engine.scenes().open("FrontEndDemo");
    for (int i = 0; i < 10 && engine.scenes().activeSceneName() != "FrontEndDemo"; ++i) engine.frame(1.f / 60);
    if (engine.scenes().activeSceneName() != "FrontEndDemo") return 1;
    say("drawn");
    return 0;
}

double runChild(const char* self, const char* kind, bool headless, const std::string& atlasPath) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{self, "--child", kind, headless ? "headless" : "window", atlasPath};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    auto t0 = Clock::now();
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    // Time to the child's "drawn" line, not to its exit: tearing down is not part of starting.
    std::string got;
    char buf[64];
    double elapsed = -1;
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        got.append(buf, std::size_t(n));
        if (got.find("drawn\n") != std::string::npos) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
    }
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return elapsed;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && !std::strcmp(argv[1], "--child")) {
        bool headless = !std::strcmp(argv[3], "headless");
        if (!std::strcmp(argv[2], "bare")) return childBare(headless);
        if (!std::strcmp(argv[2], "engine")) return childEngine(headless, argv[4]);
        return childOurs(headless, argv[4]);
    }
    int runs = 11;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);

    // An atlas page as the game has them: 1024 x 1024, written once before timing.
    std::string atlasPath = (std::filesystem::temp_directory_path() / "glamora_cold_start_atlas.png").string();
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                // Soft discs in a grid, like packed vector art: flat colour, antialiased edges, clear gaps.
                float dx = float(x % 128) - 64, dy = float(y % 128) - 64, d = std::sqrt(dx * dx + dy * dy);
                Uint32 a = d < 58 ? 255 : d < 64 ? Uint32((64 - d) / 6 * 255) : 0;
                Uint32 cell = Uint32(y / 128 * 8 + x / 128);
                static_cast<Uint32*>(s->pixels)[y * 1024 + x] =
                    a << 24 | (80 + cell * 37 % 175) << 16 | (60 + cell * 71 % 195) << 8 | Uint32(y % 128 + 60);
            }
        IMG_SavePNG(s, atlasPath.c_str());
        SDL_FreeSurface(s);
    }
    std::string self = (Paths::executableDir() / "bench_cold_start").string();
    bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    std::string demoAssets = (std::filesystem::temp_directory_path() / "glamora_cold_start_demo").string();
    if (!demo::makeDemoAssetDir(demoAssets, Paths::executableDir() / ".." / "share" / "glamora")) return 1;
    std::vector<double> bare, ours, engine;
    for (int i = 0; i < runs; ++i) {  // interleaved, so a busy moment hits every side
        bare.push_back(runChild(self.c_str(), "bare", headless, atlasPath));
        ours.push_back(runChild(self.c_str(), "ours", headless, atlasPath));
        engine.push_back(runChild(self.c_str(), "engine", headless, demoAssets));
    }
    if (std::count(bare.begin(), bare.end(), -1.0) || std::count(ours.begin(), ours.end(), -1.0) ||
        std::count(engine.begin(), engine.end(), -1.0)) {
        std::fprintf(stderr, "cold_start: a child did not draw (see its output above)\n");
        return 1;
    }
    std::printf("cold_start (%s, %d runs each, medians)\n", headless ? "headless, no display" : "window", runs);
    std::printf("%-44s %10s\n", "program", "ms");
    std::printf("%-44s %10.1f\n", "bare SDL: window + one frame", median(bare));
    std::printf("%-44s %10.1f\n", "ours: front end + atlas + fonts + first frame", median(ours));
    std::printf("%-44s %10.1f\n", "engine: front end + FrontEndDemo screen", median(engine));
    std::printf("%-44s %9.2fx  (target <= 2x)\n", "ratio, front end", median(ours) / median(bare));
    std::printf("%-44s %9.2fx  (target <= 2x)\n", "ratio, engine", median(engine) / median(bare));
    return 0;
}
