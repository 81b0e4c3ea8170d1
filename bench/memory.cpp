// Memory: the textures each screen holds (target <= 100 MB; <= 200 MB drawn from the 2x art set), the peak resident
// memory of a headless run drawing the main menu (target <= 150 MB), and of the game in a window beside a bare SDL
// program holding the same textures (target <= 1.2x). Children are fresh processes; their peaks come from the kernel
// (ru_maxrss).
//
//   bench_memory [--runs N]
// The window rows need a display (run under xvfb-run); without one they are skipped.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "app/lib/GameComponents.h"
#include "backend/headless/HeadlessBackend.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "services/AdNetworks.h"
#include "state/MatchState.h"

using namespace glamora;
using bench::median;
namespace fs = std::filesystem;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr const char* kMenuLine = "launch: the main menu is on screen";
constexpr int kLingerMs = 1500;  // the menu settles (its board refreshes after a second) before the peak is read

// Each built-in screen opened in turn after the main menu (which creates the persistent objects), run for a
// little over a second: the texture bytes of the pages loaded then, and which pages.
struct ScreenTextures {
    std::string scene;
    double mib = 0;
    std::vector<std::string> pages;
};

std::vector<ScreenTextures> texturesPerScreen(const fs::path& data, int artScale) {
    Paths::reset();
    Paths::setDataRoot(data);
    MatchState::reset();
    GameComponents::registerAll();
    AdNetworks networks;
    HeadlessBackend backend;
    EngineConfig config{Paths::assetDir().string(), ":memory:", true};
    config.artScale = artScale;
    Engine engine(backend, config);
    std::vector<std::string> scenes = engine.scenes().sceneNames();
    std::stable_partition(scenes.begin(), scenes.end(), [](const std::string& s) { return s == "MainScene"; });
    std::vector<ScreenTextures> rows;
    for (const std::string& scene : scenes) {
        engine.scenes().open(scene);
        for (int i = 0; i < 70; ++i) engine.frame(1.f / 60);
        if (engine.scenes().activeSceneName() != scene) continue;  // moved on by itself, or did not open
        ScreenTextures row{scene, engine.sprites().textureBytes() / kMiB, {}};
        for (const std::string& page : engine.sprites().loadedPages()) row.pages.push_back(page);
        rows.push_back(row);
    }
    return rows;
}

// Runs args with output discarded until `marker` appears in it (or the child ends, for an empty marker), waits
// kLingerMs more, stops it and returns its peak resident memory in MiB; -1 when it failed.
double peakMiB(const std::vector<std::string>& args, const char* marker) {
    bench::ChildRun run = bench::runChild(args, marker, kLingerMs);
    if (!run.sawMarker) std::fprintf(stderr, "memory: %s never said \"%s\"\n", args[0].c_str(), marker);
    return run.peakMiB;
}

// The bare program: a window, a renderer, the given PNG pages as textures, one frame drawn, then idle.
int childBare(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    std::vector<SDL_Texture*> textures;
    for (int i = 2; i < argc; ++i) {
        SDL_Surface* s = IMG_Load(argv[i]);
        if (!s) return 1;
        textures.push_back(SDL_CreateTextureFromSurface(renderer, s));
        SDL_FreeSurface(s);
    }
    SDL_RenderClear(renderer);
    for (SDL_Texture* t : textures) SDL_RenderCopy(renderer, t, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    std::printf("%s\n", kMenuLine);
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i) {  // until stopped
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) i = 600;
        SDL_Delay(16);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "--child-bare")) return childBare(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    Log::setPrintLevel(LogLevel::Off);
    fs::path data = fs::temp_directory_path() / "glamora_bench_memory";
    auto fresh = [&] {
        fs::remove_all(data);
        fs::create_directories(data);
        return data.string();
    };

    std::printf("memory: textures per screen (each screen open for 70 frames, after the main menu)\n");
    std::printf("%-24s %10s %10s  %s\n", "screen", "MB", "MB (2x)", "pages (plain set)");
    std::vector<ScreenTextures> screens = texturesPerScreen(fresh(), 1), dense = texturesPerScreen(fresh(), 2);
    std::vector<std::string> menuPages;
    for (const ScreenTextures& s : screens) {
        std::string pages;
        for (const std::string& p : s.pages) pages += (pages.empty() ? "" : ", ") + p;
        auto twin =
            std::find_if(dense.begin(), dense.end(), [&](const ScreenTextures& d) { return d.scene == s.scene; });
        const double denseMB = twin != dense.end() ? twin->mib * kMiB / 1e6 : 0;
        std::printf("%-24s %10.1f %10.1f  %s%s%s\n", s.scene.c_str(), s.mib * kMiB / 1e6, denseMB, pages.c_str(),
                    s.mib * kMiB > 100e6 ? "   (over 100 MB)" : "", denseMB > 200 ? "   (2x over 200 MB)" : "");
        if (s.scene == "MainScene") menuPages = s.pages;
    }

    auto bin = Paths::executableDir();
    std::string game = (bin / "glamora").string(), self = (bin / "bench_memory").string();
    std::string shot = (fs::temp_directory_path() / "glamora_bench_memory.png").string();
    std::vector<double> headless, ours, bare;
    bool window = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::vector<std::string> bareArgs{self, "--child-bare"};
    for (const std::string& page : menuPages)
        bareArgs.push_back((Paths::assetDir() / "atlases" / (page + ".png")).string());
    for (int i = 0; i < runs; ++i) {  // interleaved
        headless.push_back(peakMiB({game, "--headless", "--data-dir", fresh(), "--screenshot", "MainScene", shot}, ""));
        if (!window) continue;
        ours.push_back(peakMiB({game, "--verbose", "--data-dir", fresh()}, kMenuLine));  // --verbose prints the line
        bare.push_back(peakMiB(bareArgs, kMenuLine));
    }
    fs::remove_all(data);
    fs::remove(shot);
    std::printf("\nmemory: peak resident, %d runs each, medians\n", runs);
    std::printf("%-52s %10s\n", "program", "MB");
    std::printf("%-52s %10.1f  (target <= 150)\n", "glamora --headless --screenshot MainScene",
                median(headless) * kMiB / 1e6);
    if (window) {
        std::printf("%-52s %10.1f\n", "bare SDL window holding the menu's pages", median(bare) * kMiB / 1e6);
        std::printf("%-52s %10.1f\n", "glamora in a window, the main menu", median(ours) * kMiB / 1e6);
        std::printf("%-52s %9.2fx  (target <= 1.2x)\n", "ratio", median(ours) / median(bare));
    } else {
        std::printf("(no display: window rows skipped; run under xvfb-run for them)\n");
    }
    return 0;
}
