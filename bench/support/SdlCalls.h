#pragma once
// The bare SDL program of the frame benchmarks, made from the game's own SDL calls. A program that includes this
// header (one source file of it) puts its own SDL_Render* entry points in front of SDL's: each forwards to SDL, and
// while a `Recorder` watches, the calls the game makes on its renderer are kept with their arguments (the same
// copies, turned copies, geometry batches, fills, clips, colour and alpha changes, in the same order), and every
// texture the game makes from a surface gets a twin on the bare renderer, made from the same pixels with the same
// blend and scale modes (a texture it draws into, a twin of its size; its switches of target are calls too). `replay` then issues a recorded frame's calls on the bare renderer with the twins: what a
// program with no engine would do to draw the same picture. Calls are counted by kind at the entry points on both
// sides, so a frame whose replay issued a different number of any kind of call than the game is told apart.
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

enum class Call : int {
    Clear,
    FillRect,
    FillRectF,
    DrawColor,
    DrawBlendMode,
    ClipRect,
    ColorMod,
    AlphaMod,
    Copy,
    CopyF,
    CopyEx,
    CopyExF,
    Geometry,
    Present,
    Flush,
    Target,
    kCount
};
inline const char* callName(Call c) {
    static const char* const names[] = {"clear",       "fill",         "fillF",     "draw colour", "draw blend",
                                        "clip",        "colour mod",   "alpha mod", "copy",        "copyF",
                                        "turned copy", "turned copyF", "geometry",  "present",     "flush",
                                        "target"};
    return names[int(c)];
}
using CallCounts = std::array<long, std::size_t(Call::kCount)>;

struct RecordedCall {
    Call kind = Call::Clear;
    SDL_Texture* texture = nullptr;  // the game's
    bool hasSrc = false, hasDst = false, hasCenter = false;
    SDL_Rect src{};  // a copy's source, a clip, an integer fill
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint center{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 c[4] = {};    // colours, modes
    int vertices = -1;  // Geometry: which of the frame's vertex arrays
    std::vector<int> indices;
};

struct RecordedFrame {
    std::vector<RecordedCall> calls;
    std::vector<std::vector<SDL_Vertex>> vertices;
    CallCounts counts{};  // as the game's entry points counted them
    void clear() {
        calls.clear();
        vertices.clear();
        counts = {};
    }
};

// SDL's own entry points, behind the ones this header puts in front of them.
struct RealSdl {
    template <class F>
    static F find(const char* name) {
        auto f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        if (!f) std::fprintf(stderr, "bench: SDL has no %s\n", name), std::abort();
        return f;
    }
#define BENCH_REAL(member, fn) decltype(&fn) member = find<decltype(&fn)>(#fn)
    BENCH_REAL(clear, SDL_RenderClear);
    BENCH_REAL(fill, SDL_RenderFillRect);
    BENCH_REAL(fillF, SDL_RenderFillRectF);
    BENCH_REAL(drawColor, SDL_SetRenderDrawColor);
    BENCH_REAL(drawBlend, SDL_SetRenderDrawBlendMode);
    BENCH_REAL(clip, SDL_RenderSetClipRect);
    BENCH_REAL(colorMod, SDL_SetTextureColorMod);
    BENCH_REAL(alphaMod, SDL_SetTextureAlphaMod);
    BENCH_REAL(copy, SDL_RenderCopy);
    BENCH_REAL(copyF, SDL_RenderCopyF);
    BENCH_REAL(copyEx, SDL_RenderCopyEx);
    BENCH_REAL(copyExF, SDL_RenderCopyExF);
    BENCH_REAL(geometry, SDL_RenderGeometry);
    BENCH_REAL(present, SDL_RenderPresent);
    BENCH_REAL(flush, SDL_RenderFlush);
    BENCH_REAL(fromSurface, SDL_CreateTextureFromSurface);
    BENCH_REAL(create, SDL_CreateTexture);
    BENCH_REAL(target, SDL_SetRenderTarget);
    BENCH_REAL(destroy, SDL_DestroyTexture);
    BENCH_REAL(blendMode, SDL_SetTextureBlendMode);
    BENCH_REAL(scaleMode, SDL_SetTextureScaleMode);
#undef BENCH_REAL
};
inline RealSdl& realSdl() {
    static RealSdl r;
    return r;
}

class Recorder {
public:
    // Watches the game's `game` renderer, twinning its textures on `bare` (both not owned). One at a time.
    Recorder(SDL_Renderer* game, SDL_Renderer* bare) : m_game(game), m_bare(bare) { s_current = this; }
    ~Recorder() {
        for (auto& [t, twin] : m_twins) realSdl().destroy(twin);
        s_current = nullptr;
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The calls since the last take, and the time spent recording them and making twins (no part of the game's
    // frame: subtract it from any time measured round the game's drawing).
    RecordedFrame& frame() { return m_frame; }
    std::chrono::steady_clock::duration takeOverhead() { return std::exchange(m_overhead, {}); }

    // Issues `f`'s calls on the bare renderer; its calls as the entry points counted them.
    CallCounts replay(const RecordedFrame& f) {
        m_replayed = {};
        for (const RecordedCall& k : f.calls) issue(f, k);
        return m_replayed;
    }
    std::size_t twins() const { return m_twins.size(); }

    static Recorder* current() { return s_current; }

    // ---- what the entry points below call --------------------------------------------------------------------

    // Counts a call on either renderer; on the game's, keeps it. Null when the call is neither side's.
    RecordedCall* note(SDL_Renderer* r, Call kind) {
        if (r == m_bare) {
            ++m_replayed[std::size_t(kind)];
            return nullptr;
        }
        if (r != m_game) return nullptr;
        ++m_frame.counts[std::size_t(kind)];
        RecordedCall& k = m_frame.calls.emplace_back();
        k.kind = kind;
        return &k;
    }
    // A texture's renderer side: the game's textures are the ones with twins.
    RecordedCall* noteTexture(SDL_Texture* t, Call kind) {
        if (m_twins.count(t)) {
            RecordedCall* k = note(m_game, kind);
            k->texture = t;
            return k;
        }
        if (m_bareTextures.count(t)) ++m_replayed[std::size_t(kind)];
        return nullptr;
    }
    int vertexArray(const SDL_Vertex* v, int n) {
        auto& all = m_frame.vertices;
        // The game passes one vertex array to every batch of a frame.
        if (v == m_lastVertices && !all.empty() && int(all.back().size()) == n) return int(all.size() - 1);
        m_lastVertices = v;
        all.emplace_back(v, v + n);
        return int(all.size() - 1);
    }
    void madeTexture(SDL_Renderer* r, SDL_Texture* t, SDL_Surface* s) {
        if (r != m_game || !t) return;
        SDL_Texture* twin = realSdl().fromSurface(m_bare, s);
        if (!twin) return;
        m_twins[t] = twin;
        m_bareTextures[twin] = true;
    }
    // A texture the game draws into: its twin, as big, on the bare renderer.
    void madeTarget(SDL_Renderer* r, SDL_Texture* t, Uint32 format, int access, int w, int h) {
        if (r != m_game || !t || access != SDL_TEXTUREACCESS_TARGET) return;
        SDL_Texture* twin = realSdl().create(m_bare, format, access, w, h);
        if (!twin) return;
        m_twins[t] = twin;
        m_bareTextures[twin] = true;
    }
    SDL_Texture* twin(SDL_Texture* t) const {
        auto it = m_twins.find(t);
        return it == m_twins.end() ? nullptr : it->second;
    }
    void destroyed(SDL_Texture* t) {
        auto it = m_twins.find(t);
        if (it == m_twins.end()) return;
        m_bareTextures.erase(it->second);
        realSdl().destroy(it->second);
        m_twins.erase(it);
    }
    void addOverhead(std::chrono::steady_clock::duration d) { m_overhead += d; }

private:
    void issue(const RecordedFrame& f, const RecordedCall& k) {
        SDL_Renderer* r = m_bare;
        SDL_Texture* t = k.texture ? twin(k.texture) : nullptr;
        if (k.texture && !t) return;  // a texture gone since: the counts show it
        const SDL_Rect* src = k.hasSrc ? &k.src : nullptr;
        const SDL_FRect* dst = k.hasDst ? &k.dst : nullptr;
        const SDL_FPoint* centre = k.hasCenter ? &k.center : nullptr;
        switch (k.kind) {
            case Call::Clear:
                SDL_RenderClear(r);
                break;
            case Call::FillRect:
                SDL_RenderFillRect(r, src);
                break;
            case Call::FillRectF:
                SDL_RenderFillRectF(r, dst);
                break;
            case Call::DrawColor:
                SDL_SetRenderDrawColor(r, k.c[0], k.c[1], k.c[2], k.c[3]);
                break;
            case Call::DrawBlendMode:
                SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(k.c[0]));
                break;
            case Call::ClipRect:
                SDL_RenderSetClipRect(r, src);
                break;
            case Call::ColorMod:
                SDL_SetTextureColorMod(t, k.c[0], k.c[1], k.c[2]);
                break;
            case Call::AlphaMod:
                SDL_SetTextureAlphaMod(t, k.c[0]);
                break;
            case Call::Copy: {
                SDL_Rect d{int(k.dst.x), int(k.dst.y), int(k.dst.w), int(k.dst.h)};
                SDL_RenderCopy(r, t, src, dst ? &d : nullptr);
                break;
            }
            case Call::CopyF:
                SDL_RenderCopyF(r, t, src, dst);
                break;
            case Call::CopyEx: {
                SDL_Rect d{int(k.dst.x), int(k.dst.y), int(k.dst.w), int(k.dst.h)};
                SDL_Point c{int(k.center.x), int(k.center.y)};
                SDL_RenderCopyEx(r, t, src, dst ? &d : nullptr, k.angle, centre ? &c : nullptr, k.flip);
                break;
            }
            case Call::CopyExF:
                SDL_RenderCopyExF(r, t, src, dst, k.angle, centre, k.flip);
                break;
            case Call::Geometry: {
                const auto& v = f.vertices[std::size_t(k.vertices)];
                SDL_RenderGeometry(r, t, v.data(), int(v.size()), k.indices.empty() ? nullptr : k.indices.data(),
                                   int(k.indices.size()));
                break;
            }
            case Call::Present:
                SDL_RenderPresent(r);
                break;
            case Call::Flush:
                SDL_RenderFlush(r);
                break;
            case Call::Target:
                SDL_SetRenderTarget(r, t);
                break;
            case Call::kCount:
                break;
        }
    }

    SDL_Renderer* m_game;
    SDL_Renderer* m_bare;
    RecordedFrame m_frame;
    CallCounts m_replayed{};
    const SDL_Vertex* m_lastVertices = nullptr;
    std::unordered_map<SDL_Texture*, SDL_Texture*> m_twins;
    std::unordered_map<SDL_Texture*, bool> m_bareTextures;
    std::chrono::steady_clock::duration m_overhead{};
    static inline Recorder* s_current = nullptr;
};

// The textures alive that were made from surfaces (the game makes all of its own so), by size: what a bare program
// would hold to show the same pictures. One at a time; independent of a Recorder.
class TextureCensus {
public:
    TextureCensus() { s_current = this; }
    ~TextureCensus() { s_current = nullptr; }
    TextureCensus(const TextureCensus&) = delete;
    TextureCensus& operator=(const TextureCensus&) = delete;
    std::vector<std::pair<int, int>> sizes() const {
        std::vector<std::pair<int, int>> out;
        for (auto& [t, size] : m_live) out.push_back(size);
        return out;
    }
    static TextureCensus* current() { return s_current; }
    void made(SDL_Texture* t, const SDL_Surface* s) {
        if (t && s) m_live[t] = {s->w, s->h};
    }
    void destroyed(SDL_Texture* t) { m_live.erase(t); }

private:
    std::unordered_map<SDL_Texture*, std::pair<int, int>> m_live;
    static inline TextureCensus* s_current = nullptr;
};

// Counts differing between the game and its replay, said in words ("turned copyF 7 / 6"); empty when they agree.
// A frame the game never presented is not one (the entry points did not see the game's calls).
inline std::string countDifferences(const CallCounts& game, const CallCounts& replay) {
    if (game[std::size_t(Call::Present)] + game[std::size_t(Call::Flush)] == 0) return "the game's frame was not seen";
    std::string out;
    for (std::size_t i = 0; i < game.size(); ++i)
        if (game[i] != replay[i])
            out += (out.empty() ? "" : ", ") + std::string(callName(Call(i))) + " " + std::to_string(game[i]) + " / " +
                   std::to_string(replay[i]);
    return out;
}

namespace detail {
// Times the recording work of one entry point, so it can be left out of the game's frame.
struct Overhead {
    Recorder* r;
    std::chrono::steady_clock::time_point t0;
    explicit Overhead(Recorder* rec)
        : r(rec), t0(rec ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}
    ~Overhead() {
        if (r) r->addOverhead(std::chrono::steady_clock::now() - t0);
    }
};
inline void keepRect(RecordedCall* k, const SDL_Rect* r) {
    if (k && r) k->hasSrc = true, k->src = *r;
}
inline void keepFRect(RecordedCall* k, const SDL_FRect* r) {
    if (k && r) k->hasDst = true, k->dst = *r;
}
inline void keepIRect(RecordedCall* k, const SDL_Rect* r) {
    if (k && r) k->hasDst = true, k->dst = {float(r->x), float(r->y), float(r->w), float(r->h)};
}
}  // namespace detail

}  // namespace bench

// ---- the entry points in front of SDL's ------------------------------------------------------------------------
#define BENCH_WATCH                                    \
    bench::Recorder* rec = bench::Recorder::current(); \
    bench::detail::Overhead overhead_(rec)
#define BENCH_REAL bench::realSdl()

extern "C" {

int SDL_RenderClear(SDL_Renderer* r) {
    {
        BENCH_WATCH;
        if (rec) rec->note(r, bench::Call::Clear);
    }
    return BENCH_REAL.clear(r);
}
int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    {
        BENCH_WATCH;
        if (rec) bench::detail::keepRect(rec->note(r, bench::Call::FillRect), rect);
    }
    return BENCH_REAL.fill(r, rect);
}
int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    {
        BENCH_WATCH;
        if (rec) bench::detail::keepFRect(rec->note(r, bench::Call::FillRectF), rect);
    }
    return BENCH_REAL.fillF(r, rect);
}
int SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::DrawColor))
                k->c[0] = red, k->c[1] = green, k->c[2] = blue, k->c[3] = alpha;
    }
    return BENCH_REAL.drawColor(r, red, green, blue, alpha);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::DrawBlendMode)) k->c[0] = Uint8(mode);
    }
    return BENCH_REAL.drawBlend(r, mode);
}
int SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    {
        BENCH_WATCH;
        if (rec) bench::detail::keepRect(rec->note(r, bench::Call::ClipRect), rect);
    }
    return BENCH_REAL.clip(r, rect);
}
int SDL_SetTextureColorMod(SDL_Texture* t, Uint8 red, Uint8 green, Uint8 blue) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->noteTexture(t, bench::Call::ColorMod)) k->c[0] = red, k->c[1] = green, k->c[2] = blue;
    }
    return BENCH_REAL.colorMod(t, red, green, blue);
}
int SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 alpha) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->noteTexture(t, bench::Call::AlphaMod)) k->c[0] = alpha;
    }
    return BENCH_REAL.alphaMod(t, alpha);
}
int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::Copy)) {
                k->texture = t;
                bench::detail::keepRect(k, src);
                bench::detail::keepIRect(k, dst);
            }
    }
    return BENCH_REAL.copy(r, t, src, dst);
}
int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::CopyF)) {
                k->texture = t;
                bench::detail::keepRect(k, src);
                bench::detail::keepFRect(k, dst);
            }
    }
    return BENCH_REAL.copyF(r, t, src, dst);
}
int SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst, double angle,
                     const SDL_Point* centre, SDL_RendererFlip flip) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::CopyEx)) {
                k->texture = t;
                bench::detail::keepRect(k, src);
                bench::detail::keepIRect(k, dst);
                k->angle = angle;
                k->flip = flip;
                if (centre) k->hasCenter = true, k->center = {float(centre->x), float(centre->y)};
            }
    }
    return BENCH_REAL.copyEx(r, t, src, dst, angle, centre, flip);
}
int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* centre, SDL_RendererFlip flip) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::CopyExF)) {
                k->texture = t;
                bench::detail::keepRect(k, src);
                bench::detail::keepFRect(k, dst);
                k->angle = angle;
                k->flip = flip;
                if (centre) k->hasCenter = true, k->center = *centre;
            }
    }
    return BENCH_REAL.copyExF(r, t, src, dst, angle, centre, flip);
}
int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int n, const int* indices, int count) {
    {
        BENCH_WATCH;
        if (rec)
            if (auto* k = rec->note(r, bench::Call::Geometry)) {
                k->texture = t;
                k->vertices = rec->vertexArray(v, n);
                if (indices) k->indices.assign(indices, indices + count);
            }
    }
    return BENCH_REAL.geometry(r, t, v, n, indices, count);
}
void SDL_RenderPresent(SDL_Renderer* r) {
    {
        BENCH_WATCH;
        if (rec) rec->note(r, bench::Call::Present);
    }
    BENCH_REAL.present(r);
}
int SDL_RenderFlush(SDL_Renderer* r) {
    {
        BENCH_WATCH;
        if (rec) rec->note(r, bench::Call::Flush);
    }
    return BENCH_REAL.flush(r);
}
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = BENCH_REAL.fromSurface(r, s);
    if (auto* census = bench::TextureCensus::current()) census->made(t, s);
    BENCH_WATCH;
    if (rec) rec->madeTexture(r, t, s);
    return t;
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
    SDL_Texture* t = BENCH_REAL.create(r, format, access, w, h);
    BENCH_WATCH;
    if (rec) rec->madeTarget(r, t, format, access, w, h);
    return t;
}
int SDL_SetRenderTarget(SDL_Renderer* r, SDL_Texture* t) {
    {
        BENCH_WATCH;
        if (rec) {
            if (bench::RecordedCall* k = rec->note(r, bench::Call::Target)) k->texture = t;
        }
    }
    return BENCH_REAL.target(r, t);
}
void SDL_DestroyTexture(SDL_Texture* t) {
    if (auto* census = bench::TextureCensus::current()) census->destroyed(t);
    {
        BENCH_WATCH;
        if (rec) rec->destroyed(t);
    }
    BENCH_REAL.destroy(t);
}
int SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode mode) {
    {
        BENCH_WATCH;
        if (rec)
            if (SDL_Texture* twin = rec->twin(t)) BENCH_REAL.blendMode(twin, mode);
    }
    return BENCH_REAL.blendMode(t, mode);
}
int SDL_SetTextureScaleMode(SDL_Texture* t, SDL_ScaleMode mode) {
    {
        BENCH_WATCH;
        if (rec)
            if (SDL_Texture* twin = rec->twin(t)) BENCH_REAL.scaleMode(twin, mode);
    }
    return BENCH_REAL.scaleMode(t, mode);
}

}  // extern "C"

#undef BENCH_WATCH
#undef BENCH_REAL
