#pragma once
// What the front-end demo screen (assets/demo/FrontEndDemo.json) needs beyond the layout: a small atlas drawn here
// ("demo/..." sprites: backdrop, nine-slice panel, button, field, rows, wheel, spark) and the Spinner behaviour
// that turns the wheel. Shared by the demo program and the front end's integration test.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/ui/Image.h"

namespace glamora::demo {

// Turns its element at a steady speed (degrees per second, counter-clockwise).
class Spinner final : public Behaviour {
    GLAMORA_COMPONENT(Spinner)
public:
    void update(float dt) override { element().setRotation(std::fmod(element().rotation() + m_speed * dt, 360.f)); }
    void describe(Reflection& r) override { r.field("speed", &Spinner::m_speed); }

private:
    float m_speed = 90;
};

namespace detail {

inline Uint32 argb(float r, float g, float b, float a) {
    auto c = [](float v) { return Uint32(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Coverage of a rounded rectangle at a pixel centre, antialiased over one pixel.
inline float roundedRect(float x, float y, float w, float h, float radius) {
    float qx = std::max(std::abs(x - w / 2) - (w / 2 - radius), 0.f);
    float qy = std::max(std::abs(y - h / 2) - (h / 2 - radius), 0.f);
    float d = std::sqrt(qx * qx + qy * qy) - radius;
    return std::clamp(0.5f - d, 0.f, 1.f);
}

}  // namespace detail

// Writes atlases/demo.png and atlases/demo.json under assetDir; false when it cannot write them.
inline bool writeDemoAtlas(const std::filesystem::path& assetDir) {
    using namespace detail;
    constexpr int kSize = 512;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!page) return false;
    SDL_FillRect(page, nullptr, 0);
    auto put = [page](int x, int y, Uint32 c) { static_cast<Uint32*>(page->pixels)[y * (page->pitch / 4) + x] = c; };
    struct Cell {
        const char* name;
        int x, y, w, h;
        int border;  // nine-slice inset, 0 for none
    };
    const Cell cells[] = {
        // 2 px apart with the edge pixels repeated into the gap, as a packed atlas has them, so smooth sampling
        // at a sprite's edge never reaches its neighbour.
        {"bg", 2, 2, 64, 128, 0},      {"panel", 70, 2, 96, 96, 32},   {"button", 170, 2, 96, 64, 28},
        {"field", 270, 2, 96, 64, 20}, {"row", 370, 2, 96, 48, 16},    {"spark", 470, 2, 32, 32, 0},
        {"badge", 460, 70, 48, 48, 0}, {"wheel", 2, 136, 256, 256, 0}, {"pin", 264, 136, 40, 64, 0},
    };
    for (const Cell& c : cells) {
        std::string name = c.name;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                float px = x + 0.5f, py = y + 0.5f, v = py / c.h;
                Uint32 out = 0;
                if (name == "bg") {
                    out = argb(0.98f - 0.25f * v, 0.78f - 0.30f * v, 0.88f - 0.10f * v, 1);  // pink to plum
                } else if (name == "panel") {
                    float a = roundedRect(px, py, c.w, c.h, 28),
                          inner = roundedRect(px - 6, py - 6, c.w - 12, c.h - 12, 22);
                    out = argb(0.55f + 0.45f * inner, 0.25f + 0.70f * inner, 0.55f + 0.42f * inner, a);
                } else if (name == "button") {
                    float a = roundedRect(px, py, c.w, c.h, 26);
                    out = argb(0.95f, 0.35f + 0.25f * (1 - v), 0.60f + 0.2f * (1 - v), a);
                } else if (name == "field") {
                    float a = roundedRect(px, py, c.w, c.h, 16),
                          inner = roundedRect(px - 4, py - 4, c.w - 8, c.h - 8, 12);
                    out = argb(0.6f + 0.4f * inner, 0.4f + 0.6f * inner, 0.7f + 0.3f * inner, a);
                } else if (name == "row") {
                    float a = roundedRect(px, py, c.w, c.h, 14);
                    out = argb(1, 0.93f, 0.97f, a * 0.9f);
                } else if (name == "spark" || name == "badge") {
                    float dx = px - c.w / 2.f, dy = py - c.h / 2.f, d = std::sqrt(dx * dx + dy * dy) / (c.w / 2.f);
                    out = name == "spark" ? argb(1, 1, 0.8f, std::clamp(1 - d, 0.f, 1.f))
                                          : argb(1, 0.8f, 0.2f, std::clamp((1 - d) * c.w / 2.f, 0.f, 1.f));
                } else if (name == "wheel") {
                    float dx = px - 128, dy = py - 128, d = std::sqrt(dx * dx + dy * dy);
                    int segment = int((std::atan2(dy, dx) + 3.14159265f) / (2 * 3.14159265f) * 8) % 8;
                    static const float colours[8][3] = {{1, .45f, .6f}, {1, .85f, .4f},   {.55f, .8f, 1},
                                                        {.7f, .5f, 1},  {1, .6f, .35f},   {.5f, .9f, .6f},
                                                        {1, .5f, .85f}, {.95f, .95f, .6f}};
                    float a = std::clamp(127.5f - d, 0.f, 1.f), rim = d > 118 ? 1.f : 0.f;
                    const float* col = colours[segment];
                    out = argb(col[0] * (1 - rim) + rim, col[1] * (1 - rim) + rim * .85f,
                               col[2] * (1 - rim) + rim * .3f, a);
                } else if (name == "pin") {
                    float half = (1 - v) * c.w / 2;  // a downward triangle
                    float a = std::clamp(half - std::abs(px - c.w / 2.f) + 0.5f, 0.f, 1.f);
                    out = argb(0.35f, 0.2f, 0.45f, a);
                }
                put(c.x + x, c.y + y, out);
            }
        for (int y = -2; y < c.h + 2; ++y)
            for (int x = -2; x < c.w + 2; ++x) {
                if (x >= 0 && x < c.w && y >= 0 && y < c.h) continue;
                int sx = std::clamp(x, 0, c.w - 1), sy = std::clamp(y, 0, c.h - 1);
                put(c.x + x, c.y + y, static_cast<Uint32*>(page->pixels)[(c.y + sy) * (page->pitch / 4) + c.x + sx]);
            }
    }
    std::filesystem::create_directories(assetDir / "atlases");
    bool ok = IMG_SavePNG(page, (assetDir / "atlases" / "demo.png").string().c_str()) == 0;
    SDL_FreeSurface(page);
    std::string json = "{ \"image\": \"demo.png\", \"width\": 512, \"height\": 512, \"sprites\": {\n";
    bool first = true;
    for (const Cell& c : cells) {
        json += std::string(first ? "" : ",\n") + "  \"demo/" + c.name + "\": { \"x\": " + std::to_string(c.x) +
                ", \"y\": " + std::to_string(c.y) + ", \"w\": " + std::to_string(c.w) +
                ", \"h\": " + std::to_string(c.h) +
                ", \"offsetX\": 0, \"offsetY\": 0, \"sourceW\": " + std::to_string(c.w) +
                ", \"sourceH\": " + std::to_string(c.h);
        if (c.border) {
            std::string b = std::to_string(c.border);
            json += ", \"border\": [" + b + ", " + b + ", " + b + ", " + b + "]";
        }
        json += " }";
        first = false;
    }
    json += "\n} }\n";
    std::ofstream out(assetDir / "atlases" / "demo.json");
    out << json;
    return ok && bool(out);
}

// An asset tree for the demo: the build's fonts (linked), the demo screen as its only layout, and the demo atlas.
inline bool makeDemoAssetDir(const std::filesystem::path& dir, const std::filesystem::path& buildAssets) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::remove(dir / "fonts", ec);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(buildAssets / "fonts"), dir / "fonts", ec);
    if (ec) return false;
    std::filesystem::remove_all(dir / "layouts", ec);
    std::filesystem::create_directories(dir / "layouts", ec);
    std::filesystem::copy_file(buildAssets / "demo" / "FrontEndDemo.json", dir / "layouts" / "FrontEndDemo.json", ec);
    if (ec) return false;
    return writeDemoAtlas(dir);
}

}  // namespace glamora::demo
