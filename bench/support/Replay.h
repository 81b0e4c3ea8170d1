#pragma once
// What the frame benchmarks share: a renderer wrapper that times SDL's drawing (so the engine's own share of a
// frame can be told apart), and the target of the "bare SDL program" (an SDL renderer of the kind the game uses).
// The bare program that replays the game's own calls is in SdlCalls.h.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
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

// Forwards to the SDL renderer and keeps the time spent drawing; `drawn` is told of every frame after it is drawn.
class TimedRenderer final : public glamora::Renderer {
public:
    explicit TimedRenderer(glamora::Renderer& inner) : m_inner(inner) {}

    glamora::TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view name) override {
        return m_inner.loadTexture(png, name);
    }
    std::unique_ptr<glamora::PreparedTexture> prepareTexture(std::vector<std::uint8_t> png,
                                                             std::string_view name) override {
        return m_inner.prepareTexture(std::move(png), name);
    }
    void endPreparingThread() override { m_inner.endPreparingThread(); }
    glamora::TextureId uploadTexture(glamora::PreparedTexture& prepared, std::string_view name) override {
        return m_inner.uploadTexture(prepared, name);
    }
    void unloadTexture(glamora::TextureId id) override { m_inner.unloadTexture(id); }
    void render(const glamora::DrawList& list) override {
        auto t0 = start();
        if (m_frames++ % drawEvery == 0) m_inner.render(list);
        stop(t0);
        if (drawn) drawn(list);
    }
    bool prepareTexts(const glamora::DrawList& list, double budgetMs) override {
        auto t0 = start();
        bool ready = m_inner.prepareTexts(list, budgetMs);
        stop(t0);
        return ready;
    }
    bool capture(const std::string& path) override { return m_inner.capture(path); }
    glamora::Vec2 measureText(std::string_view text, const glamora::TextStyle& style, float wrap) override {
        return m_inner.measureText(text, style, wrap);
    }

    Clock::duration takeSpent() { return std::exchange(m_spent, {}); }
    // What `overhead` reported since the last take: time that is no part of the game's frame.
    Clock::duration takeExcluded() { return std::exchange(m_excluded, {}); }

    std::function<void(const glamora::DrawList&)> drawn;
    // Draws one frame in this many (runs that only watch memory: the textures are made all the same).
    std::uint64_t drawEvery = 1;
    // The benchmark's own time spent inside the calls since it was last asked (a recorder's), left out of `spent`.
    std::function<Clock::duration()> overhead;

private:
    Clock::time_point start() {
        if (overhead) m_excluded += overhead();
        return Clock::now();
    }
    void stop(Clock::time_point t0) {
        Clock::duration d = Clock::now() - t0;
        if (overhead) {
            Clock::duration o = overhead();
            d -= o;
            m_excluded += o;
        }
        m_spent += d;
    }

    glamora::Renderer& m_inner;
    Clock::duration m_spent{}, m_excluded{};
    std::uint64_t m_frames = 0;
};

// Moves the game's window to the right of the bare program's (BareTarget::open), so neither covers the other.
inline void besideBare(SDL_Window* game) {
    int w = 0;
    if (game) SDL_GetWindowSize(game, &w, nullptr);
    if (game) SDL_SetWindowPosition(game, w + 20, 0);
}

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
            // At the display's left edge: a window over the game's would spare the game's presents (an obscured
            // window shows nothing); the game's own goes to the right of it (besideBare).
            window = SDL_CreateWindow("bare", 0, 0, w, h,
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

}  // namespace bench
