#include "AtlasPacker.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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
    // A picture drawn dense is drawn at the atlas's scale already.
    if (scale == 1.0 || m.density != 1.0 || AtlasPacker::isThumbnail(e.stem) || m.border) return {m, std::move(sprite)};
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

// The smallest page, sides in steps of kSideStep up to `most`, that holds every rect: far less empty page than
// powers of two (textures need no power-of-two size). For each width the least height that holds everything is
// found by halving; the smallest area wins, the squarer page among equals. Leaves the rects placed on that page.
std::optional<std::pair<int, int>> smallestPage(std::vector<stbrp_rect>& rects, int most) {
    constexpr int step = AtlasPacker::kSideStep;
    long long area = 0;
    for (const auto& r : rects) area += static_cast<long long>(r.w) * r.h;
    int pageW = 0, pageH = 0;
    long long best = 0;
    for (int w = step; w <= most; w += step) {
        long long lowest = (area / w + step - 1) / step;
        int lo = static_cast<int>(std::max<long long>(1, lowest)), hi = most / step;
        if (lo > hi || !tryPack(rects, w, hi * step)) continue;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (tryPack(rects, w, mid * step))
                hi = mid;
            else
                lo = mid + 1;
        }
        int h = hi * step;
        long long pageArea = static_cast<long long>(w) * h;
        if (pageW == 0 || pageArea < best || (pageArea == best && std::max(w, h) < std::max(pageW, pageH))) {
            pageW = w;
            pageH = h;
            best = pageArea;
        }
    }
    if (pageW == 0) return std::nullopt;
    tryPack(rects, pageW, pageH);
    return std::make_pair(pageW, pageH);
}

// The rect a placed sprite takes on a page, its gutter included.
stbrp_rect rectOf(const std::vector<Placed>& placed, size_t i) {
    stbrp_rect r{};
    r.id = static_cast<int>(i);
    r.w = placed[i].meta.w + AtlasPacker::kPadding;
    r.h = placed[i].meta.h + AtlasPacker::kPadding;
    return r;
}

std::string pageFile(const std::string& atlas, size_t page) {
    return page == 0 ? atlas + ".png" : atlas + "-" + std::to_string(page) + ".png";
}

}  // namespace

bool AtlasPacker::isThumbnail(const std::string& stem) {
    return stem.size() > 6 && stem.compare(stem.size() - 6, 6, "_thumb") == 0;
}

std::string AtlasPacker::groupOf(const std::string& stem) {
    std::string group = isThumbnail(stem) ? stem.substr(0, stem.size() - 6) : stem;
    auto cut = group.rfind('_');
    if (cut != std::string::npos && cut > 0 && cut + 1 < group.size() &&
        std::all_of(group.begin() + static_cast<long>(cut) + 1, group.end(), [](char c) { return c >= '0' && c <= '9'; }))
        group.resize(cut);
    return group;
}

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
    for (const auto& e : entries) {
        placed.push_back(place(e, scale));
        const auto& m = placed.back().meta;
        if (m.w + kPadding > kMaxSide || m.h + kPadding > kMaxSide)
            throw ArtError(e.pngPath, "sprite larger than an atlas page");
    }

    // Which sprites go on which page: the big pictures one a page, in name order, then the groups, pictures
    // before thumbnails, each group in name order.
    std::vector<std::vector<stbrp_rect>> pages;
    // group name with the thumbnail groups after every picture group -> its sprites, in name order
    std::map<std::pair<bool, std::string>, std::vector<size_t>> groups;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& m = placed[i].meta;
        if (static_cast<long long>(m.w) * m.h >= kBigPicture)
            pages.push_back({rectOf(placed, i)});
        else
            groups[{isThumbnail(entries[i].stem), groupOf(entries[i].stem)}].push_back(i);
    }
    std::vector<stbrp_rect> filling;
    for (const auto& [key, members] : groups) {
        std::vector<stbrp_rect> group;
        for (size_t i : members) group.push_back(rectOf(placed, i));
        std::vector<stbrp_rect> joined = filling;
        joined.insert(joined.end(), group.begin(), group.end());
        if (tryPack(joined, kPageSide, kPageSide)) {
            filling = std::move(joined);
            continue;
        }
        if (!filling.empty()) pages.push_back(std::move(filling));
        filling.clear();
        if (tryPack(group, kPageSide, kPageSide))
            filling = std::move(group);
        else
            pages.push_back(std::move(group));  // too big for a shared page: a page of its own
    }
    if (!filling.empty() || pages.empty()) pages.push_back(std::move(filling));  // an empty atlas has one page

    nlohmann::ordered_json pageList = nlohmann::ordered_json::array();
    std::map<std::string, nlohmann::ordered_json> sprites;  // in name order, whatever page a sprite is on
    bool anyChanged = false;
    std::optional<std::string> firstPage;  // page 0's bytes, written last
    for (size_t p = 0; p < pages.size(); ++p) {
        auto& rects = pages[p];
        // A page of groups stays within kPageSide; a big picture or an oversized group takes what it needs.
        auto size = smallestPage(rects, kPageSide);
        if (!size) size = smallestPage(rects, kMaxSide);
        if (!size) {
            long long area = 0;
            for (const auto& r : rects) area += static_cast<long long>(r.w) * r.h;
            throw ArtError(atlas, "the group '" + groupOf(entries[static_cast<size_t>(rects.front().id)].stem) +
                                      "' does not fit one " + std::to_string(kMaxSide) + " px page (" +
                                      std::to_string(area / 1000000) + " Mpx): split it");
        }
        auto [pageW, pageH] = *size;
        Surface page(pageW, pageH);
        cairo_t* cr = page.context();
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (const auto& r : rects) {
            const auto& e = entries[static_cast<size_t>(r.id)];
            const auto& m = placed[static_cast<size_t>(r.id)].meta;
            cairo_set_source_surface(cr, placed[static_cast<size_t>(r.id)].pixels.surface(), r.x, r.y);
            cairo_rectangle(cr, r.x, r.y, m.w, m.h);
            cairo_fill(cr);
            nlohmann::ordered_json s = {{"page", p},
                                        {"x", r.x},
                                        {"y", r.y},
                                        {"w", m.w},
                                        {"h", m.h},
                                        {"offsetX", m.offsetX},
                                        {"offsetY", m.offsetY},
                                        {"sourceW", m.sourceW},
                                        {"sourceH", m.sourceH}};
            if (m.border) s["border"] = *m.border;
            // How many of its pixels stand for one pixel of the plain set (its sizes are in its own pixels).
            if (m.density != 1.0) s["density"] = m.border ? m.density : m.density / scale;
            // A picture with no see-through pixel anywhere in its source: whatever it covers need not be drawn.
            if (m.offsetX == 0 && m.offsetY == 0 && m.w == m.sourceW && m.h == m.sourceH &&
                placed[static_cast<size_t>(r.id)].pixels.isOpaque())
                s["opaque"] = true;
            sprites[atlas + "/" + e.stem] = s;
        }
        pageList.push_back({{"image", pageFile(atlas, p)}, {"width", pageW}, {"height", pageH}});
        std::string bytes = page.pngBytes(outDir + "/" + pageFile(atlas, p));
        if (p == 0)
            firstPage = std::move(bytes);
        else
            anyChanged |= writeFileIfChanged(outDir + "/" + pageFile(atlas, p), bytes);
    }
    // Pages an earlier pack with more of them left; a file of such a name that is another atlas's page 0 stays.
    namespace fs = std::filesystem;
    std::error_code ignored;
    std::vector<fs::path> stale;
    for (const auto& file : fs::directory_iterator(outDir, ignored)) {
        std::string name = file.path().filename().string();
        if (name.size() <= atlas.size() + 5 || name.rfind(atlas + "-", 0) != 0 || file.path().extension() != ".png")
            continue;
        std::string number = name.substr(atlas.size() + 1, name.size() - atlas.size() - 5);
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            number[0] == '0' || std::stoull(number.substr(0, 9)) < pages.size() ||
            fs::exists(fs::path(outDir) / (atlas + "-" + number + ".json"), ignored))
            continue;
        stale.push_back(file.path());
    }
    for (const auto& file : stale) anyChanged |= fs::remove(file, ignored);
    const std::string firstPath = outDir + "/" + pageFile(atlas, 0);
    if (!writeFileIfChanged(firstPath, *firstPage) && anyChanged)
        fs::last_write_time(firstPath, fs::file_time_type::clock::now(), ignored);

    nlohmann::ordered_json index = {{"pages", pageList}};
    if (scale != 1.0) index["scale"] = scale;
    nlohmann::ordered_json sorted = nlohmann::ordered_json::object();
    for (auto& [name, s] : sprites) sorted[name] = std::move(s);
    index["sprites"] = std::move(sorted);
    writeFileIfChanged(outDir + "/" + atlas + ".json", index.dump(1) + "\n");
}

}  // namespace glamora::art
