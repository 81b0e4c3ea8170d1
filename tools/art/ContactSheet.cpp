/*
 * Draws PNG sheets from packed atlases: an event's wardrobe, the doll in its skin tones, and the
 * UI kit with a JSON list of where each sprite is shown. Sprites are asked for by
 * "<atlas>/<stem>"; the first request for an atlas loads its pages and index, which later sheets
 * of the same object reuse. The wardrobe sheet first fills the event, slots and catalogue that the
 * outfit and item lookups read. Doll pictures go through one routine that sorts layers and fits a
 * canvas region into a box. The kit is laid out completely before its first page is drawn, since
 * titles and file names depend on the page count.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

#include "ArtError.h"
#include "FileIo.h"
#include "Wardrobe.h"

namespace glamora::art {

// One sprite as its atlas index gives it: x, y, w, h are its trimmed rect on the page, offsetX and
// offsetY the place of that rect inside the untrimmed source of sourceW x sourceH. The page
// pointer does not own; the Surface belongs to m_pages.
struct ContactSheet::SpriteRef {
    Surface* page = nullptr;
    int x = 0, y = 0, w = 0, h = 0, offsetX = 0, offsetY = 0, sourceW = 0, sourceH = 0;
    std::optional<std::array<int, 4>> border;  // l, t, r, b
    double scale = 1;                          // the atlas's drawing scale: 1 px of it is 1 / scale px of its source

    // The trimmed pixels where the offsets put them, in the px of the source as drawn (the doll canvas for the
    // wardrobe, whatever scale its atlas was packed at).
    void paint(cairo_t* cr) const {
        cairo_save(cr);
        // Offsets and sizes are in atlas px, so at scale 0.5 an offsetX of 100 lands at 200 in
        // canvas px.
        cairo_scale(cr, 1 / scale, 1 / scale);
        // Shifting the page by offset minus position brings page pixel (x, y) to (offsetX,
        // offsetY); the rectangle below then keeps the page's other sprites out.
        cairo_set_source_surface(cr, page->surface(), offsetX - x, offsetY - y);
        // The filter belongs to the pattern that the call above has just made, so it has to be set
        // again after every change of source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, offsetX, offsetY, w, h);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // Sliced over a (dw x dh) source-px rect as a sliced image draws it: the borders keep their size, the edges
    // and the middle stretch. Drawn at scale s from (x0, y0) in device px, every patch on whole pixels so no seam
    // shows between them. Nine-slice sprites are kept untrimmed, so the page rect is the whole source.
    void paintSliced(cairo_t* cr, double x0, double y0, double s, int dw, int dh) const {
        // Needs a border: callers check it first.
        const auto& [l, t, r, b] = *border;
        // Cut positions in the source and in the target. With w = 100, dw = 250 and side borders
        // of 20, the source cuts are 0, 20, 80, 100 and the target cuts 0, 20, 230, 250: the
        // corners keep 20 px while the middle grows from 60 to 210.
        const int sx[4] = {0, l, w - r, w}, sy[4] = {0, t, h - b, h};
        const int dx[4] = {0, l, dw - r, dw}, dy[4] = {0, t, dh - b, dh};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // A patch's right edge and its neighbour's left edge come from the same
                // expression, so they round to the same pixel and neither gap nor overlap appears.
                double px0 = std::round(x0 + dx[i] * s), px1 = std::round(x0 + dx[i + 1] * s);
                double py0 = std::round(y0 + dy[j] * s), py1 = std::round(y0 + dy[j + 1] * s);
                // A border of 0 makes an empty row or column of patches; skipping it also keeps
                // the scale below from dividing by zero.
                if (px1 <= px0 || py1 <= py0 || sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j]) continue;
                cairo_save(cr);
                cairo_rectangle(cr, px0, py0, px1 - px0, py1 - py0);
                cairo_clip(cr);
                cairo_translate(cr, px0, py0);
                // The patch is drawn from its own origin in source px, and this scale stretches it
                // to exactly the rounded target rect.
                cairo_scale(cr, (px1 - px0) / (sx[i + 1] - sx[i]), (py1 - py0) / (sy[j + 1] - sy[j]));
                cairo_set_source_surface(cr, page->surface(), -(x + sx[i]), -(y + sy[j]));
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_rectangle(cr, 0, 0, sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
                cairo_fill(cr);
                cairo_restore(cr);
            }
    }
};

// One wardrobe category as the manifest gives it; its items are numbered first to first + count -
// 1.
struct ContactSheet::Slot {
    std::string prefix, atlas;
    int first = 1, count = 0;
};

namespace {

// Wardrobe cells: the lowest kLabelH px of a cell hold its label, so the doll gets about kCellW x
// (kCellH - kLabelH). kHeadW is the column at the left for the category's name.
constexpr int kCellW = 170, kCellH = 262, kLabelH = 30, kHeadW = 184, kGap = 8;
constexpr int kOutfitW = 260, kOutfitH = 440, kColumns = 10;

// Only builds the path, for the caller to fill or stroke. The new sub-path keeps cairo from
// drawing a line from an earlier point to the first arc; the straight sides come from cairo
// joining one arc's end to the next one's start.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The labels' face at the given size, and the extents of s in it.
cairo_text_extents_t labelExtents(cairo_t* cr, const std::string& s, double size) {
    // The face and size stay selected in the context after the return, and text() relies on that
    // when it shows the string.
    cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e;
}

double textWidth(cairo_t* cr, const std::string& s, double size) {
    // The advance, unlike the ink width, counts the space around the glyphs, so it tells where a
    // following text may start.
    return labelExtents(cr, s, size).x_advance;
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, double r, double g, double b,
          bool centre) {
    cairo_text_extents_t e = labelExtents(cr, s, size);
    // y is the baseline. Centring goes by the inked width, and x_bearing takes out the empty space
    // before the first glyph.
    cairo_move_to(cr, centre ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_show_text(cr, s.c_str());
}

// The soft pink-to-lilac page every sheet is drawn on, with its title.
void pageBackground(cairo_t* cr, double height, const std::string& title) {
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.99, 0.93, 0.96);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.93, 0.90, 0.99);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so ours can be released here.
    cairo_pattern_destroy(bg);
    text(cr, title, 24, 58, 40, 0.45, 0.16, 0.42, false);
}

void cellBackground(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, 14);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.97, 0.92, 0.97);
    cairo_set_source(cr, g);
    // Keeps the path, so the outline stroked below follows the same rounded rect.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 0.6, 0.35, 0.6, 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The UI kit sheet: cells flow left to right in rows under each atlas's heading.
constexpr int kKitW = 3072, kKitMargin = 24, kKitTop = 90, kKitGap = 16, kKitPad = 10, kKitLabelH = 42;
constexpr int kKitHeadingH = 60, kKitMaxPictureH = 440, kStretchGap = 20, kMaxKitPageH = 8000;

// A cell's rect is in sheet px and includes padding and label lines; scale is sheet px per source
// px, shared by the plain and the stretched showing.
struct KitCell {
    std::string name, size;  // the two label lines
    double x = 0, y = 0, w = 0, h = 0, scale = 1;
    int stretchW = 0, stretchH = 0;  // the sliced showing in source px; 0 for a plain sprite
};
struct KitHeading {
    std::string title, detail;
    double y = 0;
};

// How far the sheet stretches a nine-slice picture: 2.5x along each axis it has borders on (both ways when it has
// none, like the modal shade), and 1.5x down when it has borders both ways, so corners, edges and middle all show.
std::pair<int, int> stretchedSize(int w, int h, const std::array<int, 4>& b) {
    // For a 100 x 40 picture: side borders only give 250 x 40, top and bottom borders only give
    // 100 x 100, and borders both ways or none give 250 x 60.
    bool across = b[0] + b[2] > 0, down = b[1] + b[3] > 0;
    if (!across && !down) across = down = true;
    return {across ? w * 5 / 2 : w, down ? (across ? h * 3 / 2 : h * 5 / 2) : h};
}

// A neutral checker under a sprite's whole source rect, so white, pale and transparent parts all show.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    constexpr double kSquare = 12;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.80, 0.78, 0.83);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.72, 0.70, 0.76);
    // Odd rows start one square further in, and each row takes every second square, which makes
    // the checker. Squares may run past the right and bottom edges; the clip cuts them off.
    for (int row = 0; row * kSquare < h; ++row)
        for (double cx = (row % 2) * kSquare; cx < w; cx += 2 * kSquare)
            cairo_rectangle(cr, x + cx, y + row * kSquare, kSquare, kSquare);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Faint dashed lines where a nine-slice picture is cut, over a (w x h source px) showing of it at scale s.
void sliceLines(cairo_t* cr, double x, double y, double s, int w, int h, const std::array<int, 4>& b) {
    // Border widths are source px measured from the edges of the given w x h, so the same border
    // serves the original and the stretched showing.
    const double dash[] = {6, 4};
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.0, 0.55, 0.85, 0.65);
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, dash, 2, 0);
    auto across = [&](double at) {
        // The half pixel puts the 1 px line on the middle of a pixel column; on the boundary it
        // would blur over two.
        cairo_move_to(cr, std::round(x + at * s) + 0.5, y);
        cairo_line_to(cr, std::round(x + at * s) + 0.5, y + h * s);
    };
    auto down = [&](double at) {
        cairo_move_to(cr, x, std::round(y + at * s) + 0.5);
        cairo_line_to(cr, x + w * s, std::round(y + at * s) + 0.5);
    };
    // A border of 0 has no cut on that side and gets no line.
    if (b[0]) across(b[0]);
    if (b[2]) across(w - b[2]);
    if (b[1]) down(b[1]);
    if (b[3]) down(h - b[3]);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A small fixed generator so each event's sample outfits are the same on every build.
struct Dice {
    uint32_t state;
    int below(int n) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator counts on. The lowest 8 bits
        // are dropped because in such a generator they repeat after short periods. n is the
        // divisor and must be above 0.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
};

}  // namespace

// One page of the kit as layoutKit plans it, with all positions final; renderKit only draws it.
struct ContactSheet::KitPage {
    std::vector<KitHeading> headings;
    std::vector<KitCell> cells;
    double height = 0;
};

ContactSheet::ContactSheet(std::string atlasDir) : m_atlasDir(std::move(atlasDir)) {}

// Defaulted here, where the nested types that the class only declares are complete.
ContactSheet::~ContactSheet() = default;

// Loads an atlas's pages and adds its sprites to m_sprites, once per atlas. The index keys must
// already carry the "<atlas>/" prefix, since lookups use the full name.
void ContactSheet::loadAtlas(const std::string& atlas) {
    if (m_pages.count(atlas)) return;
    std::string indexPath = m_atlasDir + "/" + atlas + ".json";
    std::vector<std::unique_ptr<Surface>> pages;
    try {
        auto index = nlohmann::json::parse(readFile(indexPath));
        for (const auto& page : index.at("pages"))
            pages.push_back(std::make_unique<Surface>(
                Surface::loadPng(m_atlasDir + "/" + page.at("image").get<std::string>())));
        double scale = index.value("scale", 1.0);
        for (auto& [n, s] : index.at("sprites").items()) {
            size_t page = s.at("page");
            // Checked before the page number is used as an index below.
            if (page >= pages.size()) throw ArtError(indexPath, "'" + n + "' is on a page the atlas lacks");
            SpriteRef r{pages[page].get(), s.at("x"),       s.at("y"),       s.at("w"),       s.at("h"),
                        s.at("offsetX"),   s.at("offsetY"), s.at("sourceW"), s.at("sourceH"), std::nullopt};
            // Thumbnails keep their size in a scaled atlas.
            bool thumbnail = n.size() > 6 && n.compare(n.size() - 6, 6, "_thumb") == 0;
            // Nine-slice pictures keep their size too, so for them and for thumbnails scale stays
            // 1 and paint() does not enlarge them.
            if (!thumbnail && !s.contains("border")) r.scale = scale;
            if (s.contains("border")) {
                r.border = s.at("border").get<std::array<int, 4>>();
                // paintSliced cuts the page rect as if it were the whole source, so trimming would
                // put the borders in the wrong place.
                if (r.w != r.sourceW || r.h != r.sourceH)
                    throw ArtError(indexPath, "nine-slice '" + n + "' is trimmed");
            }
            m_sprites[n] = r;
        }
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(indexPath, std::string("cannot read atlas index: ") + e.what());
    }
    // Moving the vector moves only the owning pointers; each Surface stays where it is, and the
    // page pointers stored in m_sprites remain valid.
    m_pages[atlas] = std::move(pages);
}

const ContactSheet::SpriteRef& ContactSheet::sprite(const std::string& name) {
    // The atlas is the part before the first slash, so "doll/eyes_1" loads "doll" if it is not
    // loaded yet.
    std::string atlas = name.substr(0, name.find('/'));
    loadAtlas(atlas);
    auto it = m_sprites.find(name);
    if (it == m_sprites.end()) throw ArtError(m_atlasDir + "/" + atlas + ".json", "no sprite '" + name + "'");
    return it->second;
}

// The atlas's sprite names in name order.
std::vector<std::string> ContactSheet::atlasSprites(const std::string& atlas) {
    loadAtlas(atlas);
    std::vector<std::string> names;
    // Names are kept sorted, so an atlas's sprites lie next to each other. The slash in the prefix
    // keeps "doll" from also matching an atlas whose name merely begins with it. The order is that
    // of text: "x_10" comes before "x_2".
    for (auto it = m_sprites.lower_bound(atlas + "/"); it != m_sprites.end() && it->first.rfind(atlas + "/", 0) == 0;
         ++it)
        names.push_back(it->first);
    if (names.empty()) throw ArtError(m_atlasDir + "/" + atlas + ".json", "no sprites");
    return names;
}

// Builds the name only and loads nothing. It searches m_slots, so renderWardrobe must have read
// the manifest before.
std::string ContactSheet::itemSprite(const std::string& prefix, int n) const {
    for (const auto& s : m_slots)
        if (s.prefix == prefix) return s.atlas + "/" + prefix + "_" + std::to_string(n);
    throw ArtError(m_event, "no category '" + prefix + "'");
}

// Draws the doll region `view` (canvas px) into the box, fitted and centred, layers in the wardrobe's order.
void ContactSheet::drawDoll(cairo_t* cr, std::vector<Layer> layers, double x, double y, double w, double h,
                            PixelRect view) {
    const auto& order = Wardrobe::layerOrder();
    // A prefix missing from the layer order gets the rank past the end, so it is drawn last, on
    // top of the others.
    auto rank = [&](const Layer& l) { return std::find(order.begin(), order.end(), l.prefix) - order.begin(); };
    // Stable, so layers of equal rank keep the order in which the caller gave them.
    std::stable_sort(layers.begin(), layers.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
    // The smaller ratio fits the whole view. The 720 x 1280 canvas in a 252 x 432 box gives
    // min(0.35, 0.3375): the doll is 243 px wide, with 4.5 px left free at each side.
    double s = std::min(w / view.w, h / view.h);
    cairo_save(cr);
    // The view may be just a part of the doll; without the clip the rest would spill into the
    // neighbouring cells.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Cairo applies the last transform to the points first: the view's corner moves to the origin,
    // is scaled, and is then placed centred in the box.
    cairo_translate(cr, x + (w - view.w * s) / 2, y + (h - view.h * s) / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -view.x, -view.y);
    for (const auto& l : layers) sprite(l.sprite).paint(cr);
    cairo_restore(cr);
}

// Clothes are shown on the whole doll; smaller things on the part of the doll their pictures cover.
PixelRect ContactSheet::categoryView(const Slot& slot) {
    // Grows one rect around all the category's items, in canvas px, so that every item is later
    // shown in the same view.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;
    for (int n = slot.first; n < slot.first + slot.count; ++n) {
        const auto& r = sprite(slot.atlas + "/" + slot.prefix + "_" + std::to_string(n));
        // Turns atlas px back into canvas px: 150 in an atlas packed at 0.5 is 300 on the doll.
        auto source = [&](int px) { return static_cast<int>(std::lround(px / r.scale)); };
        x0 = std::min(x0, source(r.offsetX)), y0 = std::min(y0, source(r.offsetY));
        x1 = std::max(x1, source(r.offsetX + r.w)), y1 = std::max(y1, source(r.offsetY + r.h));
    }
    // Body wear keeps the face in view so the sheet still reads as a dressed doll.
    if (y1 - y0 > 420) y0 = std::min(y0, 190);
    int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Leaves 30% of room and takes whichever of height and width needs the taller view, at least
    // 120 px. Items covering 100 x 60 px need 78 for their height but 130 * 232 / 170 = 177 for
    // their width, so the view is 129 x 177, in the proportions of a cell's picture.
    int h = std::max({(y1 - y0) * 13 / 10, (x1 - x0) * 13 / 10 * (kCellH - kLabelH) / kCellW, 120});
    int w = h * kCellW / (kCellH - kLabelH);
    return {cx - w / 2, cy - h / 2, w, h};
}

// Whole outfits picked by the opponent's rules for this event, with some make-up on.
std::vector<std::vector<ContactSheet::Layer>> ContactSheet::outfits() {
    // Each category worn below must be in the event's manifest with a count above 0, since the
    // count is the divisor of the roll.
    std::map<std::string, int> counts;
    for (const auto& s : m_slots) counts[s.prefix] = s.count;
    std::vector<std::vector<Layer>> result;
    Dice dice{static_cast<uint32_t>(std::hash<std::string>{}(m_event)&0xffffu) + 7u};
    for (int o = 0; o < 6; ++o) {
        std::vector<Layer> layers;
        // Every call takes the next roll, so adding, removing or moving one changes all picks
        // after it, in the later outfits too.
        auto wear = [&](const std::string& p) { layers.push_back({p, itemSprite(p, 1 + dice.below(counts[p]))}); };
        for (auto p : {"hair", "necklace", "handBag", "shoes", "lipstick", "blush", "eyeshade", "eyelashes"}) wear(p);
        if (m_event == "Indian") {
            for (auto p : {"sarhi", "earing", "nosepin"}) wear(p);
            // One head piece out of the three, never two together.
            wear(std::vector<std::string>{"cap", "hairband", "tikka"}[static_cast<size_t>(dice.below(3))]);
        } else if (m_event == "Wedding") {
            for (auto p : {"weddingDress", "viels"}) wear(p);
            if (o % 2) wear("hairband");
        } else {
            int top = o % 3;  // one of each kind of top across the row
            if (top == 0) wear("jacket"), wear("shirt");
            if (top == 1) wear("frock"), wear("jeans");
            if (top == 2) wear("shirt");
            // The frock already came with jeans, so only the other two kinds of top still need
            // something below.
            if (top != 1) wear(dice.below(2) ? "skirt" : "jeans");
            if (o >= 3) wear(dice.below(2) ? "cap" : "hairband");
            if (o == 4) wear("glasses");
        }
        result.push_back(layers);
    }
    return result;
}

void ContactSheet::renderWardrobe(const std::string& event, const std::string& manifestPath,
                                  const std::string& cataloguePath, const std::string& outPath) {
    m_event = event;
    // Clearing lets one object draw several events in turn; the atlases already loaded stay.
    m_slots.clear();
    m_catalogue.clear();
    try {
        auto manifest = nlohmann::json::parse(readFile(manifestPath));
        // Plain json sorts object keys, so the categories appear on the sheet in name order, not
        // in the manifest's.
        for (auto& [prefix, s] : manifest.at("events").at("MakeupScene_" + m_event).items())
            m_slots.push_back({prefix, s.at("atlas"), s.at("first"), s.at("count")});
        // Keeps score and price by item name; an unlocked item gets price 0, which the label
        // further down leaves out.
        for (auto& item : nlohmann::json::parse(readFile(cataloguePath)))
            m_catalogue[item.at("ItemName")] = {item.at("score"), item.at("IsLock") ? int(item.at("requiredGems")) : 0};
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(manifestPath, std::string("cannot read wardrobe or catalogue: ") + e.what());
    }
    // The body must stay first: the outfit row swaps the skin tone through layers[0].
    std::vector<Layer> doll = {
        {"body", "doll/body_1"}, {"eyes", "doll/eyes_1"}, {"brows", "doll/brows_1"}, {"lips", "doll/lips_1"}};
    int rows = 0;
    // Rounds up to whole rows: 23 items in 10 columns are (23 + 9) / 10 = 3 rows.
    for (const auto& s : m_slots) rows += (s.count + kColumns - 1) / kColumns;
    int width = kHeadW + kColumns * (kCellW + kGap) + kGap;
    // Sums the same steps by which y advances below, plus a bottom margin of 20. A change to one
    // needs the same change to the other, or the last rows run off the sheet.
    int height = 90 + kOutfitH + 40 + rows * (kCellH + kGap) + 20;
    Surface sheet(width, height);
    cairo_t* cr = sheet.context();
    pageBackground(cr, height, m_event + " wardrobe");

    double y = 90;
    auto looks = outfits();
    for (size_t i = 0; i < looks.size(); ++i) {
        // Six outfits end at 1616 px, inside the sheet's 1972.
        double x = kGap + static_cast<double>(i) * (kOutfitW + kGap);
        cellBackground(cr, x, y, kOutfitW, kOutfitH);
        // The same doll in every skin tone: the player's and the opponents' looks.
        auto layers = doll;
        // Outfits 0 to 5 get bodies 1, 2, 3, 4, 1, 2.
        layers[0].sprite = "doll/body_" + std::to_string(1 + i % 4);
        layers.insert(layers.end(), looks[i].begin(), looks[i].end());
        drawDoll(cr, layers, x + 4, y + 4, kOutfitW - 8, kOutfitH - 8, {0, 0, 720, 1280});
    }
    y += kOutfitH + 40;

    for (const auto& slot : m_slots) {
        // Taken once per category, so its items appear at one magnification and can be compared.
        PixelRect view = categoryView(slot);
        text(cr, slot.prefix, 16, y + 40, 22, 0.45, 0.16, 0.42, false);
        text(cr, std::to_string(slot.count) + " items", 16, y + 66, 15, 0.55, 0.4, 0.55, false);
        for (int k = 0; k < slot.count; ++k) {
            // k is the place in the grid, n the number in the sprite's name; they differ when the
            // category does not start at 0.
            int n = slot.first + k;
            double x = kHeadW + (k % kColumns) * (kCellW + kGap);
            double cy = y + (k / kColumns) * (kCellH + kGap);
            cellBackground(cr, x, cy, kCellW, kCellH);
            auto layers = doll;
            // Every item is shown with the first hair style, so head wear is seen on hair as in the game.
            if (slot.prefix != "hair") layers.push_back({"hair", itemSprite("hair", 1)});
            std::string name = slot.prefix + "_" + std::to_string(n);
            layers.push_back({slot.prefix, slot.atlas + "/" + name});
            drawDoll(cr, layers, x + 3, cy + 3, kCellW - 6, kCellH - kLabelH - 3, view);
            // The button thumbnail in the corner, as the wardrobe grid will show it.
            if (slot.prefix != "closeEyes") {
                const auto& t = sprite(slot.atlas + "/" + name + "_thumb");
                roundedRect(cr, x + 5, cy + 5, 52, 52, 8);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, 0.6, 0.35, 0.6, 0.5);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                cairo_save(cr);
                cairo_translate(cr, x + 7, cy + 7);
                // The thumbnail's trimmed rect is stretched to 48 x 48 whatever its proportions,
                // and its offsets are not used. Starting 2 px inside the 52 px frame, it leaves an
                // even rim.
                cairo_scale(cr, 48.0 / t.w, 48.0 / t.h);
                cairo_set_source_surface(cr, t.page->surface(), -t.x, -t.y);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_rectangle(cr, 0, 0, t.w, t.h);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            std::string label = name;
            // An item the catalogue does not list is labelled with its name alone.
            if (auto it = m_catalogue.find(name); it != m_catalogue.end()) {
                label += "  " + std::to_string(it->second.first) + "pt";
                if (it->second.second) label += "  " + std::to_string(it->second.second) + "g";
            }
            text(cr, label, x + kCellW / 2.0, cy + kCellH - 10, 12, 0.35, 0.2, 0.35, true);
        }
        y += ((slot.count + kColumns - 1) / kColumns) * (kCellH + kGap);
    }
    sheet.savePng(outPath);
}

// Draws a row of whole dolls, one per body in the doll atlas, then a row of faces with open eyes,
// then for each tone a row of faces with its closed-eye pictures.
void ContactSheet::renderDolls(const std::string& outPath) {
    constexpr int kDollW = 300, kDollH = 533, kFaceW = 220, kFaceH = 240, kTop = 90, kLabel = 28;
    std::vector<std::string> bodies;
    for (const auto& name : atlasSprites("doll"))
        if (name.rfind("doll/body_", 0) == 0) bodies.push_back(name);
    // The closed-eye entries of each skin tone: closeEyes_<n> for the first, closeEyes_tone<t>_<n> for the others.
    std::vector<std::vector<std::string>> closed(bodies.size());
    // Becomes the longest row's length, which sets the sheet's width.
    size_t columns = bodies.size();
    for (size_t t = 0; t < bodies.size(); ++t) {
        // Tones are matched by position: the second body, t = 1, takes the names that begin with
        // "makeup/closeEyes_tone2_".
        std::string prefix = t == 0 ? "makeup/closeEyes_" : "makeup/closeEyes_tone" + std::to_string(t + 1) + "_";
        // The first tone's prefix also begins the names of the others, such as
        // "closeEyes_tone2_1"; asking for a digit right after the prefix keeps those out.
        for (const auto& name : atlasSprites("makeup"))
            if (name.rfind(prefix, 0) == 0 && name.find("_thumb") == std::string::npos &&
                std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
                closed[t].push_back(name);
        auto number = [](const std::string& name) { return std::stoi(name.substr(name.rfind('_') + 1)); };
        // Name order would put number 10 before 2, so the pictures are sorted by the number after
        // the last underscore.
        std::sort(closed[t].begin(), closed[t].end(), [&](auto& a, auto& b) { return number(a) < number(b); });
        columns = std::max(columns, closed[t].size());
    }
    int width = kGap + static_cast<int>(columns) * (std::max(kDollW, kFaceW) + kGap);
    // One row of dolls and 1 + bodies.size() rows of faces, as many as the calls to faces() below.
    int height = kTop + (kDollH + kLabel + kGap) + static_cast<int>(1 + bodies.size()) * (kFaceH + kLabel + kGap) + 20;
    Surface sheet(width, height);
    cairo_t* cr = sheet.context();
    pageBackground(cr, height, "The doll in every skin tone");
    const PixelRect whole{0, 0, 720, 1280}, face{250, 90, 220, 240};
    auto base = [&](const std::string& body) {
        return std::vector<Layer>{{"body", body}, {"eyes", "doll/eyes_1"}, {"brows", "doll/brows_1"}, {"lips", "doll/lips_1"}};
    };
    double y = kTop;
    for (size_t i = 0; i < bodies.size(); ++i) {
        double x = kGap + static_cast<double>(i) * (kDollW + kGap);
        cellBackground(cr, x, y, kDollW, kDollH + kLabel);
        drawDoll(cr, base(bodies[i]), x + 4, y + 4, kDollW - 8, kDollH - 8, whole);
        text(cr, bodies[i], x + kDollW / 2.0, y + kDollH + kLabel - 10, 14, 0.35, 0.2, 0.35, true);
    }
    y += kDollH + kLabel + kGap;
    // Draws one row and moves y below it, so the order of the calls is the order on the sheet. It
    // needs a label for each entry of rows. An empty row still takes its height, which the sheet's
    // height counts on.
    auto faces = [&](const std::vector<std::vector<Layer>>& rows, const std::vector<std::string>& labels) {
        for (size_t i = 0; i < rows.size(); ++i) {
            double x = kGap + static_cast<double>(i) * (kFaceW + kGap);
            cellBackground(cr, x, y, kFaceW, kFaceH + kLabel);
            drawDoll(cr, rows[i], x + 3, y + 3, kFaceW - 6, kFaceH - 6, face);
            text(cr, labels[i], x + kFaceW / 2.0, y + kFaceH + kLabel - 10, 13, 0.35, 0.2, 0.35, true);
        }
        y += kFaceH + kLabel + kGap;
    };
    std::vector<std::vector<Layer>> rows;
    for (const auto& b : bodies) rows.push_back(base(b));
    faces(rows, bodies);
    for (size_t t = 0; t < bodies.size(); ++t) {
        rows.clear();
        for (const auto& c : closed[t]) {
            rows.push_back(base(bodies[t]));
            // May go at the end, since drawDoll sorts the layers.
            rows.back().push_back({"closeEyes", c});
        }
        faces(rows, closed[t]);
    }
    sheet.savePng(outPath);
}

// Measures every cell, flows them into rows under each atlas's heading and the rows onto pages.
std::vector<ContactSheet::KitPage> ContactSheet::layoutKit(const std::vector<std::string>& atlases) {
    Surface scratch(1, 1);  // measures the labels before any page exists
    cairo_t* measure = scratch.context();
    const double inner = kKitW - 2 * kKitMargin;
    // The lowest a row may reach, which leaves room for the margin under it: 7976 px.
    const double bottom = kMaxKitPageH - kKitMargin;
    std::vector<KitPage> pages(1);
    // y is where the next thing goes; bottomOfRows is the end of the last row without the gap
    // after it, and page heights are taken from that.
    double y = kKitTop, bottomOfRows = 0;
    auto heading = [&](const std::string& title, const std::string& detail) {
        pages.back().headings.push_back({title, detail, y});
        y += kKitHeadingH;
    };
    auto newPage = [&] {
        // The old page's height has to be set before the new page is added, because pages.back()
        // then means the new one.
        pages.back().height = bottomOfRows + kKitMargin;
        pages.emplace_back();
        y = kKitTop;
    };

    for (const auto& atlas : atlases) {
        std::vector<std::vector<KitCell>> rows(1);
        double rowW = 0;
        auto names = atlasSprites(atlas);
        for (const auto& name : names) {
            const auto& r = sprite(name);
            KitCell c{name, std::to_string(r.sourceW) + "\u00d7" + std::to_string(r.sourceH)};
            // Size of all that the cell shows, in source px. A nine-slice picture has two showings
            // side by side, so widths add up and the taller height counts; the gap between them is
            // in sheet px and is not scaled.
            double sw = r.sourceW, sh = r.sourceH, gap = 0;
            if (r.border) {
                std::tie(c.stretchW, c.stretchH) = stretchedSize(r.sourceW, r.sourceH, *r.border);
                const auto& [bl, bt, br, bb] = *r.border;
                c.size += "  slice " + std::to_string(bl) + " " + std::to_string(bt) + " " + std::to_string(br) + " " +
                          std::to_string(bb) + "  stretched to " + std::to_string(c.stretchW) + "\u00d7" +
                          std::to_string(c.stretchH);
                sw += c.stretchW, sh = std::max(sh, double(c.stretchH)), gap = kStretchGap;
            }
            // Never enlarges. A plain 1080 x 1920 picture is held by its height, 440 / 1920 =
            // 0.229, and labelled "shown at 23%".
            c.scale = std::min({1.0, kKitMaxPictureH / sh, (inner - 2 * kKitPad - gap) / sw});
            if (c.scale < 1) c.size += "  shown at " + std::to_string(int(std::lround(c.scale * 100))) + "%";
            // Both label lines can be wider than the picture, so they are measured as well, after
            // the size line has got its last part.
            c.w = std::max({sw * c.scale + gap, textWidth(measure, c.name, 15), textWidth(measure, c.size, 12)}) +
                  2 * kKitPad;
            c.h = std::ceil(sh * c.scale) + 2 * kKitPad + kKitLabelH;
            // Whole widths and heights keep every cell on whole pixels, so the int casts in
            // renderKit's list lose nothing.
            c.w = std::ceil(c.w);
            // rowW already holds the gap after each cell. At 2800, a cell of 230 px would reach
            // 3030, past the 3024 available, and starts a new row. The first test keeps an empty
            // row from being left behind.
            if (rowW > 0 && rowW + c.w > inner) rows.emplace_back(), rowW = 0;
            rowW += c.w + kKitGap;
            rows.back().push_back(std::move(c));
        }

        // Place the rows, each page at most kMaxKitPageH tall; an atlas carried over repeats its heading.
        auto rowH = [](const std::vector<KitCell>& row) {
            double h = 0;
            for (const auto& c : row) h = std::max(h, c.h);
            return h;
        };
        // Keeps a heading together with its first row. The first test stops a page with nothing on
        // it from being closed.
        if (y > kKitTop && y + kKitHeadingH + rowH(rows.front()) > bottom) newPage();
        // Present for certain, because atlasSprites above has loaded the atlas.
        const auto& atlasPages = m_pages.at(atlas);
        std::string detail = std::to_string(names.size()) + " sprites, ";
        if (atlasPages.size() == 1) {
            const auto& page = *atlasPages.front();
            detail += "page " + std::to_string(page.width()) + "\u00d7" + std::to_string(page.height());
        } else {
            double mpx = 0;
            for (const auto& page : atlasPages) mpx += page->width() * static_cast<double>(page->height()) / 1e6;
            char text[64];
            std::snprintf(text, sizeof text, "%zu pages, %.1f Mpx", atlasPages.size(), mpx);
            detail += text;
        }
        heading(atlas, detail);
        for (auto& row : rows) {
            double h = rowH(row);
            // The first row was checked with its heading above, so only later rows may break here.
            // A row is at most 440 + 20 + 42 = 502 px tall and therefore fits on a fresh page.
            if (&row != &rows.front() && y + h > bottom) {
                newPage();
                heading(atlas + " (continued)", detail);
            }
            double x = kKitMargin;
            for (auto& c : row) {
                c.x = x, c.y = y;
                x += c.w + kKitGap;
                // The cells move out of the row, which is why its height was taken before.
                pages.back().cells.push_back(std::move(c));
            }
            bottomOfRows = y + h;
            y += h + kKitGap;
        }
        y += kKitGap;
    }
    // newPage sets a page's height only when another follows, so the last one is set here.
    pages.back().height = bottomOfRows + kKitMargin;
    return pages;
}

void ContactSheet::renderKit(const std::vector<std::string>& atlases, const std::string& listPath) {
    auto pages = layoutKit(atlases);
    // Draw and write the pages, then the list that names them; pages an earlier, longer sheet left behind go.
    namespace fs = std::filesystem;
    // The pages go beside the list and take its stem: "kit.json" gives "kit.png" when there is one
    // page, else "kit-1.png", "kit-2.png" and so on.
    fs::path list(listPath);
    std::string stem = list.stem().string();
    auto pageName = [&](size_t i) {
        return pages.size() == 1 ? stem + ".png" : stem + "-" + std::to_string(i + 1) + ".png";
    };
    nlohmann::json out = {{"pages", nlohmann::json::array()}, {"sprites", nlohmann::json::object()}};
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto& page = pages[p];
        Surface sheet(kKitW, static_cast<int>(std::ceil(page.height)));
        cairo_t* cr = sheet.context();
        std::string title = "UI kit";
        if (pages.size() > 1) title += ", page " + std::to_string(p + 1) + " of " + std::to_string(pages.size());
        pageBackground(cr, sheet.height(), title);
        for (const auto& h : page.headings) {
            text(cr, h.title, kKitMargin, h.y + 36, 28, 0.45, 0.16, 0.42, false);
            // The detail starts 16 px after the title, so the title is measured at the size it was
            // drawn in, 28.
            text(cr, h.detail, kKitMargin + textWidth(cr, h.title, 28) + 16, h.y + 36, 15, 0.55, 0.4, 0.55, false);
        }
        for (const auto& c : page.cells) {
            const auto& r = sprite(c.name);
            double s = c.scale, px = c.x + kKitPad, py = c.y + kKitPad;
            cellBackground(cr, c.x, c.y, c.w, c.h);
            // Covers the untrimmed source, so the margins that trimming cut away can be seen too.
            checker(cr, px, py, r.sourceW * s, r.sourceH * s);
            cairo_save(cr);
            cairo_translate(cr, px, py);
            // paint() works in source px, so moving and scaling first puts the picture into the
            // cell.
            cairo_scale(cr, s, s);
            r.paint(cr);
            cairo_restore(cr);
            if (r.border) {
                sliceLines(cr, px, py, s, r.sourceW, r.sourceH, *r.border);
                // Starts the stretched showing on a whole pixel, as the first picture's scaled
                // width may end between two.
                double sx = std::round(px + r.sourceW * s + kStretchGap);
                checker(cr, sx, py, c.stretchW * s, c.stretchH * s);
                r.paintSliced(cr, sx, py, s, c.stretchW, c.stretchH);
                sliceLines(cr, sx, py, s, c.stretchW, c.stretchH, *r.border);
            }
            text(cr, c.name, px, c.y + c.h - kKitPad - 20, 15, 0.35, 0.2, 0.35, false);
            text(cr, c.size, px, c.y + c.h - kKitPad - 3, 12, 0.55, 0.4, 0.55, false);
            // Records the page and the whole cell, labels and padding included, in sheet px.
            out["sprites"][c.name] = {
                {"page", pageName(p)}, {"x", int(c.x)}, {"y", int(c.y)}, {"w", int(c.w)}, {"h", int(c.h)}};
        }
        sheet.savePng((list.parent_path() / pageName(p)).string());
        out["pages"].push_back(pageName(p));
    }
    std::error_code ignored;
    // With several pages none has the plain name, so a file of that name is left from a one-page
    // sheet. The error_code form does not throw when there is no such file.
    if (pages.size() > 1) fs::remove(list.parent_path() / (stem + ".png"), ignored);
    // Numbering starts at 1, so three pages leave 4 as the first stale number, while a single page
    // makes every numbered file stale. The loop stops at the first number it cannot remove, so it
    // counts on numbers without gaps.
    size_t stale = pages.size() > 1 ? pages.size() + 1 : 1;
    while (fs::remove(list.parent_path() / (stem + "-" + std::to_string(stale++) + ".png"), ignored)) {
    }
    // Written last, when every page it names has been saved.
    writeFileIfChanged(listPath, out.dump(2) + "\n");
}

}  // namespace glamora::art
