#include "AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ArtError.h"
#include "FileIo.h"
#include "Sprite.h"
#include "Surface.h"

namespace glamora::art {
namespace {

// Packs every rect into a w x h page; true when all fit.
bool tryPack(std::vector<stbrp_rect>& rects, int w, int h) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), w);
    for (auto& r : rects) r.was_packed = 0;
    return stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
}

// A cached sprite as it goes onto the page: drawn at the atlas's scale, or as it is.
struct Placed {
    SpriteMeta meta;
    Surface pixels;
};

Placed place(const AtlasPacker::Entry& e, double scale) {
    SpriteMeta m = SpriteMeta::load(e.metaPath);
    Surface sprite = Surface::loadPng(e.pngPath);
    if (sprite.width() != m.w || sprite.height() != m.h)
        throw ArtError(e.pngPath, "picture size differs from its metadata");
    bool thumbnail = e.stem.size() > 6 && e.stem.compare(e.stem.size() - 6, 6, "_thumb") == 0;
    if (scale == 1.0 || thumbnail || m.border) return {m, std::move(sprite)};
    // The trimmed rect scaled, widened to whole pixels; the picture keeps its sub-pixel place inside it.
    double x0 = m.offsetX * scale, y0 = m.offsetY * scale;
    int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    int right = static_cast<int>(std::ceil((m.offsetX + m.w) * scale));
    int bottom = static_cast<int>(std::ceil((m.offsetY + m.h) * scale));
    SpriteMeta small = m;
    small.offsetX = left;
    small.offsetY = top;
    small.w = std::max(1, right - left);
    small.h = std::max(1, bottom - top);
    small.sourceW = static_cast<int>(std::lround(m.sourceW * scale));
    small.sourceH = static_cast<int>(std::lround(m.sourceH * scale));
    Surface pixels(small.w, small.h);
    cairo_t* cr = pixels.context();
    cairo_translate(cr, x0 - left, y0 - top);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, sprite.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_surface_flush(pixels.surface());
    return {small, std::move(pixels)};
}

}  // namespace

std::vector<AtlasPacker::Entry> AtlasPacker::readList(const std::string& listPath) {
    std::istringstream in(readFile(listPath));
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto a = line.find('|'), b = line.rfind('|');
        if (a == std::string::npos || a == b) throw ArtError(listPath, "bad line '" + line + "'");
        entries.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return entries;
}

void AtlasPacker::pack(const std::string& atlas, std::vector<Entry> entries, const std::string& outDir,
                       double scale) {
    if (!(scale > 0 && scale <= 1)) throw ArtError(atlas, "the scale must be above 0 and at most 1");
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.stem < b.stem; });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].stem == entries[i - 1].stem)
            throw ArtError(atlas, "two pictures are both named '" + entries[i].stem + "'");

    std::vector<Placed> placed;
    std::vector<stbrp_rect> rects;
    long long area = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        placed.push_back(place(entries[i], scale));
        const auto& m = placed.back().meta;
        stbrp_rect r{};
        r.id = static_cast<int>(i);
        r.w = m.w + kPadding;
        r.h = m.h + kPadding;
        area += static_cast<long long>(r.w) * r.h;
        if (r.w > kMaxSide || r.h > kMaxSide) throw ArtError(entries[i].pngPath, "sprite larger than an atlas page");
        rects.push_back(r);
    }

    // Page sides in steps of kSideStep: far less empty page than powers of two (textures need no power-of-two
    // size). For each width the least height that holds everything is found by halving; the smallest area wins,
    // the squarer page among equals.
    int pageW = 0, pageH = 0;
    long long best = 0;
    for (int w = kSideStep; w <= kMaxSide; w += kSideStep) {
        long long lowest = (area / w + kSideStep - 1) / kSideStep;
        int lo = static_cast<int>(std::max<long long>(1, lowest)), hi = kMaxSide / kSideStep;
        if (lo > hi || !tryPack(rects, w, hi * kSideStep)) continue;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (tryPack(rects, w, mid * kSideStep))
                hi = mid;
            else
                lo = mid + 1;
        }
        int h = hi * kSideStep;
        long long pageArea = static_cast<long long>(w) * h;
        if (pageW == 0 || pageArea < best || (pageArea == best && std::max(w, h) < std::max(pageW, pageH))) {
            pageW = w;
            pageH = h;
            best = pageArea;
        }
    }
    if (pageW == 0)
        throw ArtError(atlas, "sprites do not fit one " + std::to_string(kMaxSide) + " px page (" +
                                  std::to_string(area / 1000000) + " Mpx): split the atlas");

    tryPack(rects, pageW, pageH);  // the placement of the chosen page
    Surface page(pageW, pageH);
    cairo_t* cr = page.context();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
    for (const auto& r : rects) {
        const auto& e = entries[static_cast<size_t>(r.id)];
        const auto& m = placed[static_cast<size_t>(r.id)].meta;
        cairo_set_source_surface(cr, placed[static_cast<size_t>(r.id)].pixels.surface(), r.x, r.y);
        cairo_rectangle(cr, r.x, r.y, m.w, m.h);
        cairo_fill(cr);
        nlohmann::ordered_json s = {{"x", r.x},
                                    {"y", r.y},
                                    {"w", m.w},
                                    {"h", m.h},
                                    {"offsetX", m.offsetX},
                                    {"offsetY", m.offsetY},
                                    {"sourceW", m.sourceW},
                                    {"sourceH", m.sourceH}};
        if (m.border) s["border"] = *m.border;
        sprites[atlas + "/" + e.stem] = s;
    }
    // Index entries in name order, whatever order the packer placed them in.
    nlohmann::ordered_json sorted = nlohmann::ordered_json::object();
    std::vector<std::string> names;
    for (auto& [k, v] : sprites.items()) names.push_back(k);
    std::sort(names.begin(), names.end());
    for (auto& n : names) sorted[n] = sprites[n];

    nlohmann::ordered_json index = {{"image", atlas + ".png"}, {"width", pageW}, {"height", pageH}};
    if (scale != 1.0) index["scale"] = scale;
    index["sprites"] = sorted;
    page.savePng(outDir + "/" + atlas + ".png");
    writeFileIfChanged(outDir + "/" + atlas + ".json", index.dump(1) + "\n");
}

}  // namespace glamora::art
