// Opens the front-end demo screen (assets/demo/FrontEndDemo.json) in a window, or headless, and runs it.
//
//   frontend_demo [--headless] [--size WxH] [--software] [--frames N] [--drive] [--screenshot DIR]
//
// --drive plays a short scripted session through SDL's own event queue (SDL_PushEvent), as a player would: taps
// the button, focuses the field and types, drags the list, then Esc. --screenshot writes start.png and end.png
// (and, with --drive, one after each step) into DIR. Without --frames it runs until the window is closed.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoAssets.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

using namespace glamora;

namespace {

// Reads the options, builds an asset tree in the temporary folder, opens the screen in an engine
// and runs a frame loop over it. With --drive, a list of Steps pushes SDL events at fixed frame
// numbers, just before engine.frame() runs for that frame. The loop moves an index through that
// list, and the screenshot pass reads the same list one frame later. The last line printed tells
// whether the badge is active at the end.
struct Step {
    int frame;
    std::function<void()> act;
    const char* shot;  // screenshot after the step, or nullptr
};

}  // namespace

int main(int argc, char** argv) {
    SdlBackendOptions options;
    // Negative means no limit; an explicit --frames also overrides the length that --drive would
    // choose.
    int frames = -1;
    bool drive = false;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless")
            options.headless = true;
        else if (a == "--software")
            options.softwareRenderer = true;
        else if (a == "--drive")
            drive = true;
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc)
            shots = argv[++i];
        else if (a == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        else {
            // An option that lacks its value ends up here too, since each such branch needs one
            // more argument.
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::filesystem::path built = Paths::executableDir() / ".." / "share" / "glamora";
    std::filesystem::path assets = std::filesystem::temp_directory_path() / "glamora_frontend_demo";
    if (!demo::makeDemoAssetDir(assets, built)) {
        std::fprintf(stderr, "cannot make the demo assets under %s\n", assets.string().c_str());
        return 1;
    }
    if (!shots.empty()) std::filesystem::create_directories(shots);
    options.assetDir = assets.string();
    auto backend = SdlBackend::open(options);
    if (!backend) return 1;
    ComponentRegistry::add<demo::Spinner>();
    Engine engine(*backend, {options.assetDir, ":memory:", true});
    engine.scenes().open("FrontEndDemo");

    // Window points of an element's centre (world y up, canvas y down).
    auto pointOf = [&](const char* path) -> SDL_Point {
        Element* e = engine.scenes().find(path);
        if (!e) return {0, 0};
        Vec2 w = e->worldPosition();
        Vec2 size{};
        // Without a window the size comes from the options, with 1080 and 1920 standing in for a
        // zero width or height.
        if (SDL_Window* window = backend->window()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            size = {float(ww), float(wh)};
        } else {
            size = {float(options.width ? options.width : 1080), float(options.height ? options.height : 1920)};
        }
        // Subtracting from the canvas height of 1920 flips the axis: a world y of 1500 becomes 420
        // from the top. The fit then maps that canvas point to the output size.
        Vec2 p = CanvasFit::of(size.x, size.y).toOutput({w.x, 1920 - w.y});
        return {int(p.x), int(p.y)};
    };
    auto mouse = [](Uint32 type, SDL_Point p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x, e.motion.y = p.y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = p.x, e.button.y = p.y, e.button.button = SDL_BUTTON_LEFT,
            e.button.state = type == SDL_MOUSEBUTTONDOWN;
        }
        SDL_PushEvent(&e);
    };
    auto typed = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is never written, so the text stays terminated
        // even when it is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    };
    auto key = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
    // Lives outside the steps because the press at frame 52 sets it and the later moves and the
    // release read it by reference.
    SDL_Point dragFrom{};
    std::vector<Step> script;
    if (drive) {
        // Steps must stay in ascending frame order: the loop compares only the next one with the
        // current frame, so one that is already past would block all that follow.
        script = {
            {30, [&] { mouse(SDL_MOUSEBUTTONDOWN, pointOf("/Canvas/Panel/Button")); }, nullptr},
            {32, [&] { mouse(SDL_MOUSEBUTTONUP, pointOf("/Canvas/Panel/Button")); }, "tapped.png"},
            {40, [&] { mouse(SDL_MOUSEBUTTONDOWN, pointOf("/Canvas/Panel/Field")); }, nullptr},
            {42, [&] { mouse(SDL_MOUSEBUTTONUP, pointOf("/Canvas/Panel/Field")); }, nullptr},
            {44, [&] { typed("Zo"); }, nullptr},
            {46, [&] { typed("ë"); }, "typed.png"},
            {50, [&] { key(SDLK_RETURN); }, nullptr},
            {52,
             [&] {
                 dragFrom = pointOf("/Canvas/List/Viewport/Content/Row4");
                 mouse(SDL_MOUSEBUTTONDOWN, dragFrom);
             },
             nullptr},
        };
        // Twelve moves of 20 points upwards, at frames 53 to 64. The last ends 240 above the
        // start, where the release at 65 happens. i is captured by copy because it is gone when
        // the step runs.
        for (int i = 1; i <= 12; ++i)
            script.push_back({52 + i, [&, i] { mouse(SDL_MOUSEMOTION, {dragFrom.x, dragFrom.y - i * 20}); }, nullptr});
        script.push_back({65, [&] { mouse(SDL_MOUSEBUTTONUP, {dragFrom.x, dragFrom.y - 240}); }, nullptr});
        script.push_back({90, [] {}, "scrolled.png"});
        // Leaves room for the last shot, which belongs to step 90 and is taken at frame 91.
        if (frames < 0) frames = 100;
    }

    auto last = std::chrono::steady_clock::now();
    std::size_t next = 0;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        while (next < script.size() && script[next].frame == frame) script[next++].act();
        auto now = std::chrono::steady_clock::now();
        // Scripted and headless runs advance by a fixed 1/60 s, so their timing doesn't depend on
        // how fast the machine is.
        float dt = drive || options.headless ? 1.f / 60 : std::chrono::duration<float>(now - last).count();
        last = now;
        engine.frame(std::min(dt, Engine::kMaxFrameDelta));
        // Leaving here skips this frame's shots, but end.png is still written after the loop.
        if (engine.quitRequested() || engine.input().backPressed()) break;
        if (!shots.empty()) {
            if (frame == 20) backend->renderer().capture(shots + "/start.png");
            // Taken a frame after the step: the release at 32 is captured at 33, once
            // engine.frame() has run twice since the event was pushed.
            for (const Step& s : script)
                if (s.shot && s.frame + 1 == frame) backend->renderer().capture(shots + "/" + s.shot);
        }
    }
    if (!shots.empty()) backend->renderer().capture(shots + "/end.png");
    Element* badge = engine.scenes().find("/Canvas/Panel/Badge");
    std::printf("frontend_demo: %llu frames; button %s\n", (unsigned long long)engine.frameCount(),
                badge && badge->activeSelf() ? "tapped" : "not tapped");
    return 0;
}
