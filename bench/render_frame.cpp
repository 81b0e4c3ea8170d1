// Frame time of a heavy screen (500 images, 100 texts, two scroll views, a turning wheel) drawn through our
// renderer, beside a bare SDL program drawing the same sprites with the same kind of SDL renderer (a plain
// SDL_RenderCopy loop over pre-rasterised texts). Prints one table row per renderer: median frame times, the
// ratio (target <= 1.3) and the share of the frame spent outside SDL's drawing (target <= 10%).
//
//   bench_render_frame [--frames N] [--headless-only] [--only default|software|headless]
// Window rows need a display (run under xvfb-run); without one only the headless software row is printed.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../tools/frontend_demo/DemoAssets.h"
#include "backend/sdl/SdlBackend.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/ScrollView.h"
#include "support/Replay.h"
#include "support/SdlCalls.h"

using namespace glamora;
using Clock = std::chrono::steady_clock;

namespace {

// The 1024-pixel atlas holds 64 cells of 128 pixels. heavyLayout's sprite names stop at c63, and
// writeBenchAssets writes 1024, 128 and 64 as literals, so a change here has to be carried over
// there too.
constexpr int kCell = 128, kAtlasCells = 8, kAtlasSize = kCell * kAtlasCells;

// ---- the screen, as plain data both sides draw -------------------------------------------------------------

struct Sprite {
    // Row-major index into the atlas, 0 to 63. Cell 30 is column 30 % 8 = 6, row 30 / 8 = 3, so
    // its pixels start at (768, 384).
    int cell;
    RectF rect;  // canvas units, before scrolling
    // Degrees. Only the wheel's segments set it, and both sides turn them about wheelCenter, not
    // about the sprite's own centre.
    float rotation = 0;
    int clip = -1;  // scroll view index, -1 for none
    Color color{1, 1, 1, 1};
};
struct Label {
    std::string text;
    Vec2 center;
    // Font size in canvas units. Bare multiplies it by the output scale before opening the font,
    // so 44 becomes 22 in a 540x960 window.
    float size;
    int clip = -1;
    // Degrees about the label's own centre, unlike Sprite::rotation.
    float rotation = 0;
};
struct Screen {
    std::vector<Sprite> sprites;
    std::vector<Label> labels;
    // Indexed by Sprite::clip and Label::clip. The rectangles stay put in the 1080x1920 canvas
    // while the contents move behind them.
    RectF clips[2] = {{40, 260, 480, 1100}, {560, 260, 480, 1100}};
    Vec2 wheelCenter{540, 1640};
    // Index ranges of the parts that turn. The wheel's sprites must stay at the end of the list,
    // because both draw loops test only the lower bound for sprites. Its labels are followed by
    // the counters, so they are tested at both ends.
    int wheelFirstSprite = 0, wheelSprites = 0, wheelFirstLabel = 0, wheelLabels = 0;
};

// The counts add up to the advertised load: 248 + 2 * 60 * 2 + 12 = 500 images, and 2 * 30 + 12 +
// 28 = 100 texts. List order is drawing order on both sides.
Screen makeScreen() {
    Screen s;
    // Background tiles and stickers: 248 images outside the scroll views.
    for (int i = 0; i < 248; ++i)
        s.sprites.push_back(
            {i % 64, {float((i * 97) % 1000), float((i * 53) % 1800), 120, 120}, 0, -1, {1, 1, 1, 0.8f}});
    // Two scroll views of 60 rows each: a row background and an icon (240 images), 30 labels each.
    for (int v = 0; v < 2; ++v)
        for (int row = 0; row < 60; ++row) {
            // Rows are 120 high with a pitch of 130, so 60 rows span 7800 units. The scroll offset
            // stays below 2000, which leaves the 1100-unit view filled on every frame.
            float x = s.clips[v].x, y = s.clips[v].y + row * 130.f;
            s.sprites.push_back({5, {x, y, 480, 120}, 0, v});
            s.sprites.push_back({9 + row % 20, {x + 10, y + 10, 100, 100}, 0, v});
            if (row % 2 == 0) s.labels.push_back({"Item " + std::to_string(row), {x + 300, y + 60}, 44, v});
        }
    // The wheel: 12 segments and their numbers, turning.
    s.wheelFirstSprite = int(s.sprites.size());
    s.wheelFirstLabel = int(s.labels.size());
    for (int i = 0; i < 12; ++i) {
        // The segment stands on the hub: the middle of its bottom edge is wheelCenter. Turning it
        // about that point by i * 30 degrees fans the twelve out, so i = 3 points right.
        s.sprites.push_back({30 + i, {s.wheelCenter.x - 60, s.wheelCenter.y - 230, 120, 230}, i * 30.f});
        s.labels.push_back({std::to_string((i + 1) * 50), s.wheelCenter, 40, -1, i * 30.f});
    }
    s.wheelSprites = 12;
    s.wheelLabels = 12;
    // The rest of the texts: titles, counters.
    while (s.labels.size() < 100) {
        // Starts at 72 (60 row labels and 12 wheel numbers), so 28 counters are added. The first
        // reads "Gems 720" and lands at x = 100 + 9864 % 880 = 284, y = 60.
        int i = int(s.labels.size());
        s.labels.push_back(
            {"Gems " + std::to_string(i * 10), {float(100 + (i * 137) % 880), float(60 + (i % 4) * 50)}, 36});
    }
    return s;
}

// Draws one soft-edged disc per cell, each cell in its own colour, and encodes the sheet to PNG in
// memory. Both sides then load the same bytes.
std::vector<std::uint8_t> makeAtlasPng() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kAtlasSize, kAtlasSize, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            int cell = (y / kCell) * kAtlasCells + x / kCell;
            float dx = float(x % kCell) - 64, dy = float(y % kCell) - 64;
            float d = std::sqrt(dx * dx + dy * dy);
            // Opaque within 58 pixels of the cell's centre, fading to nothing at 64. At d = 61 the
            // alpha is 3 / 6 * 255, cut to 127. The fade gives the renderers real blending to do
            // at the rims.
            Uint32 a = d < 58 ? 255 : d < 64 ? Uint32((64 - d) / 6 * 255) : 0;
            // The multiplication binds before the remainder, so red is 80 + (cell * 37) % 175.
            // Each channel peaks at 254 and cannot spill into its neighbour when packed. Cell 5
            // gives 90, 220, 155.
            Uint32 r = Uint32(80 + cell * 37 % 175), g = Uint32(60 + cell * 71 % 195), b = Uint32(90 + cell * 13 % 165);
            // The pitch is in bytes, and a row may be padded, so it is divided by 4 to step in
            // 32-bit pixels. The shifts match ARGB8888.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = a << 24 | r << 16 | g << 8 | b;
        }
    // A memory RWops cannot grow its buffer, so room is reserved up front: the raw pixel size plus
    // 4096 bytes for the PNG's own overhead.
    std::vector<std::uint8_t> bytes(std::size_t(kAtlasSize) * kAtlasSize * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    // The final 0 keeps the stream open after saving. Its position is then the encoded length,
    // which has to be read before SDL_RWclose.
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// Depends on the frame number alone, so the two sides agree without sharing state. It moves 7
// units a frame and wraps at 2000: frame 285 gives 1995, frame 286 gives 2.
float scrollOffset(int frame) {
    return std::fmod(frame * 7.f, 2000.f);
}
// Three degrees a frame, a full turn every 120 frames. Like scrollOffset it keeps no state.
float wheelAngle(int frame) {
    return frame * 3.f;
}

// ---- our side: the screen as a DrawList through SdlRenderer ------------------------------------------------

void buildDrawList(const Screen& s, int frame, TextureId atlas, DrawList& list) {
    // runRow hands in the same list every frame, so the previous frame's contents have to go
    // before new ones are appended.
    list.clear();
    // Appends one sprite as four corners and six indices, joining it to the previous command where
    // it can. Positions stay in canvas units; fitting them to the output is left to the renderer.
    auto quad = [&](const Sprite& sp, float dy, float extraRotation, Vec2 pivot, bool clipped, RectF clip) {
        float rad = (sp.rotation + extraRotation) * 3.14159265f / 180.f, c = std::cos(rad), sn = std::sin(rad);
        Vec2 corners[4] = {{sp.rect.x, sp.rect.y + dy},
                           {sp.rect.x + sp.rect.w, sp.rect.y + dy},
                           {sp.rect.x + sp.rect.w, sp.rect.y + sp.rect.h + dy},
                           {sp.rect.x, sp.rect.y + sp.rect.h + dy}};
        // The integer division picks the row and the outer one yields the fraction: cell 30 gives
        // u0 = 6 / 8 = 0.75 and v0 = 3 / 8 = 0.375.
        float u0 = float(sp.cell % kAtlasCells) / kAtlasCells, v0 = float(sp.cell / kAtlasCells) / kAtlasCells;
        float du = 1.f / kAtlasCells;
        Vec2 uvs[4] = {{u0, v0}, {u0 + du, v0}, {u0 + du, v0 + du}, {u0, v0 + du}};
        // Taken before the corners are pushed, so it is the index of this quad's first vertex and
        // the offset for its six indices.
        auto base = std::uint32_t(list.vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 p = corners[i];
            if (rad != 0) {
                Vec2 d{p.x - pivot.x, p.y - pivot.y};
                // A plain rotation about the pivot. With y pointing down, a positive angle turns
                // clockwise, the same sense as SDL_RenderCopyExF on the bare side.
                p = {pivot.x + d.x * c - d.y * sn, pivot.y + d.x * sn + d.y * c};
            }
            list.vertices.push_back({p, sp.color, uvs[i]});
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
        // Neighbouring quads with the same clip share one command. The texture is not compared
        // because every quad here uses the one atlas; a second texture would need that test. The
        // 500 sprites collapse to four commands: the background, each scroll view, the wheel.
        if (!list.commands.empty() && list.commands.back().kind == DrawCommand::Kind::Triangles &&
            list.commands.back().clipped == clipped &&
            (!clipped || std::memcmp(&list.commands.back().clip, &clip, sizeof clip) == 0)) {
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
    // Each label is a command of its own. Since texts are appended after all the sprites, they end
    // up above them, as in Bare::frame.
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
    // Negative because scrolling on moves the contents up the screen.
    float dy = -scrollOffset(frame), turn = wheelAngle(frame);
    for (std::size_t i = 0; i < s.sprites.size(); ++i) {
        const Sprite& sp = s.sprites[i];
        bool wheel = int(i) >= s.wheelFirstSprite;
        // Only wheel sprites have a rotation or a turn. For the others the angle is 0 and the
        // pivot passed here goes unused.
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
    // Opened first and closed last, as it provides the renderer that the textures below are
    // created with.
    bench::BareTarget target;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
    // Parallel to Screen::labels. A text that could not be rasterised leaves a null entry, which
    // keeps later indices in step, and frame() skips it.
    std::vector<SDL_Texture*> texts;
    // In output pixels, same index as texts; zero where the text is null.
    std::vector<SDL_FPoint> textSizes;

    // Rasterises all texts once, ahead of the timed frames, so frame() only copies. The fonts are
    // sized for the output as it is now, so a later resize would leave the texts at the old size.
    bool open(bool headless, bool software, int w, int h, const std::vector<std::uint8_t>& png, const Screen& s,
              const std::string& fontPath) {
        if (!target.open(headless, software, w, h)) return false;
        renderer = target.renderer;
        atlas = target.texture(png);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // Fits the 1080x1920 canvas inside the output without distortion. A 540x960 output gives
        // 0.5. frame() repeats the same formula, and the two have to agree for texts to sit right
        // on the sprites.
        float scale = std::min(ow / 1080.f, oh / 1920.f);
        for (const Label& l : s.labels) {
            TTF_Font* f = TTF_OpenFont(fontPath.c_str(), int(std::lround(l.size * scale)));
            SDL_Surface* t = f ? TTF_RenderUTF8_Blended(f, l.text.c_str(), {255, 255, 255, 255}) : nullptr;
            texts.push_back(t ? SDL_CreateTextureFromSurface(renderer, t) : nullptr);
            if (texts.back())
                SDL_SetTextureScaleMode(texts.back(), software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            // Reads the surface's size, so it must come before the surface is freed.
            textSizes.push_back(t ? SDL_FPoint{float(t->w), float(t->h)} : SDL_FPoint{0, 0});
            if (t) SDL_FreeSurface(t);
            if (f) TTF_CloseFont(f);
        }
        return true;
    }
    // The textures are destroyed before target.close(), while their renderer is still open. The
    // reset afterwards leaves no stale pointers, so the object is back in its initial state.
    void close() {
        for (SDL_Texture* t : texts)
            if (t) SDL_DestroyTexture(t);
        if (atlas) SDL_DestroyTexture(atlas);
        target.close();
        *this = {};
    }
    // Draws what buildDrawList describes for the same frame number: sprites first, then texts,
    // with equal scroll, turn and clips. A change to one has to be made in the other, or the ratio
    // compares different pictures.
    void frame(const Screen& s, int frame) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // ox and oy centre the canvas when the output has another shape. An output of 1200x1920
        // has scale 1 and ox = 60; at 540x960 both are 0.
        float scale = std::min(ow / 1080.f, oh / 1920.f), ox = (ow - 1080 * scale) / 2, oy = (oh - 1920 * scale) / 2;
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 20, 12, 25, 255);
        SDL_RenderClear(renderer);
        float dy = -scrollOffset(frame), turn = wheelAngle(frame);
        // Neither -1 (no clip) nor a view's index, so the first setClip always reaches SDL. Later
        // calls reach it only when the clip changes.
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
            // Remainder and division are done before the multiplication, turning the cell into its
            // pixel corner: cell 30 gives (768, 384).
            SDL_Rect src{sp.cell % kAtlasCells * kCell, sp.cell / kAtlasCells * kCell, kCell, kCell};
            float y = sp.rect.y + (sp.clip >= 0 ? dy : 0);
            SDL_FRect dst{sp.rect.x * scale + ox, y * scale + oy, sp.rect.w * scale, sp.rect.h * scale};
            // The alpha is state of the shared atlas texture and would carry over to the next
            // sprite, so it is set each time: 204 for the stickers' 0.8, 255 for the rest. The
            // sprites are all white, so no colour modulation is needed.
            SDL_SetTextureAlphaMod(atlas, Uint8(sp.color.a * 255));
            if (int(i) >= s.wheelFirstSprite) {
                // SDL measures the centre of rotation from the destination's top-left corner. For
                // a wheel segment that is (60, 230) times the scale, the middle of its bottom
                // edge.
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
            // The destination has the texture's own size, so the text is copied one to one,
            // centred on its label.
            SDL_FRect dst{cx - textSizes[i].x / 2, cy - textSizes[i].y / 2, textSizes[i].x, textSizes[i].y};
            bool wheel = int(i) >= s.wheelFirstLabel && int(i) < s.wheelFirstLabel + s.wheelLabels;
            // The null centre makes SDL turn the text about the middle of dst, which is the
            // label's centre.
            if (wheel || l.rotation != 0)
                SDL_RenderCopyExF(renderer, texts[i], nullptr, &dst, l.rotation + (wheel ? turn : 0), nullptr,
                                  SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(renderer, texts[i], nullptr, &dst);
        }
        target.present();
    }
};

// ---- the engine side: the same kind of screen as a layout, run by the engine --------------------------------

// Scrolls its scroll view back and forth, as a player flicking through a list.
class AutoScroll final : public Behaviour {
    GLAMORA_COMPONENT(AutoScroll)
public:
    void update(float dt) override {
        m_t += dt;
        // With no ScrollView on the element, nothing moves. The position starts at 0.5 and swings
        // between 0 and 1, a full cycle taking 2 * pi / 0.7, about 9 seconds of engine time.
        if (auto* view = element().getComponent<ScrollView>())
            view->setNormalizedPosition({0, 0.5f + 0.5f * std::sin(m_t * 0.7f)});
    }

private:
    // Seconds summed from dt. The benchmark passes a fixed 1/60, so the scrolling is the same in
    // every run, however slow the machine.
    float m_t = 0;
};

// 500 images (a backdrop, 246 stickers, two lists of 30 double rows, a wheel of 12 segments), 100 texts.
std::string heavyLayout() {
    // Builds one scroll view. Each of its 30 pairs brings four images and one text, and the
    // content height of 7800 is 30 pairs at a pitch of 260, so changing one means changing the
    // other.
    auto list = [](const char* name, int x) {
        return std::string(R"({ "name": ")") + name + R"(", "rect": { "pos": [)" + std::to_string(x) +
               R"(, 150], "size": [480, 1100] },
          "components": [ { "type": "ScrollView", "content": "Viewport/Content", "viewport": "Viewport" },
                          { "type": "AutoScroll" } ],
          "children": [ { "name": "Viewport", "rect": { "anchor": "stretch", "size": [0, 0] },
            "children": [ { "name": "Content", "rect": { "anchor": "stretch-top", "pivot": [0.5, 1], "size": [0, 7800] },
              "children": [ { "repeat": 30, "element": {
                "name": "Pair{i}", "rect": { "anchor": "top", "pivot": [0.5, 1], "pos": [0, "{0-i*260}"], "size": [480, 250] },
                "children": [
                  { "name": "A", "rect": { "pos": [0, 62], "size": [480, 120] }, "components": [ { "type": "Image", "sprite": "bench/c5" } ] },
                  { "name": "B", "rect": { "pos": [0, -62], "size": [480, 120] }, "components": [ { "type": "Image", "sprite": "bench/c6" } ] },
                  { "name": "IconA", "rect": { "pos": [-170, 62], "size": [100, 100] }, "components": [ { "type": "Image", "sprite": "bench/c{i%20+9}" } ] },
                  { "name": "IconB", "rect": { "pos": [-170, -62], "size": [100, 100] }, "components": [ { "type": "Image", "sprite": "bench/c{i%20+10}" } ] },
                  { "name": "Label", "rect": { "pos": [60, 62], "size": [300, 60] },
                    "components": [ { "type": "Text", "text": "Item {i}", "font": "text", "fontSize": 44 } ] } ] } } ] } ] } ] })";
    };
    // The 500 images are 1 backdrop + 246 stickers + 2 * 30 * 4 in the lists + 1 wheel + 12
    // segments. The 100 texts are 2 * 30 labels + 12 wheel values + 28 counters.
    return std::string(
               R"({ "format": 1, "elements": [ { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] },
      "children": [
        { "name": "Backdrop", "rect": { "anchor": "stretch", "size": [0, 0] }, "components": [ { "type": "Image", "sprite": "bench/c0" } ] },
        { "repeat": 246, "element": { "name": "Sticker{i}", "rect": { "pos": ["{i%13*80-480}", "{i/13*95-900}"], "size": [120, 120] },
            "components": [ { "type": "Image", "sprite": "bench/c{i%64}", "color": "#ffffffcc" } ] } },
        )") +
           list("ListA", -270) + ",\n" + list("ListB", 270) + R"(,
        { "name": "Wheel", "rect": { "pos": [0, -680], "size": [460, 460] },
          "components": [ { "type": "Image", "sprite": "bench/c30" }, { "type": "Spinner", "speed": 180 } ],
          "children": [ { "repeat": 12, "element": { "name": "Seg{i}", "rect": { "size": [460, 460], "rotation": "{i*30}" },
            "children": [
              { "name": "Piece", "rect": { "pos": [0, 115], "size": [120, 230] }, "components": [ { "type": "Image", "sprite": "bench/c{30+i}" } ] },
              { "name": "Value", "rect": { "pos": [0, 180], "size": [120, 60] },
                "components": [ { "type": "Text", "text": "+{i*50+50}", "font": "text", "fontSize": 40 } ] } ] } } ] },
        { "repeat": 28, "element": { "name": "Counter{i}", "rect": { "pos": ["{i%7*140-420}", "{880-i/7*50}"], "size": [140, 50] },
            "components": [ { "type": "Text", "text": "Gems {i*10}", "font": "text", "fontSize": 36 } ] } }
      ] } ] })";
}

// An asset tree with the build's fonts and the benchmark's atlas as atlases/bench.{json,png}.
bool writeBenchAssets(const std::filesystem::path& dir, const std::filesystem::path& built,
                      const std::vector<std::uint8_t>& png) {
    std::error_code ec;
    std::filesystem::create_directories(dir / "atlases", ec);
    // An earlier run may have left its link here, and creating a symlink over an existing name
    // fails.
    std::filesystem::remove(dir / "fonts", ec);
    // The target is made absolute because a relative one would be resolved from the link's own
    // directory, not from the working directory.
    std::filesystem::create_directory_symlink(std::filesystem::absolute(built / "fonts"), dir / "fonts", ec);
    if (ec) return false;
    std::FILE* f = std::fopen((dir / "atlases" / "bench.png").string().c_str(), "wb");
    if (!f) return false;
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    std::string json = R"({ "image": "bench.png", "width": 1024, "height": 1024, "sprites": {)";
    // The names run from bench/c0 to bench/c63 and follow makeAtlasPng's cell order: c30 is at x =
    // 768, y = 384. The zero offsets and the 128-pixel source size say that nothing was trimmed.
    for (int i = 0; i < 64; ++i)
        json += std::string(i ? "," : "") + "\"bench/c" + std::to_string(i) +
                "\": { \"x\": " + std::to_string(i % kAtlasCells * kCell) +
                ", \"y\": " + std::to_string(i / kAtlasCells * kCell) +
                ", \"w\": 128, \"h\": 128, \"offsetX\": 0, \"offsetY\": 0, \"sourceW\": 128, \"sourceH\": 128 }";
    json += "} }";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the engine comes to read it.
    std::ofstream((dir / "atlases" / "bench.json").string()) << json;
    return true;
}

// The SDL backend with its drawing timed (bench::TimedRenderer), so the engine's own share can be told apart.
class TimedBackend final : public Backend {
public:
    // Keeps a reference and owns nothing, so the SdlBackend must outlive this object. Everything
    // but the renderer is forwarded unchanged.
    explicit TimedBackend(SdlBackend& inner) : m_inner(inner), m_renderer(inner.renderer()) {}
    Renderer& renderer() override { return m_renderer; }
    // The same object as renderer(), in its concrete type, for reading the timings and setting the
    // overhead callback.
    bench::TimedRenderer& timed() { return m_renderer; }
    Audio& audio() override { return m_inner.audio(); }
    void pollEvents(std::vector<InputEvent>& out) override { m_inner.pollEvents(out); }
    void startTextInput(RectF r) override { m_inner.startTextInput(r); }
    void stopTextInput() override { m_inner.stopTextInput(); }
    bool openUrl(const std::string& url) override { return m_inner.openUrl(url); }

private:
    SdlBackend& m_inner;
    bench::TimedRenderer m_renderer;
};

// ---- measuring ---------------------------------------------------------------------------------------------

using bench::median;
using bench::ms;

struct Row {
    std::string name;
    // Median milliseconds per frame. ownWork is a part of ours, so main prints ours / bare as the
    // ratio and ownWork / ours as the share.
    double bare = 0, ours = 0, ownWork = 0;
};

// The machine is shared and noisy: after a recording pass, engine frames and bare frames alternate, so a busy
// moment slows both sides alike.
bool runEngineRow(const char* name, bool headless, bool software, int w, int h, int frames, const std::string& assetDir,
                  Row& row) {
    row.name = name;
    SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = headless;
    options.softwareRenderer = software;
    options.width = w;
    options.height = h;
    // With vsync on, presenting would wait for the display, and the wait would swamp the times
    // being compared.
    options.vsync = false;
    auto sdl = SdlBackend::open(options);
    if (!sdl) return false;
    TimedBackend backend(*sdl);
    // The bare program replays each frame's own SDL calls right after the engine made them, so a busy moment of the
    // machine slows both sides alike.
    bench::BareTarget bare;
    if (!bare.open(headless, software, w, h)) return false;
    bench::besideBare(sdl->window());
    // Held in an optional so that it can be destroyed by hand, before the bare renderer it replays
    // into is closed.
    std::optional<bench::Recorder> recorder(std::in_place, sdl->sdlRenderer().sdl(), bare.renderer);
    Engine engine(backend, {assetDir, ":memory:", true});
    // Captures the recorder by reference, so the callback must be removed before the recorder is
    // reset.
    backend.timed().overhead = [&recorder] { return recorder->takeOverhead(); };
    engine.scenes().registerScene("BenchHeavy", heavyLayout(), "bench/render_frame.cpp");
    engine.scenes().open("BenchHeavy");
    std::vector<double> frameTimes, ownTimes, bareTimes;
    bool equal = true;
    // The first 20 frames are warm-up and are left out of the medians: 300 requested frames mean
    // 320 run.
    for (int f = 0; f < frames + 20; ++f) {
        // Drops the previous frame's calls, otherwise the replay would draw them again.
        recorder->frame().clear();
        backend.timed().takeSpent();
        backend.timed().takeExcluded();
        auto t0 = Clock::now();
        engine.frame(1.f / 60);
        // Time spent on measuring and recording is not the engine's, so it is taken off the
        // elapsed time.
        auto total = Clock::now() - t0 - backend.timed().takeExcluded() - recorder->takeOverhead();
        // Taking this off the total leaves the engine's own work. With a total of 4.0 ms and 3.7
        // ms of drawing, 0.3 ms is its own, a share of 7.5%.
        auto drawing = backend.timed().takeSpent();
        t0 = Clock::now();
        bench::CallCounts replayed = recorder->replay(recorder->frame());
        auto bareTime = Clock::now() - t0;
        // The bare time means something only if the replay made the same calls. The first
        // difference is printed, and the row is dropped after the loop. Warm-up frames are checked
        // as well, since this comes before they are skipped.
        std::string unequal = bench::countDifferences(recorder->frame().counts, replayed);
        if (!unequal.empty() && equal) {
            std::fprintf(stderr, "%s: frame %d: the replay's calls differ from the engine's: %s\n", name, f,
                         unequal.c_str());
            equal = false;
        }
        if (f < 20) continue;
        frameTimes.push_back(ms(total));
        ownTimes.push_back(ms(total - drawing));
        bareTimes.push_back(ms(bareTime));
    }
    // If the layout failed to load or another scene took over, the times belong to some other
    // screen.
    if (engine.scenes().activeSceneName() != "BenchHeavy") {
        std::fprintf(stderr, "%s: the heavy layout did not open\n", name);
        return false;
    }
    // The order matters: first the callback that uses the recorder, then the recorder that uses
    // the bare renderer, then the bare target.
    backend.timed().overhead = nullptr;
    recorder.reset();
    bare.close();
    if (!equal) return false;
    row.bare = median(bareTimes);
    row.ours = median(frameTimes);
    row.ownWork = median(ownTimes);
    return true;
}

// Times SdlRenderer without the engine around it, against the hand-written loop in Bare. It needs
// only the font from assetDir, as the atlas is passed in as bytes.
bool runRow(const char* name, bool headless, bool software, int w, int h, int frames, const Screen& screen,
            const std::vector<std::uint8_t>& png, const std::string& assetDir, Row& row) {
    row.name = name;
    Bare bare;
    if (!bare.open(headless, software, w, h, png, screen, assetDir + "/fonts/text.ttf")) {
        std::fprintf(stderr, "%s: cannot open: %s\n", name, SDL_GetError());
        bare.close();
        return false;
    }
    SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = headless;
    options.softwareRenderer = software;
    options.width = w;
    options.height = h;
    options.vsync = false;
    auto backend = SdlBackend::open(options);
    if (!backend) {
        bare.close();
        return false;
    }
    Renderer& renderer = backend->renderer();
    TextureId atlas = renderer.loadTexture(png, "bench atlas");
    DrawList list;
    // The same background that Bare::frame clears to.
    list.clearColor = {20 / 255.f, 12 / 255.f, 25 / 255.f, 1};
    // Alternating frames, as in runEngineRow.
    std::vector<double> bareTimes, ourTimes, buildTimes;
    // Both sides get the same f, so they draw the same scroll position and wheel angle. Ours runs
    // from t1 to t3, building the list plus rendering it; t1 to t2 is the building alone.
    for (int f = 0; f < frames + 20; ++f) {
        auto t0 = Clock::now();
        bare.frame(screen, f);
        auto t1 = Clock::now();
        buildDrawList(screen, f, atlas, list);
        auto t2 = Clock::now();
        renderer.render(list);
        auto t3 = Clock::now();
        if (f < 20) continue;
        bareTimes.push_back(ms(t1 - t0));
        ourTimes.push_back(ms(t3 - t1));
        buildTimes.push_back(ms(t2 - t1));
    }
    bare.close();
    row.bare = median(bareTimes);
    row.ours = median(ourTimes);
    row.ownWork = median(buildTimes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    bool headlessOnly = false;
    std::string only;  // run the rows whose renderer name contains this
    for (int i = 1; i < argc; ++i) {
        // The ++i consumes the value, so it is not examined as an option itself. A flag at the
        // very end, with no value after it, is ignored.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--headless-only")) headlessOnly = true;
        if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
    }
    Log::setPrintLevel(LogLevel::Warning);
    std::string assetDir = (Paths::executableDir() / ".." / "share" / "glamora").string();
    // Video is left out here because starting it needs a display, which the headless row must do
    // without. It is tried separately below.
    SDL_Init(SDL_INIT_EVENTS);
    TTF_Init();
    Screen screen = makeScreen();
    auto png = makeAtlasPng();

    // The layout refers to its components by type name, so both must be registered before
    // runEngineRow opens it.
    ComponentRegistry::add<demo::Spinner>();
    ComponentRegistry::add<AutoScroll>();
    std::filesystem::path benchAssets = std::filesystem::temp_directory_path() / "glamora_bench_render_frame";
    if (!writeBenchAssets(benchAssets, assetDir, png)) {
        std::fprintf(stderr, "cannot write the benchmark's assets under %s\n", benchAssets.string().c_str());
        return 1;
    }
    std::printf("render_frame: %zu images, %zu texts, 2 scroll views, a turning wheel; %d frames, medians\n\n",
                screen.sprites.size(), screen.labels.size(), frames);
    std::printf("%-52s %9s %9s %7s %11s %7s\n", "what / renderer", "bare ms", "ours ms", "ratio", "own work ms",
                "share");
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
    // With --headless-only the left side is false and video is never started.
    bool haveVideo = !headlessOnly && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (const Config& c : configs) {
        if (!c.headless && !haveVideo) continue;
        // A substring match: "default" and "headless" each pick one row, "software" picks two.
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos) continue;
        std::string suffix;
        if (!c.headless) {
            // A throwaway hidden window, used only to learn which driver SDL picks so the row can
            // name it. It is destroyed before anything is timed.
            SDL_Window* probe = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
            SDL_Renderer* r = probe ? SDL_CreateRenderer(probe, -1, c.software ? SDL_RENDERER_SOFTWARE : 0) : nullptr;
            SDL_RendererInfo info{};
            if (r && SDL_GetRendererInfo(r, &info) == 0) suffix = std::string(" (") + info.name + ")";
            if (r) SDL_DestroyRenderer(r);
            if (probe) SDL_DestroyWindow(probe);
        }
        Row row;
        // A failed engine row prints nothing, and the renderer-only row is still tried. That one
        // refills the same Row, so this line has to be printed first.
        if (runEngineRow(c.name, c.headless, c.software, c.w, c.h, frames, benchAssets.string(), row))
            std::printf("%-52s %9.3f %9.3f %6.2fx %11.3f %6.1f%%\n",
                        ("engine layout, " + std::string(c.name) + suffix).c_str(), row.bare, row.ours,
                        row.ours / row.bare, row.ownWork, 100 * row.ownWork / row.ours);
        if (!runRow(c.name, c.headless, c.software, c.w, c.h, frames, screen, png, assetDir, row)) continue;
        std::string name = "renderer only, " + row.name + suffix;
        std::printf("%-52s %9.3f %9.3f %6.2fx %11.3f %6.1f%%\n", name.c_str(), row.bare, row.ours, row.ours / row.bare,
                    row.ownWork, 100 * row.ownWork / row.ours);
    }
    if (!haveVideo) std::printf("(no display: window rows skipped; run under xvfb-run for them)\n");
    std::printf(
        "\nengine layout: bare = the engine's own SDL calls of each frame (copies, turned copies, geometry, clips),\n"
        "replayed with twins of its textures; own work = the engine frame minus SdlRenderer::render.\n"
        "renderer only: bare = a hand-written SDL_RenderCopy loop over the same sprites; ours = the screen as a\n"
        "DrawList drawn by SdlRenderer; own work = building that list.\n");
    return 0;
}
