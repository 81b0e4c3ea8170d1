#pragma once
// Small fixtures for the SDL front end's tests: PNG and WAV bytes made on the spot, quads for a DrawList, and
// reading back a captured frame.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/device/DrawList.h"

namespace glamora::sdltest {

inline std::string assetDir() {
    return GLAMORA_ASSET_DIR_FOR_TESTS;
}

// PNG bytes of a w x h picture; pixel(x, y) gives 0xAARRGGBB.
template <class F>
std::vector<std::uint8_t> makePng(int w, int h, F pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = pixel(x, y);
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4 + 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(std::size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// A 16-bit PCM WAV of a quiet tone, `ms` milliseconds long.
inline std::vector<std::uint8_t> makeWav(int ms, int rate = 44100, int channels = 1) {
    int frames = rate * ms / 1000;
    auto dataBytes = std::uint32_t(frames * channels * 2);
    std::vector<std::uint8_t> w(44 + dataBytes);
    std::size_t at = 0;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at++] = std::uint8_t(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) {
        w[at++] = std::uint8_t(v);
        w[at++] = std::uint8_t(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) w[at++] = std::uint8_t(t[i]);
    };
    tag("RIFF"), u32(36 + dataBytes), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(std::uint16_t(channels)), u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * 2)), u16(std::uint16_t(channels * 2)), u16(16);
    tag("data"), u32(dataBytes);
    for (int i = 0; i < frames * channels; ++i)
        u16(std::uint16_t(std::int16_t((i / channels) % 100 < 50 ? 2000 : -2000)));
    return w;
}

// Appends a quad over `r` (canvas units) with the whole texture stretched over it.
inline void addQuad(DrawList& list, RectF r, Color c, TextureId texture = 0, bool clipped = false, RectF clip = {}) {
    auto base = std::uint32_t(list.vertices.size());
    list.vertices.push_back({{r.x, r.y}, c, {0, 0}});
    list.vertices.push_back({{r.x + r.w, r.y}, c, {1, 0}});
    list.vertices.push_back({{r.x + r.w, r.y + r.h}, c, {1, 1}});
    list.vertices.push_back({{r.x, r.y + r.h}, c, {0, 1}});
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.clipped = clipped;
    cmd.clip = clip;
    cmd.firstIndex = std::uint32_t(list.indices.size());
    cmd.indexCount = 6;
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
    list.commands.push_back(cmd);
}

inline DrawCommand& addText(DrawList& list, std::string_view text, Vec2 center, Vec2 box, TextStyle style) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.text = text;
    cmd.style = style;
    cmd.center = center;
    cmd.boxSize = box;
    list.commands.push_back(cmd);
    return list.commands.back();
}

// Opens a picture of the commands added after it (closePicture says how many): shown turned by degrees about the
// centre of area. Returns its index.
inline std::size_t openPicture(DrawList& list, std::uint32_t id, RectF area, float degrees = 0) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Picture;
    cmd.picture = id;
    cmd.area = area;
    cmd.center = {area.x + area.w / 2, area.y + area.h / 2};
    cmd.rotation = degrees;
    list.commands.push_back(cmd);
    return list.commands.size() - 1;
}
inline void closePicture(DrawList& list, std::size_t picture) {
    list.commands[picture].contentCount = std::uint32_t(list.commands.size() - picture - 1);
}

// A captured PNG read back, for looking at pixels.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* s = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Picture() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_surface ? m_surface->w : 0; }
    int height() const { return m_surface ? m_surface->h : 0; }
    // 0xRRGGBB (the frame is opaque).
    std::uint32_t rgb(int x, int y) const {
        if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return 0xdeadbeef;
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch)[x] &
               0xffffff;
    }
    // Bounding box of the pixels for which pred(rgb) holds inside [x0, x1) x [y0, y1); w = 0 when none.
    template <class P>
    SDL_Rect bounds(P pred, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
        if (x1 < 0) x1 = width();
        if (y1 < 0) y1 = height();
        int minX = x1, minY = y1, maxX = -1, maxY = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(rgb(x, y))) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (maxX < 0) return {0, 0, 0, 0};
        return {minX, minY, maxX - minX + 1, maxY - minY + 1};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

inline int red(std::uint32_t c) {
    return int(c >> 16 & 0xff);
}
inline int green(std::uint32_t c) {
    return int(c >> 8 & 0xff);
}
inline int blue(std::uint32_t c) {
    return int(c & 0xff);
}

}  // namespace glamora::sdltest
