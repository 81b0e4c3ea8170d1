#include "backend/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "backend/sdl/SmallTriangles.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/resources/PngPixels.h"

namespace glamora {

namespace {

constexpr std::uint64_t kEvictEvery = 60;   // frames between sweeps of the text cache
constexpr std::uint64_t kKeepUnused = 120;  // frames a text may go undrawn before its texture may be dropped
constexpr std::size_t kKeepUnusedBytes = 4u << 20;  // texts' textures kept though undrawn, while they hold less

Uint8 toByte(float v) {
    return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
SDL_Color toSdl(const Color& c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}
std::uint32_t toRgba(const Color& c) {
    return std::uint32_t(toByte(c.r)) << 24 | std::uint32_t(toByte(c.g)) << 16 | std::uint32_t(toByte(c.b)) << 8 |
           toByte(c.a);
}
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Edges rounded on their own, so two clip rects that share an edge in canvas units share it in pixels too.
SDL_Rect toPixels(const RectF& r) {
    int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
    int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Gives fully transparent pixels the colour of their visible neighbours (alpha stays 0). Alpha is the top byte of
// each word in both orders we decode to (ARGB8888, and RGBA bytes on a little-endian machine); the colour
// channels are averaged each on its own, so the order of the others does not matter. Textures are straight
// alpha, so smooth sampling mixes an edge pixel with the black of the transparent pixel beside it and draws a dark
// fringe round every shape; with the neighbour's colour there, the edge only fades. Reads only visible pixels and
// writes only invisible ones, so one pass in place is enough. Most of a page is empty space far from any shape:
// a column mask of the three rows around each row skips it quickly.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the bleed reads alpha from the top byte of RGBA pixels");
void bleedIntoTransparent(SDL_Surface* s) {
    auto* px = static_cast<Uint32*>(s->pixels);
    const int stride = s->pitch / 4;
    std::vector<Uint8> seen(std::size_t(s->w) + 2);  // seen[x + 1]: column x has a visible pixel in rows y-1..y+1
    for (int y = 0; y < s->h; ++y) {
        const Uint32* above = px + std::ptrdiff_t(std::max(y - 1, 0)) * stride;
        const Uint32* row = px + std::ptrdiff_t(y) * stride;
        const Uint32* below = px + std::ptrdiff_t(std::min(y + 1, s->h - 1)) * stride;
        for (int x = 0; x < s->w; ++x) seen[std::size_t(x) + 1] = ((above[x] | row[x] | below[x]) >> 24) != 0;
        for (int x = 0; x < s->w; ++x) {
            Uint32& p = px[y * stride + x];
            if (p >> 24 || !(seen[std::size_t(x)] | seen[std::size_t(x) + 1] | seen[std::size_t(x) + 2])) continue;
            Uint32 r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                int ny = y + dy;
                if (ny < 0 || ny >= s->h) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx;
                    if (nx < 0 || nx >= s->w) continue;
                    Uint32 q = px[ny * stride + nx];
                    if (!(q >> 24)) continue;
                    r += q >> 16 & 0xff, g += q >> 8 & 0xff, b += q & 0xff, ++n;
                }
            }
            if (n) p = (r / n) << 16 | (g / n) << 8 | (b / n);
        }
    }
}

}  // namespace

namespace {
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::string fontDir)
    : m_renderer(renderer),
      m_surface(surface),
      m_software(isSoftware(renderer)),
      m_text(renderer, std::move(fontDir), !m_software) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::error(std::string("renderer: SDL_image has no PNG support: ") + IMG_GetError());
    updateFit();
}

SdlRenderer::~SdlRenderer() {
    forgetSideBlur();
    for (SDL_Texture* t : m_textures)
        if (t) SDL_DestroyTexture(t);
}

namespace {
// Decoded pixels in the order their renderer takes fastest: RGBA bytes for an accelerated one (its own texture
// format, uploaded without a conversion), ARGB8888 for the software renderer (its fastest blit).
class SdlPixels final : public PreparedTexture {
public:
    ~SdlPixels() override {
        if (surface) SDL_FreeSurface(surface);
        if (decoded) SDL_FreeSurface(decoded);
    }
    PngPixels fast;                  // what the page decoder made, when it took the PNG
    SDL_Surface* decoded = nullptr;  // else what SDL_image made
    SDL_Surface* surface = nullptr;  // the pixels to upload: a view of one of those, or a converted copy
};

// Any PNG: surface stays null (and the log says why) when it cannot be read.
void decodeWithSdlImage(const std::vector<std::uint8_t>& png, const std::string& name, Uint32 format,
                        SdlPixels& pixels) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    pixels.decoded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    SDL_Surface* d = pixels.decoded;
    if (!d) {
        Log::error("renderer: cannot decode PNG '" + name + "': " + IMG_GetError());
        return;
    }
    bool swapped = format == SDL_PIXELFORMAT_ARGB8888 && d->format->format == SDL_PIXELFORMAT_ABGR8888;
    if (swapped && SDL_LockSurface(d) == 0) {
        // The decoder's byte order: swap red and blue in place rather than keep a second copy of a large page.
        for (int y = 0; y < d->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + std::ptrdiff_t(y) * d->pitch);
            for (int x = 0; x < d->w; ++x) {
                Uint32 p = row[x];
                row[x] = (p & 0xff00ff00) | (p & 0xff) << 16 | (p >> 16 & 0xff);
            }
        }
        SDL_UnlockSurface(d);
    }
    if (swapped || d->format->format == format) {
        pixels.surface = SDL_CreateRGBSurfaceWithFormatFrom(d->pixels, d->w, d->h, 32, d->pitch, format);
    } else {
        pixels.surface = SDL_ConvertSurfaceFormat(d, format, 0);
        SDL_FreeSurface(pixels.decoded);
        pixels.decoded = nullptr;
    }
    if (!pixels.surface) Log::error("renderer: cannot convert PNG '" + name + "': " + SDL_GetError());
}
}  // namespace

std::unique_ptr<PreparedTexture> SdlRenderer::prepareTexture(std::vector<std::uint8_t> png,
                                                             std::string_view debugName) {
    return decodePng(std::move(png), debugName, !m_software);
}

void SdlRenderer::startDecoding() {
    IMG_Init(IMG_INIT_PNG);
}

std::unique_ptr<PreparedTexture> SdlRenderer::decodePng(std::vector<std::uint8_t> png, std::string_view debugName,
                                                        bool smooth) {
    std::string name(debugName);
    if (png.empty()) {
        Log::error("renderer: texture '" + name + "' has no bytes");
        return nullptr;
    }
    auto pixels = std::make_unique<SdlPixels>();
    const auto order = smooth ? PngPixels::Order::Rgba : PngPixels::Order::Argb;
    const Uint32 format = smooth ? Uint32(SDL_PIXELFORMAT_RGBA32) : Uint32(SDL_PIXELFORMAT_ARGB8888);
    // Our own pages take the fast way; any other PNG (and a broken one, which SDL_image then names) the general one.
    if (auto fast = PngPixels::decodeRgba(png, order)) {
        pixels->fast = std::move(*fast);
        pixels->surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels->fast.pixels.get(), pixels->fast.width,
                                                             pixels->fast.height, 32, pixels->fast.width * 4, format);
        if (!pixels->surface) Log::error("renderer: cannot convert PNG '" + name + "': " + SDL_GetError());
    } else {
        decodeWithSdlImage(png, name, format, *pixels);
    }
    if (!pixels->surface) return nullptr;  // said where it failed
    // Nearest sampling (the software renderer) never mixes neighbours; smooth sampling needs the bleed.
    if (smooth && SDL_LockSurface(pixels->surface) == 0) {
        bleedIntoTransparent(pixels->surface);
        SDL_UnlockSurface(pixels->surface);
    }
    return pixels;
}

std::unique_ptr<PreparedTexture> SdlRenderer::prepareScaledTexture(std::vector<std::uint8_t> png, Vec2 size,
                                                                   std::string_view debugName) {
    const int width = int(std::lround(size.x)), height = int(std::lround(size.y));
    auto prepared = decodePng(std::move(png), debugName, !m_software);
    auto* pixels = dynamic_cast<SdlPixels*>(prepared.get());
    if (!pixels || width <= 0 || height <= 0 || (pixels->surface->w == width && pixels->surface->h == height))
        return prepared;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, pixels->surface->format->format);
    if (!scaled || SDL_SoftStretchLinear(pixels->surface, nullptr, scaled, nullptr) != 0) {
        Log::error("renderer: cannot scale '" + std::string(debugName) + "': " + SDL_GetError());
        if (scaled) SDL_FreeSurface(scaled);
        return nullptr;
    }
    // The full-size pixels go at once: only the small copy is kept until the upload.
    SDL_FreeSurface(pixels->surface);
    if (pixels->decoded) SDL_FreeSurface(pixels->decoded);
    pixels->decoded = nullptr;
    pixels->fast = PngPixels{};
    pixels->surface = scaled;
    return prepared;
}

TextureId SdlRenderer::uploadTexture(PreparedTexture& prepared, std::string_view debugName) {
    auto* pixels = dynamic_cast<SdlPixels*>(&prepared);
    if (!pixels) return loadTexture(prepared.png, debugName);
    if (m_software && pixels->surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // Decoded for a GPU before the renderer was known (a launch page): the software renderer blits ARGB.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(pixels->surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) {
            Log::error("renderer: cannot convert '" + std::string(debugName) + "': " + SDL_GetError());
            return 0;
        }
        SDL_FreeSurface(pixels->surface);
        pixels->surface = argb;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, pixels->surface);
    if (!texture) {
        Log::error("renderer: cannot make a texture of '" + std::string(debugName) + "': " + SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Smooth scaling where it is cheap; the software renderer keeps nearest sampling, its fast path.
    SDL_SetTextureScaleMode(texture, m_software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

    return addTexture(texture);
}

TextureId SdlRenderer::addTexture(SDL_Texture* texture) {
    if (!m_freeIds.empty()) {
        const TextureId id = m_freeIds.back();
        m_freeIds.pop_back();
        m_textures[id - 1] = texture;
        return id;
    }
    m_textures.push_back(texture);
    return TextureId(m_textures.size());
}

TextureId SdlRenderer::loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) {
    auto prepared = prepareTexture({png.begin(), png.end()}, debugName);
    return prepared ? uploadTexture(*prepared, debugName) : 0;
}

void SdlRenderer::unloadTexture(TextureId id) {
    if (id == 0 || id > m_textures.size() || !m_textures[id - 1]) return;
    if (id == m_sideBlur.source) forgetSideBlur();
    // A picture drawn from it is drawn again (its id may come back with other pixels).
    forgetPictures();
    destroyTexture(id);
}

void SdlRenderer::destroyTexture(TextureId id) {
    SDL_DestroyTexture(m_textures[id - 1]);
    m_textures[id - 1] = nullptr;
    m_freeIds.push_back(id);
}

Vec2 SdlRenderer::textureSize(TextureId id) const {
    if (id == 0 || id > m_textures.size() || !m_textures[id - 1]) return {};
    int w = 0, h = 0;
    SDL_QueryTexture(m_textures[id - 1], nullptr, nullptr, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::updateFit() {
    if (m_surface) {
        m_outputWidth = m_surface->w;
        m_outputHeight = m_surface->h;
    } else if (SDL_GetRendererOutputSize(m_renderer, &m_outputWidth, &m_outputHeight) != 0) {
        m_outputWidth = m_outputHeight = 0;
    }
    m_fit = CanvasFit::of(float(m_outputWidth), float(m_outputHeight));
}

SDL_Rect SdlRenderer::clipFor(const DrawCommand& cmd) const {
    SDL_Rect canvas = m_intoPicture ? m_pictureClip : toPixels(m_fit.canvasRect());
    if (!cmd.clipped) return canvas;
    SDL_Rect clip = toPixels(m_fit.toOutputRect(cmd.clip)), out{};
    clip.x -= int(m_shift.x), clip.y -= int(m_shift.y);
    if (!SDL_IntersectRect(&canvas, &clip, &out)) return {0, 0, 0, 0};
    return out;
}

void SdlRenderer::render(const DrawList& list) {
    updateFit();
    ++m_frame;
    if (m_frame % kEvictEvery == 0) {
        m_text.evict(m_frame, kKeepUnused, kKeepUnusedBytes);
        evictPictures();
    }
    m_clearColor = toSdl(list.clearColor);
    m_clearColor.a = 255;
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if (list.commands[i].kind == DrawCommand::Kind::Picture) updatePicture(list, i);
    resolve(list);
    drawOps();
    if (m_surface)
        SDL_RenderFlush(m_renderer);
    else
        SDL_RenderPresent(m_renderer);
}

void SdlRenderer::resolve(const DrawList& list) {
    m_vertices.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const Vertex& v = list.vertices[i];
        const Vec2 p = m_fit.toOutput(v.position);
        // SDL refuses a whole batch if one coordinate leaves 0..1 by a rounding error (an Arm CPU's fused
        // multiply-adds make 1.0000001 out of a slice's edge).
        m_vertices[i] = {{p.x - m_shift.x, p.y - m_shift.y},
                         toSdl(v.color),
                         {std::clamp(v.uv.x, 0.f, 1.f), std::clamp(v.uv.y, 0.f, 1.f)}};
    }
    m_indices.clear();
    m_ops.clear();

    const auto vertexCount = std::uint32_t(list.vertices.size());
    for (std::size_t c = 0; c < list.commands.size(); ++c) {
        const DrawCommand& cmd = list.commands[c];
        SDL_Rect clip = clipFor(cmd);
        if (cmd.kind == DrawCommand::Kind::Picture) {
            if (clip.w > 0 && clip.h > 0) addPicture(cmd, clip);
            c += cmd.contentCount;  // drawn into the picture already
            continue;
        }
        if (clip.w <= 0 || clip.h <= 0) continue;
        if (cmd.kind == DrawCommand::Kind::Text) {
            addText(cmd, clip);
            continue;
        }
        if (cmd.indexCount == 0) continue;
        if (std::size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            Log::error("renderer: a draw command reaches past the index list; skipped");
            continue;
        }
        auto first = list.indices.begin() + cmd.firstIndex, last = first + cmd.indexCount;
        if (std::any_of(first, last, [vertexCount](std::uint32_t i) { return i >= vertexCount; })) {
            Log::error("renderer: a draw command names a vertex past the vertex list; skipped");
            continue;
        }
        for (auto i = first; i + 2 < last; i += 3) {
            if (last - i >= 6 && addCopy(&*i, cmd.texture, clip)) {
                i += 3;  // both triangles of the quad
                continue;
            }
            bool extend = !m_ops.empty() && m_ops.back().kind == Op::Kind::Geometry &&
                          m_ops.back().texture == cmd.texture && sameRect(m_ops.back().clip, clip);
            if (!extend) {
                Op op;
                op.clip = clip;
                op.texture = cmd.texture;
                op.firstIndex = int(m_indices.size());
                m_ops.push_back(op);
            }
            auto before = m_indices.size();
            if (m_software && cmd.texture) {
                // Copies: appending may move the vertices the references would point at.
                SDL_Vertex a = m_vertices[i[0]], b = m_vertices[i[1]], c = m_vertices[i[2]];
                appendSmallTriangles(a, b, c, m_vertices, m_indices);
            } else {
                m_indices.insert(m_indices.end(), {int(i[0]), int(i[1]), int(i[2])});
            }
            m_ops.back().indexCount += int(m_indices.size() - before);
        }
    }
}

// ---- pictures of a part of the tree ----

void SdlRenderer::updatePicture(const DrawList& list, std::size_t index) {
    const DrawCommand& cmd = list.commands[index];
    Picture& picture = m_pictures[cmd.picture];
    picture.shownFrame = m_frame;
    // Whole pixels round the area, with a transparent pixel's margin for smooth sampling at the edges when it turns.
    const Vec2 lo = m_fit.toOutput({cmd.area.x, cmd.area.y});
    const Vec2 hi = m_fit.toOutput({cmd.area.x + cmd.area.w, cmd.area.y + cmd.area.h});
    const SDL_Rect at{int(std::floor(lo.x)) - 1, int(std::floor(lo.y)) - 1, 0, 0};
    const SDL_Rect area{at.x, at.y, int(std::ceil(hi.x)) + 1 - at.x, int(std::ceil(hi.y)) + 1 - at.y};
    pictureContent(list, index, m_content);
    if (area.w <= 0 || area.h <= 0 || area.w > kLargestPicture || area.h > kLargestPicture) {
        picture.area = {};  // nothing to show, or more than a texture may hold: shown as nothing
        return;
    }
    if (picture.texture && sameRect(picture.area, area) && picture.scale == m_fit.scale &&
        picture.content.same(m_content))
        return;
    int w = 0, h = 0;
    if (picture.texture) SDL_QueryTexture(picture.texture, nullptr, nullptr, &w, &h);
    if (!picture.texture || w < area.w || h < area.h) {
        if (picture.texture) destroyTexture(picture.slot);
        picture = Picture{};
        picture.shownFrame = m_frame;
        // Room to grow by an eighth (a swell), so a picture that grows frame by frame is not made anew each time.
        picture.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            std::min(kLargestPicture, area.w + area.w / 8),
                                            std::min(kLargestPicture, area.h + area.h / 8));
        if (!picture.texture) {
            Log::error(std::string("renderer: cannot make a picture's texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture.texture, m_software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        picture.slot = addTexture(picture.texture);
    }
    picture.area = area;
    picture.scale = m_fit.scale;
    picture.content.keep(m_content);
    ++m_pictureDraws;

    // The content drawn as a frame of its own, moved by whole pixels so that its pixels are the very ones it would
    // cover in the output.
    m_shift = {float(area.x), float(area.y)};
    m_pictureClip = {0, 0, area.w, area.h};
    m_intoPicture = true;
    resolve(m_content);
    if (SDL_SetRenderTarget(m_renderer, picture.texture) == 0) {
        drawOps();
    } else {
        Log::error(std::string("renderer: cannot draw into a picture: ") + SDL_GetError());
        picture.content.forget();
    }
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_intoPicture = false;
    m_shift = {};
}

void SdlRenderer::addPicture(const DrawCommand& cmd, SDL_Rect clip) {
    auto it = m_pictures.find(cmd.picture);
    if (it == m_pictures.end() || !it->second.texture || it->second.area.w <= 0) return;
    const Picture& picture = it->second;
    Op op;
    op.kind = Op::Kind::Copy;
    op.clip = clip;
    op.texture = picture.slot;
    op.color = {255, 255, 255, 255};
    op.src = {0, 0, picture.area.w, picture.area.h};
    op.dst = {float(picture.area.x), float(picture.area.y), float(picture.area.w), float(picture.area.h)};
    const Vec2 c = m_fit.toOutput(cmd.center);
    op.center = {c.x - op.dst.x, c.y - op.dst.y};
    op.angle = std::fmod(double(cmd.rotation), 360.0);
    m_ops.push_back(op);
}

void SdlRenderer::evictPictures() {
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (m_frame - it->second.shownFrame <= kKeepUnused) {
            ++it;
            continue;
        }
        if (it->second.texture) destroyTexture(it->second.slot);
        it = m_pictures.erase(it);
    }
}

void SdlRenderer::forgetPictures() {
    for (auto& [id, picture] : m_pictures) picture.content.forget();
}


bool SdlRenderer::addCopy(const std::uint32_t* i, TextureId texture, SDL_Rect clip) {
    // The engine draws a quad as the fan (a b c) (a c d), a and c at opposite corners.
    if (i[3] != i[0] || i[4] != i[2]) return false;
    const SDL_Vertex* v[4] = {&m_vertices[i[0]], &m_vertices[i[1]], &m_vertices[i[2]], &m_vertices[i[5]]};
    const SDL_Color color = v[0]->color;
    for (const SDL_Vertex* p : v)
        if (p->color.r != color.r || p->color.g != color.g || p->color.b != color.b || p->color.a != color.a)
            return false;

    // Its corners by texture coordinate, alike within a hundredth of a texel (a turned picture's corners come a
    // rounding error apart); a plain colour has no texels to tell apart.
    const Vec2 size = texture ? textureSize(texture) : Vec2{1, 1};
    float u0 = v[0]->tex_coord.x, u1 = u0, t0 = v[0]->tex_coord.y, t1 = t0;
    for (const SDL_Vertex* p : v) {
        u0 = std::min(u0, p->tex_coord.x), u1 = std::max(u1, p->tex_coord.x);
        t0 = std::min(t0, p->tex_coord.y), t1 = std::max(t1, p->tex_coord.y);
    }
    auto near = [](float a, float b, float texels) { return std::abs(a - b) * texels < 1e-2f; };
    const SDL_Vertex* corner[4] = {};  // top-left, top-right, bottom-left, bottom-right of the picture
    for (const SDL_Vertex* p : v) {
        const float u = p->tex_coord.x, t = p->tex_coord.y;
        const int col = near(u, u0, size.x) ? 0 : near(u, u1, size.x) ? 1 : -1;
        const int row = near(t, t0, size.y) ? 0 : near(t, t1, size.y) ? 1 : -1;
        if (col < 0 || row < 0 || corner[row * 2 + col]) return false;
        corner[row * 2 + col] = p;
    }
    // A rectangle, upright or turned, not sheared or mirrored: square corners, the fourth where the others put it.
    const SDL_FPoint o = corner[0]->position, far = corner[3]->position;
    const float wx = corner[1]->position.x - o.x, wy = corner[1]->position.y - o.y;
    const float hx = corner[2]->position.x - o.x, hy = corner[2]->position.y - o.y;
    const float w = std::hypot(wx, wy), h = std::hypot(hx, hy);
    if (!(w > 0 && h > 0)) return false;
    if (std::abs(wx * hx + wy * hy) > 1e-3f * w * h || wx * hy - wy * hx <= 0) return false;
    if (std::abs(o.x + wx + hx - far.x) > 1e-2f || std::abs(o.y + wy + hy - far.y) > 1e-2f) return false;
    const bool upright = wx > 0 && std::abs(wy) < 1e-3f && std::abs(hx) < 1e-3f;
    // Turned, only the software renderer gains by a copy: it turns a whole texture far faster than it fills
    // triangles (a spinning burst, a tilted sticker).
    if (!upright && !(m_software && texture)) return false;

    Op op;
    op.kind = Op::Kind::Copy;
    op.clip = clip;
    op.texture = texture;
    op.color = color;
    if (texture) {
        // Over whole texels: SDL's copy takes its source in whole texels.
        const float sx0 = u0 * size.x, sx1 = u1 * size.x, sy0 = t0 * size.y, sy1 = t1 * size.y;
        auto whole = [](float t) { return std::abs(t - std::round(t)) < 1e-2f; };
        if (!whole(sx0) || !whole(sx1) || !whole(sy0) || !whole(sy1)) return false;
        op.src = {int(std::lround(sx0)), int(std::lround(sy0)), int(std::lround(sx1 - sx0)),
                  int(std::lround(sy1 - sy0))};
        if (op.src.w <= 0 || op.src.h <= 0) return false;
    }
    if (color.a == 0) return true;  // nothing to see
    if (!upright) {
        op.dst = {(o.x + far.x - w) / 2, (o.y + far.y - h) / 2, w, h};
        op.center = {w / 2, h / 2};
        op.angle = std::atan2(wy, wx) * 180 / 3.14159265358979;
    } else if (m_software) {
        // The software renderer draws to whole pixels, cutting the fraction off each corner, triangles and
        // copies alike: cut it here, so a copy covers the very pixels the picture's triangles would.
        float px0 = std::trunc(o.x), px1 = std::trunc(far.x), py0 = std::trunc(o.y), py1 = std::trunc(far.y);
        if (px1 <= px0 || py1 <= py0) return true;
        op.dst = {px0, py0, px1 - px0, py1 - py0};
    } else {
        op.dst = {o.x, o.y, far.x - o.x, far.y - o.y};
    }
    m_ops.push_back(op);
    return true;
}

SdlText::Style SdlRenderer::textStyleOf(const DrawCommand& cmd) const {
    const TextStyle& s = cmd.style;
    float scale = m_fit.scale;
    SdlText::Style style;
    style.font = s.font;
    style.sizePx = int(std::lround(s.size * scale));
    style.wrapPx = s.wrap ? std::max(1, int(std::lround(cmd.boxSize.x * scale))) : 0;
    if (s.minSize > 0) {
        style.fitPx = std::max(1, int(std::lround(cmd.boxSize.x * scale)));
        style.fitHeightPx = std::max(1, int(std::lround(cmd.boxSize.y * scale)));
        style.minSizePx = std::max(1, int(std::lround(s.minSize * scale)));
    }
    style.outlinePx = s.outline > 0 ? std::max(1, int(std::lround(s.outline * scale))) : 0;
    style.align = s.hAlign;
    style.shadow = (s.shadowOffset.x != 0 || s.shadowOffset.y != 0) && s.shadowColor.a > 0;
    if (style.outlinePx > 0) {
        style.fill = toRgba(s.color) | 0xff;
        style.outline = toRgba(s.outlineColor);
    }
    return style;
}

bool SdlRenderer::textMayShow(const DrawCommand& cmd, const SdlText::Style& style, SDL_Rect clip) const {
    // A one-line text wholly above or below its clip (the labels of list items scrolled out of view) is not
    // rasterised at all: whatever its words, its picture is at most about twice its font size tall (outline and
    // padding included), placed in its box by the alignment.
    if (cmd.rotation != 0 || style.wrapPx != 0 || cmd.text.find('\n') != std::string_view::npos) return true;
    const float scale = m_fit.scale, k = cmd.scale;
    const Vec2 c = m_fit.toOutput(cmd.center) - m_shift;
    float half = cmd.boxSize.y * scale * k / 2 + std::abs(cmd.style.shadowOffset.y * scale * k) +
                 float(2 * style.sizePx + 4 * style.outlinePx + 4) * k;
    return c.y + half > float(clip.y) && c.y - half < float(clip.y + clip.h);
}

bool SdlRenderer::prepareTexts(const DrawList& list, double budgetMs) {
    updateFit();
    const auto start = std::chrono::steady_clock::now();
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind != DrawCommand::Kind::Text) continue;
        SDL_Rect clip = clipFor(cmd);
        if (clip.w <= 0 || clip.h <= 0) continue;
        SdlText::Style style = textStyleOf(cmd);
        if (!textMayShow(cmd, style, clip)) continue;
        if (!m_text.has(cmd.text, style) &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs)
            return false;
        m_text.find(cmd.text, style, m_frame);  // made now, or marked as in use
    }
    return true;
}

void SdlRenderer::addText(const DrawCommand& cmd, SDL_Rect clip) {
    const TextStyle& s = cmd.style;
    const float scale = m_fit.scale, k = cmd.scale;
    const SdlText::Style style = textStyleOf(cmd);
    if (!textMayShow(cmd, style, clip)) return;
    const Vec2 c = m_fit.toOutput(cmd.center) - m_shift;
    const SdlText::Texture* texture = m_text.find(cmd.text, style, m_frame);
    if (!texture) return;

    // The texture sits in the box by the alignment; the box's own scale and rotation apply about its centre.
    float w = float(texture->width) * k, h = float(texture->height) * k;
    float bw = cmd.boxSize.x * scale * k, bh = cmd.boxSize.y * scale * k;
    float ox = s.hAlign == HAlign::Left ? -bw / 2 : s.hAlign == HAlign::Right ? bw / 2 - w : -w / 2;
    float oy = s.vAlign == VAlign::Top ? -bh / 2 : s.vAlign == VAlign::Bottom ? bh / 2 - h : -h / 2;

    Op op;
    op.kind = Op::Kind::Text;
    op.clip = clip;
    op.text = texture;
    op.dst = {c.x + ox, c.y + oy, w, h};
    op.center = {-ox, -oy};
    op.angle = cmd.rotation;
    op.color = toSdl(s.color);
    if (texture->shadow) {
        op.shadowOffset = {s.shadowOffset.x * scale * k, s.shadowOffset.y * scale * k};
        op.shadowColor = toSdl(s.shadowColor);
        op.shadowColor.a = Uint8(op.shadowColor.a * op.color.a / 255);
    }
    m_ops.push_back(op);
}

void SdlRenderer::forgetSideBlur() {
    if (m_sideBlur.leftTexture) SDL_DestroyTexture(m_sideBlur.leftTexture);
    if (m_sideBlur.rightTexture) SDL_DestroyTexture(m_sideBlur.rightTexture);
    m_sideBlur = {};
}

SDL_Texture* SdlRenderer::shrunkStrip(SDL_Texture* t, SDL_Rect src) {
    const int w = std::max(1, src.w / kSideBarShrink), h = std::max(1, src.h / kSideBarShrink);
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureScaleMode(t, &scaleMode);
    SDL_GetTextureBlendMode(t, &blendMode);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    // Halved step by step: a smooth copy to half the size averages every texel, one straight to an eighth would
    // skip most of them.
    SDL_Texture* current = t;
    SDL_Rect from = src;
    while (current) {
        const int nw = std::max(w, from.w / 2), nh = std::max(h, from.h / 2);
        SDL_Texture* next = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, nw, nh);
        if (next && SDL_SetRenderTarget(m_renderer, next) == 0) {
            SDL_SetTextureScaleMode(current, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(current, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(m_renderer, current, &from, nullptr);
        } else if (next) {
            SDL_DestroyTexture(next);
            next = nullptr;
        }
        if (current != t) SDL_DestroyTexture(current);
        current = next;
        from = {0, 0, nw, nh};
        if (nw == w && nh == h) break;
    }
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetTextureScaleMode(t, scaleMode);
    SDL_SetTextureBlendMode(t, blendMode);
    if (current) {
        SDL_SetTextureScaleMode(current, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(current, SDL_BLENDMODE_BLEND);
    }
    return current;
}

void SdlRenderer::drawSideBars(SDL_Rect canvas) {
    // A window wider than the canvas shows the screen's background carried on at both sides: the first picture
    // drawn that covers the whole canvas has its outer strips stretched over the bars, blurred and dimmed so the
    // canvas stands out. A screen with no such picture keeps black bars.
    if (canvas.x <= 0) return;
    const Op* background = nullptr;
    for (const Op& op : m_ops) {
        if (op.kind != Op::Kind::Copy || op.texture == 0 || op.angle != 0) continue;
        if (op.dst.x <= float(canvas.x) + 1 && op.dst.y <= float(canvas.y) + 1 &&
            op.dst.x + op.dst.w >= float(canvas.x + canvas.w) - 1 &&
            op.dst.y + op.dst.h >= float(canvas.y + canvas.h) - 1) {
            background = &op;
            break;
        }
    }
    SDL_Texture* t = background && background->texture <= m_textures.size() ? m_textures[background->texture - 1]
                                                                              : nullptr;
    if (!t) return;
    // The texels of the canvas's edges: the picture may reach past the canvas.
    const SDL_Rect& src = background->src;
    const float texelsPerPixel = float(src.w) / background->dst.w;
    const int left = src.x + int((float(canvas.x) - background->dst.x) * texelsPerPixel);
    const int right = src.x + int((float(canvas.x + canvas.w) - background->dst.x) * texelsPerPixel);
    const int strip = std::max(1, src.w / kSideBarStripParts);
    const SDL_Rect leftSrc{std::max(src.x, left), src.y, strip, src.h};
    const SDL_Rect rightSrc{std::min(src.x + src.w, right) - strip, src.y, strip, src.h};
    const SDL_FRect leftDst{0, background->dst.y, float(canvas.x), background->dst.h};
    const SDL_FRect rightDst{float(canvas.x + canvas.w), background->dst.y, float(m_outputWidth - canvas.x - canvas.w),
                             background->dst.h};
    auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    if (m_sideBlur.source != background->texture || !same(m_sideBlur.left, leftSrc) ||
        !same(m_sideBlur.right, rightSrc)) {
        // Made as the frame begins, when only the clear is drawn (cleared again after drawing into the textures).
        forgetSideBlur();
        m_sideBlur = {background->texture, leftSrc, rightSrc, shrunkStrip(t, leftSrc), shrunkStrip(t, rightSrc)};
        ++m_sideBlursMade;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    auto bar = [&](SDL_Texture* blurred, const SDL_Rect& strip, const SDL_FRect& dst) {
        // Where the renderer cannot draw into a texture, the strip is stretched sharp.
        SDL_Texture* from = blurred ? blurred : t;
        SDL_SetTextureColorMod(from, kSideBarShade, kSideBarShade, kSideBarShade);
        SDL_SetTextureAlphaMod(from, 255);
        SDL_RenderCopyF(m_renderer, from, blurred ? nullptr : &strip, &dst);
    };
    bar(m_sideBlur.leftTexture, leftSrc, leftDst);
    bar(m_sideBlur.rightTexture, rightSrc, rightDst);
}

void SdlRenderer::drawOps() {
    // Black bars round the canvas where the output is not portrait-shaped; one clear when the canvas fills it.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_Rect canvas = toPixels(m_fit.canvasRect());
    bool bars = canvas.x > 0 || canvas.y > 0 || canvas.w < m_outputWidth || canvas.h < m_outputHeight;
    if (m_intoPicture) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
    } else if (bars) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        drawSideBars(canvas);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
        SDL_RenderFillRect(m_renderer, &canvas);
    } else {
        SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
        SDL_RenderClear(m_renderer);
    }

    SDL_Rect current{-1, -1, -1, -1};
    auto copy = [this](SDL_Texture* t, const SDL_FRect& dst, const Op& op) {
        if (op.angle == 0)
            SDL_RenderCopyF(m_renderer, t, nullptr, &dst);
        else
            SDL_RenderCopyExF(m_renderer, t, nullptr, &dst, op.angle, &op.center, SDL_FLIP_NONE);
    };
    // Into a picture, the first piece replaces the transparent pixels it lands on, colour and alpha both, as it
    // would show over the output; blending it would darken its soft edges (the target keeps plain, unmultiplied
    // colours). The pieces after it blend over it as they would over the output.
    const auto blendOf = [this](const Op& op) {
        return m_intoPicture && &op == &m_ops.front() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    };
    for (const Op& op : m_ops) {
        if (!sameRect(op.clip, current)) {
            SDL_RenderSetClipRect(m_renderer, &op.clip);
            current = op.clip;
        }
        if (op.kind == Op::Kind::Copy) {
            if (op.texture == 0) {
                SDL_SetRenderDrawBlendMode(m_renderer, blendOf(op));
                SDL_SetRenderDrawColor(m_renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRectF(m_renderer, &op.dst);
                continue;
            }
            SDL_Texture* t = op.texture <= m_textures.size() ? m_textures[op.texture - 1] : nullptr;
            if (!t) continue;
            // Geometry ignores the texture's modulation; copies set theirs every time.
            SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(t, op.color.a);
            SDL_SetTextureBlendMode(t, blendOf(op));
            if (op.angle == 0)
                SDL_RenderCopyF(m_renderer, t, &op.src, &op.dst);
            else
                SDL_RenderCopyExF(m_renderer, t, &op.src, &op.dst, op.angle, &op.center, SDL_FLIP_NONE);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            continue;
        }
        if (op.kind == Op::Kind::Geometry) {
            SDL_Texture* t = nullptr;
            if (op.texture != 0) {
                if (op.texture > m_textures.size() || !(t = m_textures[op.texture - 1])) continue;
                SDL_SetTextureBlendMode(t, blendOf(op));
            } else {
                SDL_SetRenderDrawBlendMode(m_renderer, blendOf(op));
            }
            if (SDL_RenderGeometry(m_renderer, t, m_vertices.data(), int(m_vertices.size()),
                                   m_indices.data() + op.firstIndex, op.indexCount) != 0 &&
                !m_geometryFailed) {
                m_geometryFailed = true;  // said once: the same fault would fill the log every frame
                Log::error(std::string("renderer: SDL refused a batch of pictures: ") + SDL_GetError());
            }
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            continue;
        }
        const SdlText::Texture& text = *op.text;
        if (text.shadow) {
            SDL_SetTextureColorMod(text.shadow, op.shadowColor.r, op.shadowColor.g, op.shadowColor.b);
            SDL_SetTextureAlphaMod(text.shadow, op.shadowColor.a);
            SDL_FRect dst = op.dst;
            dst.x += op.shadowOffset.x;
            dst.y += op.shadowOffset.y;
            copy(text.shadow, dst, op);
        }
        if (text.tinted)
            SDL_SetTextureColorMod(text.texture, op.color.r, op.color.g, op.color.b);
        else
            SDL_SetTextureColorMod(text.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(text.texture, op.color.a);
        copy(text.texture, op.dst, op);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

bool SdlRenderer::capture(const std::string& path) {
    if (m_frame == 0) {
        Log::error("renderer: nothing drawn yet to capture into " + path);
        return false;
    }
    // Draw the last frame again: a window's buffer after present is not ours to read.
    drawOps();
    SDL_Rect area{0, 0, m_outputWidth, m_outputHeight};  // bars included: what the player sees
    if (area.w <= 0 || area.h <= 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::error("renderer: cannot capture the frame into " + path + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

SdlText::Extent SdlRenderer::drawnText(const DrawCommand& cmd) {
    if (m_frame == 0) updateFit();
    SdlText::Extent e = m_text.extent(cmd.text, textStyleOf(cmd));
    e.size = {e.size.x / m_fit.scale, e.size.y / m_fit.scale};
    return e;
}

Vec2 SdlRenderer::measureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    if (m_frame == 0) updateFit();
    float scale = m_fit.scale;
    SdlText::Style s;
    s.font = style.font;
    s.sizePx = int(std::lround(style.size * scale));
    s.wrapPx = wrapWidth > 0 ? std::max(1, int(std::lround(wrapWidth * scale))) : 0;
    s.outlinePx = style.outline > 0 ? std::max(1, int(std::lround(style.outline * scale))) : 0;
    Vec2 px = m_text.measure(text, s);
    return {px.x / scale, px.y / scale};
}

}  // namespace glamora
