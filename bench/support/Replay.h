#pragma once
// What the frame benchmarks share: a renderer wrapper that times SDL's drawing (so the engine's own share of a
// frame can be told apart), and the "bare SDL program": the engine's frames recorded as plain SDL copies (a source
// rect in a texture, a destination rect, an angle) and replayed with SDL_RenderCopyF/SDL_RenderCopyExF on an SDL
// renderer of the same kind, as a program with no engine would draw the same sprites.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backend/sdl/CanvasFit.h"
#include "engine/device/Backend.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Forwards to the SDL renderer and keeps the time spent drawing. With keepPng, it also keeps each texture's PNG
// bytes (for a bare replay that loads the same pictures); `drawn` is told of every frame after it is drawn.
class TimedRenderer final : public glamora::Renderer {
public:
    explicit TimedRenderer(glamora::Renderer& inner, bool keepPng = false) : m_inner(inner), m_keepPng(keepPng) {}

    glamora::TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view name) override {
        glamora::TextureId id = m_inner.loadTexture(png, name);
        if (m_keepPng && id) m_png[id].assign(png.begin(), png.end());
        return id;
    }
    std::unique_ptr<glamora::PreparedTexture> prepareTexture(std::vector<std::uint8_t> png,
                                                             std::string_view name) override {
        std::vector<std::uint8_t> copy;
        if (m_keepPng) copy = png;
        auto prepared = m_inner.prepareTexture(std::move(png), name);
        if (m_keepPng && prepared) {
            std::lock_guard lock(m_mutex);
            m_preparedPng[prepared.get()] = std::move(copy);
        }
        return prepared;
    }
    void endPreparingThread() override { m_inner.endPreparingThread(); }
    glamora::TextureId uploadTexture(glamora::PreparedTexture& prepared, std::string_view name) override {
        std::vector<std::uint8_t> png;
        if (m_keepPng) {
            std::lock_guard lock(m_mutex);
            auto it = m_preparedPng.find(&prepared);
            if (it != m_preparedPng.end()) {
                png = std::move(it->second);
                m_preparedPng.erase(it);
            }
        }
        glamora::TextureId id = m_inner.uploadTexture(prepared, name);
        if (m_keepPng && id) m_png[id] = std::move(png);
        return id;
    }
    void unloadTexture(glamora::TextureId id) override {
        m_inner.unloadTexture(id);
        m_png.erase(id);
        if (unloaded) unloaded(id);
    }
    void render(const glamora::DrawList& list) override {
        auto t0 = Clock::now();
        if (m_frames++ % drawEvery == 0) m_inner.render(list);
        m_spent += Clock::now() - t0;
        if (drawn) drawn(list);
    }
    bool prepareTexts(const glamora::DrawList& list, double budgetMs) override {
        auto t0 = Clock::now();
        bool ready = m_inner.prepareTexts(list, budgetMs);
        m_spent += Clock::now() - t0;
        return ready;
    }
    bool capture(const std::string& path) override { return m_inner.capture(path); }
    glamora::Vec2 measureText(std::string_view text, const glamora::TextStyle& style, float wrap) override {
        return m_inner.measureText(text, style, wrap);
    }

    Clock::duration takeSpent() { return std::exchange(m_spent, {}); }
    const std::vector<std::uint8_t>* png(glamora::TextureId id) const {
        auto it = m_png.find(id);
        return it == m_png.end() ? nullptr : &it->second;
    }

    std::function<void(const glamora::DrawList&)> drawn;
    std::function<void(glamora::TextureId)> unloaded;
    // Draws one frame in this many (runs that only watch memory: the textures are made all the same).
    std::uint64_t drawEvery = 1;

private:
    glamora::Renderer& m_inner;
    bool m_keepPng;
    Clock::duration m_spent{};
    std::uint64_t m_frames = 0;
    std::mutex m_mutex;
    std::map<const glamora::PreparedTexture*, std::vector<std::uint8_t>> m_preparedPng;
    std::map<glamora::TextureId, std::vector<std::uint8_t>> m_png;
};

// An SDL renderer of the kind the game uses: the software renderer on a surface (headless) or a window's.
struct BareTarget {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool software = true;

    bool open(bool headless, bool soft, int w, int h) {
        software = soft;
        if (headless) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        } else {
            window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) return false;
            renderer = SDL_CreateRenderer(window, -1, soft ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        }
        return renderer != nullptr;
    }
    // A texture from PNG bytes, sampled as the game samples its own (smooth where the renderer is accelerated).
    SDL_Texture* texture(const std::vector<std::uint8_t>& png) const {
        SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1, "PNG");
        if (!decoded) return nullptr;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Texture* t = argb ? SDL_CreateTextureFromSurface(renderer, argb) : nullptr;
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        SDL_FreeSurface(decoded);
        if (argb) SDL_FreeSurface(argb);
        return t;
    }
    void present() const {
        if (window)
            SDL_RenderPresent(renderer);
        else
            SDL_RenderFlush(renderer);
    }
    void close() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        *this = {};
    }
};

// One recorded frame of the engine's output, ready for plain SDL calls.
struct RecordedFrame {
    struct Blit {
        bool clipped;
        SDL_Rect clip;
        bool text;
        glamora::TextureId texture;  // pictures; 0 for a plain fill
        SDL_Rect src;                // pictures, in texels
        SDL_FRect dst;               // output pixels (a text's: its centre)
        double angle;
        SDL_Color color;
        std::string label;  // texts
        std::string font;
        int sizePx;
    };
    std::vector<Blit> blits;
};

// The engine's draw list as blits: each quad of a triangle command as one copy (the walk draws a picture as a fan
// of four corners: bottom-left, top-left, top-right, bottom-right), each text as a copy of the text's texture.
// `textureSize` gives a texture's size in texels.
inline void record(const glamora::DrawList& list, const glamora::CanvasFit& fit,
                   const std::function<glamora::Vec2(glamora::TextureId)>& textureSize, RecordedFrame& out) {
    using glamora::Vec2;
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
    for (const glamora::DrawCommand& c : list.commands) {
        glamora::RectF r = fit.toOutputRect(c.clip);
        SDL_Rect clip{int(r.x), int(r.y), int(r.w), int(r.h)};
        if (c.kind == glamora::DrawCommand::Kind::Text) {
            Vec2 p = fit.toOutput(c.center);
            const glamora::Color& k = c.style.color;
            out.blits.push_back({c.clipped, clip, true, 0, {}, {p.x, p.y, 0, 0}, c.rotation,
                                 {byte(k.r), byte(k.g), byte(k.b), byte(k.a)}, std::string(c.text),
                                 std::string(c.style.font), int(std::lround(c.style.size * c.scale * fit.scale))});
            continue;
        }
        Vec2 size = c.texture ? textureSize(c.texture) : Vec2{0, 0};
        for (std::uint32_t i = 0; i + 6 <= c.indexCount; i += 6) {
            const std::uint32_t* k = &list.indices[c.firstIndex + i];
            const glamora::Vertex &v0 = list.vertices[k[0]], &v1 = list.vertices[k[1]], &v2 = list.vertices[k[2]],
                                  &v3 = list.vertices[k[5]];
            Vec2 p0 = fit.toOutput(v0.position), p1 = fit.toOutput(v1.position), p3 = fit.toOutput(v3.position),
                 p2 = fit.toOutput(v2.position);
            float w = std::hypot(p3.x - p0.x, p3.y - p0.y), h = std::hypot(p1.x - p0.x, p1.y - p0.y);
            Vec2 centre{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2};
            double angle = std::atan2(p3.y - p0.y, p3.x - p0.x) * 180 / 3.14159265358979;
            float u0 = std::min(v0.uv.x, v2.uv.x), u1 = std::max(v0.uv.x, v2.uv.x);
            float t0 = std::min(v0.uv.y, v2.uv.y), t1 = std::max(v0.uv.y, v2.uv.y);
            SDL_Rect src{int(std::lround(u0 * size.x)), int(std::lround(t0 * size.y)),
                         int(std::lround((u1 - u0) * size.x)), int(std::lround((t1 - t0) * size.y))};
            out.blits.push_back({c.clipped, clip, false, c.texture, src, {centre.x - w / 2, centre.y - h / 2, w, h},
                                 std::abs(angle) < 1e-3 ? 0.0 : angle,
                                 {byte(v0.color.r), byte(v0.color.g), byte(v0.color.b), byte(v0.color.a)},
                                 {}, {}, 0});
        }
    }
}

// The bare program replaying recorded frames: textures from `pngOf` (made once, on first use), texts rasterised once
// per text, font and size with SDL_ttf. prepare() makes what a frame needs, so frame() times only the drawing.
class BareReplay {
public:
    using PngOf = std::function<const std::vector<std::uint8_t>*(glamora::TextureId)>;

    bool open(bool headless, bool software, int w, int h, std::string fontDir, PngOf pngOf) {
        m_fontDir = std::move(fontDir);
        m_pngOf = std::move(pngOf);
        TTF_Init();
        return m_target.open(headless, software, w, h);
    }
    void prepare(const RecordedFrame& f) {
        for (const auto& b : f.blits) {
            if (b.text) {
                auto key = std::make_tuple(b.label, b.font, b.sizePx);
                if (m_texts.count(key)) continue;
                TTF_Font* font = TTF_OpenFont((m_fontDir + "/" + b.font + ".ttf").c_str(), std::max(1, b.sizePx));
                SDL_Surface* s = font && !b.label.empty()
                                     ? TTF_RenderUTF8_Blended(font, b.label.c_str(), {255, 255, 255, 255})
                                     : nullptr;
                SDL_Texture* t = s ? SDL_CreateTextureFromSurface(m_target.renderer, s) : nullptr;
                if (t)
                    SDL_SetTextureScaleMode(t, m_target.software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
                m_texts[key] = {t, s ? SDL_FPoint{float(s->w), float(s->h)} : SDL_FPoint{}};
                if (s) SDL_FreeSurface(s);
                if (font) TTF_CloseFont(font);
            } else if (b.texture && !m_textures.count(b.texture)) {
                const std::vector<std::uint8_t>* png = m_pngOf(b.texture);
                m_textures[b.texture] = png ? m_target.texture(*png) : nullptr;
            }
        }
    }
    void forget(glamora::TextureId id) {
        auto it = m_textures.find(id);
        if (it == m_textures.end()) return;
        if (it->second) SDL_DestroyTexture(it->second);
        m_textures.erase(it);
    }
    void frame(const RecordedFrame& f) {
        SDL_Renderer* r = m_target.renderer;
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 20, 12, 25, 255);
        SDL_RenderClear(r);
        for (const auto& b : f.blits) {
            SDL_RenderSetClipRect(r, b.clipped ? &b.clip : nullptr);
            if (!b.text && !b.texture) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, b.color.r, b.color.g, b.color.b, b.color.a);
                SDL_RenderFillRectF(r, &b.dst);
                continue;
            }
            SDL_Texture* t = nullptr;
            SDL_FRect dst = b.dst;
            if (b.text) {
                auto it = m_texts.find(std::make_tuple(b.label, b.font, b.sizePx));
                if (it == m_texts.end() || !it->second.first) continue;
                t = it->second.first;
                SDL_FPoint size = it->second.second;
                dst = {b.dst.x - size.x / 2, b.dst.y - size.y / 2, size.x, size.y};
            } else {
                auto it = m_textures.find(b.texture);
                if (it == m_textures.end() || !it->second) continue;
                t = it->second;
            }
            SDL_SetTextureColorMod(t, b.color.r, b.color.g, b.color.b);
            SDL_SetTextureAlphaMod(t, b.color.a);
            const SDL_Rect* src = b.text ? nullptr : &b.src;
            if (b.angle != 0)
                SDL_RenderCopyExF(r, t, src, &dst, b.angle, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(r, t, src, &dst);
        }
        m_target.present();
    }
    void close() {
        for (auto& [k, t] : m_textures)
            if (t) SDL_DestroyTexture(t);
        for (auto& [k, t] : m_texts)
            if (t.first) SDL_DestroyTexture(t.first);
        m_textures.clear();
        m_texts.clear();
        m_target.close();
    }
    BareTarget& target() { return m_target; }

private:
    BareTarget m_target;
    std::string m_fontDir;
    PngOf m_pngOf;
    std::map<glamora::TextureId, SDL_Texture*> m_textures;
    std::map<std::tuple<std::string, std::string, int>, std::pair<SDL_Texture*, SDL_FPoint>> m_texts;
};

}  // namespace bench
