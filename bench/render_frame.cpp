// Frame time of a heavy screen (500 images, 100 texts, two scroll views, a turning wheel) drawn through our
// renderer, beside a bare SDL program drawing the same sprites with the same kind of SDL renderer (a plain
// SDL_RenderCopy loop over pre-rasterised texts). Prints one table row per renderer: median frame times, the
// ratio (target <= 1.3) and the share of the frame spent outside SDL's drawing (target <= 10%).
//
//   bench_render_frame [--frames N] [--headless-only]
// Window rows need a display (run under xvfb-run); without one only the headless software row is printed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace glamora;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCell = 128, kAtlasCells = 8, kAtlasSize = kCell * kAtlasCells;

// ---- the screen, as plain data both sides draw -------------------------------------------------------------

struct Sprite {
    int cell;
    RectF rect;  // canvas units, before scrolling
    float rotation = 0;
    int clip = -1;      // scroll view index, -1 for none
    Color color{1, 1, 1, 1};
};
struct Label {
    std::string text;
    Vec2 center;
    float size;
    int clip = -1;
    float rotation = 0;
};
struct Screen {
    std::vector<Sprite> sprites;
    std::vector<Label> labels;
    RectF clips[2] = {{40, 260, 480, 1100}, {560, 260, 480, 1100}};
    Vec2 wheelCenter{540, 1640};
    int wheelFirstSprite = 0, wheelSprites = 0, wheelFirstLabel = 0, wheelLabels = 0;
};

Screen makeScreen() {
    Screen s;
    // Background tiles and stickers: 248 images outside the scroll views.
    for (int i = 0; i < 248; ++i)
        s.sprites.push_back({i % 64, {float((i * 97) % 1000), float((i * 53) % 1800), 120, 120}, 0, -1,
                             {1, 1, 1, 0.8f}});
    // Two scroll views of 60 rows each: a row background and an icon (240 images), 30 labels each.
    for (int v = 0; v < 2; ++v)
        for (int row = 0; row < 60; ++row) {
            float x = s.clips[v].x, y = s.clips[v].y + row * 130.f;
            s.sprites.push_back({5, {x, y, 480, 120}, 0, v});
            s.sprites.push_back({9 + row % 20, {x + 10, y + 10, 100, 100}, 0, v});
            if (row % 2 == 0) s.labels.push_back({"Item " + std::to_string(row), {x + 300, y + 60}, 44, v});
        }
    // The wheel: 12 segments and their numbers, turning.
    s.wheelFirstSprite = int(s.sprites.size());
    s.wheelFirstLabel = int(s.labels.size());
    for (int i = 0; i < 12; ++i) {
        s.sprites.push_back({30 + i, {s.wheelCenter.x - 60, s.wheelCenter.y - 230, 120, 230}, i * 30.f});
        s.labels.push_back({std::to_string((i + 1) * 50), s.wheelCenter, 40, -1, i * 30.f});
    }
    s.wheelSprites = 12;
    s.wheelLabels = 12;
    // The rest of the texts: titles, counters.
    while (s.labels.size() < 100) {
        int i = int(s.labels.size());
        s.labels.push_back({"Gems " + std::to_string(i * 10), {float(100 + (i * 137) % 880), float(60 + (i % 4) * 50)},
                            36});
    }
    return s;
}

std::vector<std::uint8_t> makeAtlasPng() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kAtlasSize, kAtlasSize, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            int cell = (y / kCell) * kAtlasCells + x / kCell;
            float dx = float(x % kCell) - 64, dy = float(y % kCell) - 64;
            float d = std::sqrt(dx * dx + dy * dy);
            Uint32 a = d < 58 ? 255 : d < 64 ? Uint32((64 - d) / 6 * 255) : 0;
            Uint32 r = Uint32(80 + cell * 37 % 175), g = Uint32(60 + cell * 71 % 195), b = Uint32(90 + cell * 13 % 165);
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
        }
    std::vector<std::uint8_t> bytes(std::size_t(kAtlasSize) * kAtlasSize * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

float scrollOffset(int frame) { return std::fmod(frame * 7.f, 2000.f); }
float wheelAngle(int frame) { return frame * 3.f; }

// ---- our side: the screen as a DrawList through SdlRenderer ------------------------------------------------

void buildDrawList(const Screen& s, int frame, TextureId atlas, DrawList& list) {
    list.clear();
    auto quad = [&](const Sprite& sp, float dy, float extraRotation, Vec2 pivot, bool clipped, RectF clip) {
        float rad = (sp.rotation + extraRotation) * 3.14159265f / 180.f, c = std::cos(rad), sn = std::sin(rad);
        Vec2 corners[4] = {{sp.rect.x, sp.rect.y + dy},
                           {sp.rect.x + sp.rect.w, sp.rect.y + dy},
                           {sp.rect.x + sp.rect.w, sp.rect.y + sp.rect.h + dy},
                           {sp.rect.x, sp.rect.y + sp.rect.h + dy}};
        float u0 = float(sp.cell % kAtlasCells) / kAtlasCells, v0 = float(sp.cell / kAtlasCells) / kAtlasCells;
        float du = 1.f / kAtlasCells;
        Vec2 uvs[4] = {{u0, v0}, {u0 + du, v0}, {u0 + du, v0 + du}, {u0, v0 + du}};
        auto base = std::uint32_t(list.vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 p = corners[i];
            if (rad != 0) {
                Vec2 d{p.x - pivot.x, p.y - pivot.y};
                p = {pivot.x + d.x * c - d.y * sn, pivot.y + d.x * sn + d.y * c};
            }
            list.vertices.push_back({p, sp.color, uvs[i]});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
        if (!list.commands.empty() && list.commands.back().kind == DrawCommand::Kind::Triangles &&
            list.commands.back().clipped == clipped && (!clipped || std::memcmp(&list.commands.back().clip, &clip, sizeof clip) == 0)) {
            list.commands.back().indexCount += 6;
            return;
        }
        DrawCommand cmd;
        cmd.texture = atlas;
        cmd.clipped = clipped;
        cmd.clip = clip;
        cmd.firstIndex = base / 4 * 6;
        cmd.firstIndex = std::uint32_t(list.indices.size() - 6);
        cmd.indexCount = 6;
        list.commands.push_back(cmd);
    };
    auto text = [&](const Label& l, float dy, float extraRotation, bool clipped, RectF clip) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Text;
        cmd.clipped = clipped;
        cmd.clip = clip;
        cmd.text = l.text;
        cmd.style.font = "text";
        cmd.style.size = l.size;
        cmd.center = {l.center.x, l.center.y + dy};
        cmd.boxSize = {300, 60};
        cmd.rotation = l.rotation + extraRotation;
        list.commands.push_back(cmd);
    };
    float dy = -scrollOffset(frame), turn = wheelAngle(frame);
    for (std::size_t i = 0; i < s.sprites.size(); ++i) {
        const Sprite& sp = s.sprites[i];
        bool wheel = int(i) >= s.wheelFirstSprite;
        quad(sp, sp.clip >= 0 ? dy : 0, wheel ? turn : 0, s.wheelCenter, sp.clip >= 0,
             sp.clip >= 0 ? s.clips[sp.clip] : RectF{});
    }
    for (std::size_t i = 0; i < s.labels.size(); ++i) {
        const Label& l = s.labels[i];
        bool wheel = int(i) >= s.wheelFirstLabel && int(i) < s.wheelFirstLabel + s.wheelLabels;
        text(l, l.clip >= 0 ? dy : 0, wheel ? turn : 0, l.clip >= 0, l.clip >= 0 ? s.clips[l.clip] : RectF{});
    }
}

// ---- the bare side: plain SDL calls ------------------------------------------------------------------------

struct Bare {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
    std::vector<SDL_Texture*> texts;
    std::vector<SDL_FPoint> textSizes;

    bool open(bool headless, bool software, int w, int h, const std::vector<std::uint8_t>& png, const Screen& s,
              const std::string& fontPath) {
        if (headless) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = SDL_CreateSoftwareRenderer(surface);
        } else {
            window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) return false;
            renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        }
        if (!renderer) return false;
        SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1, "PNG");
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        atlas = SDL_CreateTextureFromSurface(renderer, argb);
        SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(decoded);
        SDL_FreeSurface(argb);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        float scale = std::min(ow / 1080.f, oh / 1920.f);
        for (const Label& l : s.labels) {
            TTF_Font* f = TTF_OpenFont(fontPath.c_str(), int(std::lround(l.size * scale)));
            SDL_Surface* t = f ? TTF_RenderUTF8_Blended(f, l.text.c_str(), {255, 255, 255, 255}) : nullptr;
            texts.push_back(t ? SDL_CreateTextureFromSurface(renderer, t) : nullptr);
            textSizes.push_back(t ? SDL_FPoint{float(t->w), float(t->h)} : SDL_FPoint{0, 0});
            if (t) SDL_FreeSurface(t);
            if (f) TTF_CloseFont(f);
        }
        return true;
    }
    void close() {
        for (SDL_Texture* t : texts)
            if (t) SDL_DestroyTexture(t);
        texts.clear();
        textSizes.clear();
        if (atlas) SDL_DestroyTexture(atlas);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        *this = {};
    }
    void frame(const Screen& s, int frame) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        float scale = std::min(ow / 1080.f, oh / 1920.f), ox = (ow - 1080 * scale) / 2, oy = (oh - 1920 * scale) / 2;
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 20, 12, 25, 255);
        SDL_RenderClear(renderer);
        float dy = -scrollOffset(frame), turn = wheelAngle(frame);
        int clip = -2;
        auto setClip = [&](int c) {
            if (c == clip) return;
            clip = c;
            if (c < 0) {
                SDL_RenderSetClipRect(renderer, nullptr);
                return;
            }
            const RectF& r = s.clips[c];
            SDL_Rect px{int(std::lround(r.x * scale + ox)), int(std::lround(r.y * scale + oy)),
                        int(std::lround(r.w * scale)), int(std::lround(r.h * scale))};
            SDL_RenderSetClipRect(renderer, &px);
        };
        for (std::size_t i = 0; i < s.sprites.size(); ++i) {
            const Sprite& sp = s.sprites[i];
            setClip(sp.clip);
            SDL_Rect src{sp.cell % kAtlasCells * kCell, sp.cell / kAtlasCells * kCell, kCell, kCell};
            float y = sp.rect.y + (sp.clip >= 0 ? dy : 0);
            SDL_FRect dst{sp.rect.x * scale + ox, y * scale + oy, sp.rect.w * scale, sp.rect.h * scale};
            SDL_SetTextureAlphaMod(atlas, Uint8(sp.color.a * 255));
            if (int(i) >= s.wheelFirstSprite) {
                SDL_FPoint pivot{(s.wheelCenter.x - sp.rect.x) * scale, (s.wheelCenter.y - sp.rect.y) * scale};
                SDL_RenderCopyExF(renderer, atlas, &src, &dst, sp.rotation + turn, &pivot, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(renderer, atlas, &src, &dst);
            }
        }
        for (std::size_t i = 0; i < s.labels.size(); ++i) {
            const Label& l = s.labels[i];
            if (!texts[i]) continue;
            setClip(l.clip);
            float cx = l.center.x * scale + ox, cy = (l.center.y + (l.clip >= 0 ? dy : 0)) * scale + oy;
            SDL_FRect dst{cx - textSizes[i].x / 2, cy - textSizes[i].y / 2, textSizes[i].x, textSizes[i].y};
            bool wheel = int(i) >= s.wheelFirstLabel && int(i) < s.wheelFirstLabel + s.wheelLabels;
            if (wheel || l.rotation != 0)
                SDL_RenderCopyExF(renderer, texts[i], nullptr, &dst, l.rotation + (wheel ? turn : 0), nullptr,
                                  SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(renderer, texts[i], nullptr, &dst);
        }
        if (window)
            SDL_RenderPresent(renderer);
        else
            SDL_RenderFlush(renderer);
    }
};

// ---- measuring ---------------------------------------------------------------------------------------------

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Row {
    std::string name;
    double bare = 0, ours = 0, ownWork = 0;
};

bool runRow(const char* name, bool headless, bool software, int w, int h, int frames, const Screen& screen,
            const std::vector<std::uint8_t>& png, const std::string& assetDir, Row& row) {
    row.name = name;
    // Bare first.
    Bare bare;
    if (!bare.open(headless, software, w, h, png, screen, assetDir + "/fonts/text.ttf")) {
        std::fprintf(stderr, "%s: cannot open: %s\n", name, SDL_GetError());
        bare.close();
        return false;
    }
    std::vector<double> bareTimes;
    for (int f = 0; f < frames + 20; ++f) {
        auto t0 = Clock::now();
        bare.frame(screen, f);
        if (f >= 20) bareTimes.push_back(ms(Clock::now() - t0));
    }
    bare.close();

    SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = headless;
    options.softwareRenderer = software;
    options.width = w;
    options.height = h;
    options.vsync = false;
    auto backend = SdlBackend::open(options);
    if (!backend) return false;
    Renderer& renderer = backend->renderer();
    TextureId atlas = renderer.loadTexture(png, "bench atlas");
    DrawList list;
    list.clearColor = {20 / 255.f, 12 / 255.f, 25 / 255.f, 1};
    std::vector<double> ourTimes, buildTimes;
    for (int f = 0; f < frames + 20; ++f) {
        auto t0 = Clock::now();
        buildDrawList(screen, f, atlas, list);
        auto t1 = Clock::now();
        renderer.render(list);
        auto t2 = Clock::now();
        if (f >= 20) {
            ourTimes.push_back(ms(t2 - t0));
            buildTimes.push_back(ms(t1 - t0));
        }
    }
    row.bare = median(bareTimes);
    row.ours = median(ourTimes);
    row.ownWork = median(buildTimes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    bool headlessOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--headless-only")) headlessOnly = true;
    }
    Log::setPrintLevel(LogLevel::Warning);
    std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    SDL_Init(SDL_INIT_EVENTS);
    TTF_Init();
    Screen screen = makeScreen();
    auto png = makeAtlasPng();

    std::printf("render_frame: %zu images, %zu texts, 2 scroll views, a turning wheel; %d frames, medians\n",
                screen.sprites.size(), screen.labels.size(), frames);
    std::printf("(our side here: the screen as a DrawList built by this benchmark, drawn by SdlRenderer)\n\n");
    std::printf("%-34s %10s %10s %8s %12s %8s\n", "renderer", "bare ms", "ours ms", "ratio", "own work ms", "share");
    struct Config {
        const char* name;
        bool headless, software;
        int w, h;
    };
    const Config configs[] = {
        {"software, headless 1080x1920", true, true, 1080, 1920},
        {"software, window 540x960", false, true, 540, 960},
        {"default, window 540x960", false, false, 540, 960},
    };
    bool haveVideo = !headlessOnly && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (const Config& c : configs) {
        if (!c.headless && !haveVideo) continue;
        Row row;
        if (!runRow(c.name, c.headless, c.software, c.w, c.h, frames, screen, png, assetDir, row)) continue;
        std::string name = row.name;
        if (!c.headless) {
            SDL_Window* probe = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
            SDL_Renderer* r = probe ? SDL_CreateRenderer(probe, -1, c.software ? SDL_RENDERER_SOFTWARE : 0) : nullptr;
            SDL_RendererInfo info{};
            if (r && SDL_GetRendererInfo(r, &info) == 0) name += std::string(" (") + info.name + ")";
            if (r) SDL_DestroyRenderer(r);
            if (probe) SDL_DestroyWindow(probe);
        }
        std::printf("%-34s %10.3f %10.3f %7.2fx %12.3f %7.1f%%\n", name.c_str(), row.bare, row.ours,
                    row.ours / row.bare, row.ownWork, 100 * row.ownWork / row.ours);
    }
    if (!haveVideo) std::printf("(no display: window rows skipped; run under xvfb-run for them)\n");
    return 0;
}
