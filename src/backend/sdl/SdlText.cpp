#include "backend/sdl/SdlText.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "backend/sdl/TextLines.h"
#include "engine/core/Log.h"

namespace glamora {

namespace {

// The fonts for the characters the game's own fonts lack, tried in this order, each shaped with its script (HarfBuzz
// underneath SDL_ttf; the direction is each run's): the droid fallback for Chinese, Japanese and Korean first, as
// the game always had, then a face per script, then symbols and emoji.
struct Fallback {
    const char* name;
    const char* script;  // ISO 15924, empty: left as SDL_ttf guesses
};
constexpr Fallback kFallbacks[] = {
    {"fallback", ""},         {"fallback-latin", ""},  {"fallback-devanagari", "Deva"}, {"fallback-bengali", "Beng"},
    {"fallback-tamil", "Taml"}, {"fallback-arabic", "Arab"}, {"fallback-hebrew", "Hebr"}, {"fallback-thai", "Thai"},
    {"fallback-symbols", ""}, {"fallback-emoji", ""},
};
bool isFallbackName(std::string_view name) {
    return std::any_of(std::begin(kFallbacks), std::end(kFallbacks), [&](const Fallback& f) { return name == f.name; });
}
constexpr const char* kEllipsis = "\u2026";
using textlines::nextCodePoint;

// Characters that change the one before them and are drawn with it: joiners, variation selectors (an emoji's text
// or picture form), skin tones, the keycap frame.
bool joinsThePreviousCharacter(char32_t cp) {
    return cp == 0x200c || cp == 0x200d || (cp >= 0xfe00 && cp <= 0xfe0f) || (cp >= 0xe0100 && cp <= 0xe01ef) ||
           (cp >= 0x1f3fb && cp <= 0x1f3ff) || cp == 0x20e3;
}

// Red sits in the top byte and alpha in the lowest: 0x11223344 becomes r 0x11, g 0x22, b 0x33, a
// 0x44.
SDL_Color toSdl(std::uint32_t rgba) {
    return {Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)};
}

// Straight-alpha "over" of src onto dst at (x, y); both ARGB8888. SDL's own blit darkens semi-transparent edges
// drawn onto a transparent surface, which shows as a grey fringe around outlined text.
void compositeOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 sp = s[sx], dp = d[dx];
            float sa = float(sp >> 24) / 255.f, da = float(dp >> 24) / 255.f;
            // Besides saving work, this keeps oa above zero for the division in channel().
            if (sa <= 0) continue;
            float oa = sa + da * (1 - sa);
            auto channel = [&](int shift) {
                float sc = float((sp >> shift) & 0xff), dc = float((dp >> shift) & 0xff);
                // Each colour is weighted by its alpha and divided by the resulting alpha. On a
                // transparent pixel da is 0 and oa equals sa, so the source colour comes through
                // undarkened. White at half alpha over black at half alpha gives oa 0.75 and a
                // channel of 255 * 0.5 / 0.75 = 170.
                return Uint32((sc * sa + dc * da * (1 - sa)) / oa + 0.5f) << shift;
            };
            d[dx] = (Uint32(oa * 255.f + 0.5f) << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// Same alpha, white colour: the shape of the text for its shadow.
SDL_Surface* silhouette(SDL_Surface* src) {
    SDL_Surface* out = SDL_DuplicateSurface(src);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x) p[x] |= 0x00ffffff;
    }
    return out;
}

// Takes ownership of s: the caller gets back either s itself or a converted copy, with s freed.
// Null passes through, so a failed TTF_Render call can be handed in directly. compositeOver() and
// silhouette() read pixels as 32-bit ARGB and depend on this format.
SDL_Surface* toArgb(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

}  // namespace

std::size_t SdlText::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(k.font));
    const Style& s = k.style;
    mix(std::size_t(s.sizePx) | std::size_t(s.wrapPx) << 16 | std::size_t(s.outlinePx) << 32 |
        std::size_t(s.align) << 40 | std::size_t(s.shadow) << 44);
    mix(std::size_t(s.fill) << 32 | s.outline);
    mix(std::size_t(s.fitPx) | std::size_t(s.minSizePx) << 32);
    mix(std::size_t(s.fitHeightPx));
    return h;
}

bool SdlText::KeyEqual::same(const KeyView& a, const KeyView& b) {
    const Style &x = a.style, &y = b.style;
    return a.text == b.text && a.font == b.font && x.sizePx == y.sizePx && x.wrapPx == y.wrapPx &&
           x.outlinePx == y.outlinePx && x.align == y.align && x.fill == y.fill && x.outline == y.outline &&
           x.shadow == y.shadow && x.fitPx == y.fitPx && x.minSizePx == y.minSizePx && x.fitHeightPx == y.fitHeightPx;
}

SdlText::SdlText(SDL_Renderer* renderer, std::string fontDir, bool smooth)
    : m_renderer(renderer), m_fontDir(std::move(fontDir)), m_smooth(smooth) {
    m_ttfReady = TTF_Init() == 0;
    if (!m_ttfReady) Log::error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    static_assert(std::size(kFallbacks) == kFallbackCount);
    for (std::size_t i = 0; i < kFallbackCount; ++i) {
        std::error_code ec;
        m_hasFallback[i] = std::filesystem::exists(m_fontDir + "/" + kFallbacks[i].name + ".ttf", ec);
    }
}

// The renderer must still exist here, since destroying an SDL renderer frees its textures too.
// Fonts have to be closed before TTF_Quit().
SdlText::~SdlText() {
    for (auto& [key, entry] : m_entries) {
        SDL_DestroyTexture(entry.texture.texture);
        if (entry.texture.shadow) SDL_DestroyTexture(entry.texture.shadow);
    }
    for (auto& [key, f] : m_fonts) TTF_CloseFont(f.font);
    if (m_ttfReady) TTF_Quit();
}

TTF_Font* SdlText::font(std::string_view name, int sizePx, int outlinePx) {
    if (!m_ttfReady || m_missingFonts.count(name)) return nullptr;
    std::string key = std::string(name) + "/" + std::to_string(sizePx) + "/" + std::to_string(outlinePx);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        it->second.lastUsed = m_frame;
        return it->second.font;
    }
    bool safeName = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
                    name != ".." && std::none_of(name.begin(), name.end(), [](char c) { return Uint8(c) < 0x20; });
    std::string path = m_fontDir + "/" + std::string(name) + ".ttf";
    TTF_Font* f = nullptr;
    if (!safeName) {
        Log::error("text: font name '" + std::string(name) + "' is not a plain file name");
    } else if ((f = TTF_OpenFont(path.c_str(), std::max(1, sizePx))) == nullptr) {
        Log::error("text: cannot open font '" + std::string(name) + "' at " + path + ": " + TTF_GetError());
    }
    if (!f) {
        // Said once per font, whatever sizes it is asked for later.
        m_missingFonts.emplace(name);
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    for (const Fallback& fallback : kFallbacks)
        if (name == fallback.name && *fallback.script) TTF_SetFontScriptName(f, fallback.script);
    m_fonts.emplace(std::move(key), LoadedFont{f, m_frame});
    return f;
}

SdlText::Faces SdlText::faces(std::string_view name, int sizePx, int outlinePx) {
    Faces f;
    f.main = font(name, sizePx, outlinePx);
    if (!isFallbackName(name)) f.owner = this;
    f.sizePx = sizePx;
    f.outlinePx = outlinePx;
    return f;
}

TTF_Font* SdlText::Faces::faceFor(char32_t cp) const {
    if (!owner || cp <= 0x7f || TTF_GlyphIsProvided32(main, cp)) return main;
    for (std::size_t i = 0; i < kFallbackCount; ++i) {
        if (!owner->m_hasFallback[i]) continue;
        if (!tried[i]) tried[i] = true, fallbacks[i] = owner->font(kFallbacks[i].name, sizePx, outlinePx);
        if (fallbacks[i] && TTF_GlyphIsProvided32(fallbacks[i], cp)) return fallbacks[i];
    }
    return main;
}

void SdlText::runsOf(const Faces& faces, const Line& line, std::vector<Run>& runs) {
    runs.clear();
    std::vector<textlines::DirectionRun> directions;
    textlines::visualRuns(line.text, line.rightToLeft, directions);
    for (const textlines::DirectionRun& d : directions) {
        // the piece cut where the face changes, in reading order; a right-to-left piece's parts go right to left
        const std::size_t first = runs.size();
        const std::string_view piece = std::string_view(line.text).substr(d.begin, d.end - d.begin);
        std::size_t start = 0;
        TTF_Font* current = faces.main;
        for (std::size_t i = 0; i < piece.size();) {
            std::size_t at = i;
            char32_t cp = nextCodePoint(piece, i);
            TTF_Font* f = faces.faceFor(cp);
            // marks that join the letter before them (a vowel sign, a virama, a joiner, an emoji's variation)
            // stay in its run, so that the run is shaped whole
            if (f != current && at > start &&
                (joinsThePreviousCharacter(cp) ||
                 (current != faces.main && f == faces.main && !TTF_GlyphIsProvided32(faces.main, cp))))
                f = current;
            if (f != current) {
                if (at > start) runs.push_back({piece.substr(start, at - start), current, d.rightToLeft});
                start = at;
                current = f;
            }
        }
        if (piece.size() > start) runs.push_back({piece.substr(start), current, d.rightToLeft});
        if (d.rightToLeft) std::reverse(runs.begin() + std::ptrdiff_t(first), runs.end());
    }
}

namespace {
// Shapes the run in its direction (the face is shared by every run drawn with it).
void direct(TTF_Font* font, bool rightToLeft) {
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}
}  // namespace

int SdlText::lineWidth(const Faces& faces, const Line& line) {
    if (line.text.empty()) return 0;
    std::vector<Run> runs;
    runsOf(faces, line, runs);
    int width = 0;
    for (const Run& run : runs) {
        int w = 0, h = 0;
        std::string piece(run.text);
        direct(run.font, run.rightToLeft);
        TTF_SizeUTF8(run.font, piece.c_str(), &w, &h);
        width += w;
    }
    // outlined runs overlap by their outline on each side, as one outlined line would
    if (!runs.empty()) width -= int(runs.size() - 1) * 2 * faces.outlinePx;
    return width;
}

SDL_Surface* SdlText::renderLine(const Faces& faces, const Line& line, SDL_Color color) {
    std::vector<Run> runs;
    runsOf(faces, line, runs);
    if (runs.empty()) return nullptr;
    if (runs.size() == 1 && runs[0].font == faces.main) {
        direct(faces.main, runs[0].rightToLeft);
        return toArgb(TTF_RenderUTF8_Blended(faces.main, line.text.c_str(), color));
    }
    // Runs side by side on the main font's baseline.
    int width = lineWidth(faces, line);
    int ascent = TTF_FontAscent(faces.main);
    int height = TTF_FontHeight(faces.main);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int x = 0;
    for (const Run& run : runs) {
        std::string piece(run.text);
        direct(run.font, run.rightToLeft);
        if (SDL_Surface* g = toArgb(TTF_RenderUTF8_Blended(run.font, piece.c_str(), color))) {
            compositeOver(g, out, x, ascent - TTF_FontAscent(run.font));
            x += g->w - 2 * faces.outlinePx;
            SDL_FreeSurface(g);
        }
    }
    return out;
}

void SdlText::breakLines(const Faces& faces, std::string_view text, int wrapPx, std::vector<Line>& lines) {
    lines.clear();
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        const bool rightToLeft = textlines::readsRightToLeft(paragraph);
        if (wrapPx <= 0) {
            lines.push_back({std::string(paragraph), rightToLeft});
        } else {
            // Greedy: as far as the last break that fits; a piece that cannot break and is wider than the box gets
            // a line of its own. The spaces before a break stay out of the line.
            const std::vector<std::size_t> breaks = textlines::lineBreaks(paragraph);
            auto lineOf = [&](std::size_t from, std::size_t to) {
                std::string_view s = paragraph.substr(from, to - from);
                while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
                return Line{std::string(s), rightToLeft};
            };
            std::size_t from = 0, next = 0;
            while (from < paragraph.size()) {
                std::size_t taken = breaks[next++];
                while (next < breaks.size() && lineWidth(faces, lineOf(from, breaks[next])) <= wrapPx) taken = breaks[next++];
                lines.push_back(lineOf(from, taken));
                from = taken;
            }
            if (paragraph.empty()) lines.push_back({"", rightToLeft});
        }
        start = end + 1;
    }
}

SdlText::Layout SdlText::layout(std::string_view text, const Style& style) {
    Layout laid{style.sizePx, {}};
    Faces at = faces(style.font, style.sizePx, 0);
    if (!at.main) return laid;
    if (style.fitPx <= 0) {
        breakLines(at, text, style.wrapPx, laid.lines);
        return laid;
    }
    // Within fitPx x fitHeightPx at some size from sizePx down to the smallest: the outline is inside the box, and
    // one line always fits its height (a plate's name is never dropped for being a little tall).
    const int width = std::max(1, style.fitPx - 2 * style.outlinePx);
    const int step = std::max(1, style.sizePx / 20), smallest = std::clamp(style.minSizePx, 1, style.sizePx);
    auto heightOf = [&](const Faces& f, std::size_t lines) {
        return int(lines - 1) * TTF_FontLineSkip(f.main) + TTF_FontHeight(f.main) + 2 * style.outlinePx;
    };
    auto fits = [&](const Faces& f, const std::vector<Line>& lines) {
        if (lines.size() > 1 && heightOf(f, lines.size()) > style.fitHeightPx) return false;
        return std::all_of(lines.begin(), lines.end(), [&](const Line& l) { return lineWidth(f, l) <= width; });
    };
    // Each size from the largest down, its lines broken at wrapPx (none for a one-line text)...
    auto tryEachSize = [&](int wrapPx) {
        for (int size = style.sizePx;; size = std::max(smallest, size - step)) {
            Faces f = faces(style.font, size, 0);
            if (!f.main) return false;
            breakLines(f, text, wrapPx, laid.lines);
            laid.sizePx = size;
            if (fits(f, laid.lines)) return true;
            if (size == smallest) return false;
        }
    };
    if (tryEachSize(style.wrapPx > 0 ? width : 0)) return laid;
    // ... then a one-line text wraps, when its box holds more than one line...
    Faces f = faces(style.font, smallest, 0);
    if (!f.main) return laid;
    const bool wraps = style.wrapPx > 0 || heightOf(f, 2) <= style.fitHeightPx;
    if (style.wrapPx <= 0 && wraps && tryEachSize(width)) return laid;
    // ... and at the smallest size, the lines the box holds, the last of them (and any too wide) ending in "…".
    laid.sizePx = smallest;
    breakLines(f, text, wraps ? width : 0, laid.lines);
    std::size_t keep = 1;
    while (keep < laid.lines.size() && heightOf(f, keep + 1) <= style.fitHeightPx) ++keep;
    const bool dropped = keep < laid.lines.size();
    laid.lines.resize(keep);
    for (std::size_t i = 0; i < keep; ++i) {
        Line& line = laid.lines[i];
        const bool last = i + 1 == keep;
        if (lineWidth(f, line) <= width && !(last && dropped)) continue;
        // cut at the last character that leaves room for the ellipsis
        std::vector<std::size_t> ends;
        for (std::size_t k = 0; k < line.text.size();) {
            nextCodePoint(line.text, k);
            ends.push_back(k);
        }
        std::size_t kept = 0;
        for (std::size_t lo = 0, hi = ends.size(); lo < hi;) {
            std::size_t mid = (lo + hi + 1) / 2;
            if (lineWidth(f, {line.text.substr(0, ends[mid - 1]) + kEllipsis, line.rightToLeft}) <= width) {
                kept = lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        std::string cut = line.text.substr(0, kept ? ends[kept - 1] : 0);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        line.text = cut + kEllipsis;
    }
    return laid;
}

SDL_Surface* SdlText::rasterise(const Layout& laid, const Style& style) {
    Faces fill = faces(style.font, laid.sizePx, 0);
    Faces outline = style.outlinePx > 0 ? faces(style.font, laid.sizePx, style.outlinePx) : Faces{};
    if (!fill.main || (style.outlinePx > 0 && !outline.main) || laid.lines.empty()) return nullptr;

    const std::vector<Line>& lines = laid.lines;
    int pad = style.outlinePx;
    int skip = TTF_FontLineSkip(fill.main);
    int width = 0;
    std::vector<int> widths;
    for (const Line& line : lines) {
        widths.push_back(lineWidth(fill, line));
        width = std::max(width, widths.back());
    }
    if (width == 0) return nullptr;
    int height = int(lines.size() - 1) * skip + TTF_FontHeight(fill.main);
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width + 2 * pad, height + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);

    SDL_Color fillColor = style.outlinePx > 0 ? toSdl(style.fill | 0xff) : SDL_Color{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.empty()) continue;
        int x = style.align == HAlign::Left    ? 0
                : style.align == HAlign::Right ? width - widths[i]
                                               : (width - widths[i]) / 2;
        int y = int(i) * skip;
        if (outline.main) {
            if (SDL_Surface* o = renderLine(outline, lines[i], toSdl(style.outline))) {
                compositeOver(o, out, x, y);
                SDL_FreeSurface(o);
            }
        }
        if (SDL_Surface* g = renderLine(fill, lines[i], fillColor)) {
            compositeOver(g, out, x + pad, y + pad);
            SDL_FreeSurface(g);
        }
    }
    return out;
}

// True also for a text remembered as undrawable, as there is nothing left to prepare for it. It
// does not refresh lastUsed.
bool SdlText::has(std::string_view text, const Style& style) const {
    return m_entries.find(KeyView{text, style.font, style}) != m_entries.end();
}

const SdlText::Texture* SdlText::find(std::string_view text, const Style& style, std::uint64_t frame) {
    m_frame = frame;
    if (text.empty() || style.sizePx <= 0) return nullptr;
    KeyView view{text, style.font, style};
    auto it = m_entries.find(view);
    if (it == m_entries.end()) {
        Entry entry;
        if (SDL_Surface* surface = rasterise(layout(text, style), style)) {
            entry.texture.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            entry.texture.width = surface->w;
            entry.texture.height = surface->h;
            entry.texture.tinted = style.outlinePx == 0;
            if (style.shadow) {
                if (SDL_Surface* shape = silhouette(surface)) {
                    entry.texture.shadow = SDL_CreateTextureFromSurface(m_renderer, shape);
                    SDL_FreeSurface(shape);
                }
            }
            SDL_FreeSurface(surface);
            for (SDL_Texture* t : {entry.texture.texture, entry.texture.shadow})
                if (t) {
                    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t, m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
                }
        }
        // A text that cannot be drawn is remembered too (texture null), so it costs nothing the next frame.
        Key key{std::string(text), std::string(style.font), style};
        key.style.font = {};
        it = m_entries.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture.texture ? &it->second.texture : nullptr;
}

SdlText::Extent SdlText::extent(std::string_view text, const Style& style) {
    if (text.empty() || style.sizePx <= 0) return {};
    const Layout laid = layout(text, style);
    Faces fill = faces(style.font, laid.sizePx, 0);
    if (!fill.main || laid.lines.empty()) return {};
    int width = 0;
    for (const Line& line : laid.lines) width = std::max(width, lineWidth(fill, line));
    int height = int(laid.lines.size() - 1) * TTF_FontLineSkip(fill.main) + TTF_FontHeight(fill.main);
    return {{float(width + 2 * style.outlinePx), float(height + 2 * style.outlinePx)}, int(laid.lines.size())};
}

void SdlText::evict(std::uint64_t frame, std::uint64_t keepFrames, std::size_t keepBytes) {
    // Fonts go too once no text has used them for a while (a window dragged through many sizes).
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        // Added rather than subtracted, as frame - keepFrames would wrap in the first frames. With
        // keepFrames 100, a font last used in frame 50 is kept in frame 150 and closed in 151.
        // Drawing a cached text does not stamp its font, so the font may close while the texture
        // stays.
        if (it->second.lastUsed + keepFrames < frame) {
            TTF_CloseFont(it->second.font);
            it = m_fonts.erase(it);
        } else {
            ++it;
        }
    }
    // Texts a screen showed stay while the cache is small (the menu's labels when the player comes back to it);
    // past keepBytes the longest unused go first.
    auto bytesOf = [](const Entry& e) {
        // Four bytes per pixel, doubled by a shadow of the same size: 200 x 50 with a shadow
        // counts as 80000.
        return std::size_t(e.texture.width) * std::size_t(e.texture.height) * (e.texture.shadow ? 8 : 4);
    };
    std::size_t total = 0;
    std::vector<Entries::iterator> unused;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        total += bytesOf(it->second);
        if (it->second.lastUsed + keepFrames < frame) unused.push_back(it);
    }
    std::sort(unused.begin(), unused.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : unused) {
        // Only entries past keepFrames are candidates, so texts in recent use stay even when they
        // alone exceed keepBytes.
        if (total <= keepBytes) break;
        total -= bytesOf(it->second);
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        if (it->second.texture.shadow) SDL_DestroyTexture(it->second.texture.shadow);
        m_entries.erase(it);
    }
}

}  // namespace glamora
