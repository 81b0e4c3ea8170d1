#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "ArtError.h"
#include "FileIo.h"
#include "Wardrobe.h"

namespace glamora::art {

struct ContactSheet::SpriteRef {
    Surface* page = nullptr;
    int x = 0, y = 0, w = 0, h = 0, offsetX = 0, offsetY = 0, sourceW = 0, sourceH = 0;
};

struct ContactSheet::Slot {
    std::string prefix, atlas;
    int first = 1, count = 0;
};

namespace {

constexpr int kCellW = 170, kCellH = 262, kLabelH = 30, kHeadW = 184, kGap = 8;
constexpr int kOutfitW = 260, kOutfitH = 440, kColumns = 10;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, double r, double g, double b,
          bool centre) {
    cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, centre ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_show_text(cr, s.c_str());
}

// A small fixed generator so each event's sample outfits are the same on every build.
struct Dice {
    uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    }
};

}  // namespace

ContactSheet::ContactSheet(std::string atlasDir, const std::string& manifestPath, const std::string& cataloguePath,
                           std::string event)
    : m_atlasDir(std::move(atlasDir)), m_event(std::move(event)) {
    try {
        auto manifest = nlohmann::json::parse(readFile(manifestPath));
        for (auto& [prefix, s] : manifest.at("events").at("MakeupScene_" + m_event).items())
            m_slots.push_back({prefix, s.at("atlas"), s.at("first"), s.at("count")});
        for (auto& item : nlohmann::json::parse(readFile(cataloguePath)))
            m_catalogue[item.at("ItemName")] = {item.at("score"), item.at("IsLock") ? int(item.at("requiredGems")) : 0};
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(manifestPath, std::string("cannot read wardrobe or catalogue: ") + e.what());
    }
}

ContactSheet::~ContactSheet() = default;

const ContactSheet::SpriteRef& ContactSheet::sprite(const std::string& name) {
    auto it = m_sprites.find(name);
    if (it != m_sprites.end()) return it->second;
    std::string atlas = name.substr(0, name.find('/'));
    if (!m_pages.count(atlas)) {
        std::string indexPath = m_atlasDir + "/" + atlas + ".json";
        auto index = nlohmann::json::parse(readFile(indexPath));
        auto page = std::make_unique<Surface>(Surface::loadPng(m_atlasDir + "/" + atlas + ".png"));
        for (auto& [n, s] : index.at("sprites").items())
            m_sprites[n] = {page.get(),   s["x"],       s["y"],       s["w"],      s["h"],
                            s["offsetX"], s["offsetY"], s["sourceW"], s["sourceH"]};
        m_pages[atlas] = std::move(page);
    }
    it = m_sprites.find(name);
    if (it == m_sprites.end()) throw ArtError(m_atlasDir + "/" + atlas + ".json", "no sprite '" + name + "'");
    return it->second;
}

std::string ContactSheet::itemSprite(const std::string& prefix, int n) const {
    for (const auto& s : m_slots)
        if (s.prefix == prefix) return s.atlas + "/" + prefix + "_" + std::to_string(n);
    throw ArtError(m_event, "no category '" + prefix + "'");
}

// Draws the doll region `view` (canvas px) into the box, fitted and centred, layers in the wardrobe's order.
void ContactSheet::drawDoll(cairo_t* cr, std::vector<Layer> layers, double x, double y, double w, double h,
                            PixelRect view) {
    const auto& order = Wardrobe::layerOrder();
    auto rank = [&](const Layer& l) { return std::find(order.begin(), order.end(), l.prefix) - order.begin(); };
    std::stable_sort(layers.begin(), layers.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); });
    double s = std::min(w / view.w, h / view.h);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + (w - view.w * s) / 2, y + (h - view.h * s) / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -view.x, -view.y);
    for (const auto& l : layers) {
        const auto& r = sprite(l.sprite);
        cairo_set_source_surface(cr, r.page->surface(), r.offsetX - r.x, r.offsetY - r.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, r.offsetX, r.offsetY, r.w, r.h);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Clothes are shown on the whole doll; smaller things on the part of the doll their pictures cover.
PixelRect ContactSheet::categoryView(const Slot& slot) {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;
    for (int n = slot.first; n < slot.first + slot.count; ++n) {
        const auto& r = sprite(slot.atlas + "/" + slot.prefix + "_" + std::to_string(n));
        x0 = std::min(x0, r.offsetX), y0 = std::min(y0, r.offsetY);
        x1 = std::max(x1, r.offsetX + r.w), y1 = std::max(y1, r.offsetY + r.h);
    }
    // Body wear keeps the face in view so the sheet still reads as a dressed doll.
    if (y1 - y0 > 420) y0 = std::min(y0, 190);
    int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    int h = std::max({(y1 - y0) * 13 / 10, (x1 - x0) * 13 / 10 * (kCellH - kLabelH) / kCellW, 120});
    int w = h * kCellW / (kCellH - kLabelH);
    return {cx - w / 2, cy - h / 2, w, h};
}

// Whole outfits picked by the opponent's rules for this event, with some make-up on.
std::vector<std::vector<ContactSheet::Layer>> ContactSheet::outfits() {
    std::map<std::string, int> counts;
    for (const auto& s : m_slots) counts[s.prefix] = s.count;
    std::vector<std::vector<Layer>> result;
    Dice dice{static_cast<uint32_t>(std::hash<std::string>{}(m_event)&0xffffu) + 7u};
    for (int o = 0; o < 6; ++o) {
        std::vector<Layer> layers;
        auto wear = [&](const std::string& p) { layers.push_back({p, itemSprite(p, 1 + dice.below(counts[p]))}); };
        for (auto p : {"hair", "necklace", "handBag", "shoes", "lipstick", "blush", "eyeshade", "eyelashes"}) wear(p);
        if (m_event == "Indian") {
            for (auto p : {"sarhi", "earing", "nosepin"}) wear(p);
            wear(std::vector<std::string>{"cap", "hairband", "tikka"}[static_cast<size_t>(dice.below(3))]);
        } else if (m_event == "Wedding") {
            for (auto p : {"weddingDress", "viels"}) wear(p);
            if (o % 2) wear("hairband");
        } else {
            int top = o % 3;  // one of each kind of top across the row
            if (top == 0) wear("jacket"), wear("shirt");
            if (top == 1) wear("frock"), wear("jeans");
            if (top == 2) wear("shirt");
            if (top != 1) wear(dice.below(2) ? "skirt" : "jeans");
            if (o >= 3) wear(dice.below(2) ? "cap" : "hairband");
            if (o == 4) wear("glasses");
        }
        result.push_back(layers);
    }
    return result;
}

void ContactSheet::render(const std::string& outPath) {
    std::vector<Layer> doll = {
        {"body", "doll/body_1"}, {"eyes", "doll/eyes_1"}, {"brows", "doll/brows_1"}, {"lips", "doll/lips_1"}};
    int rows = 0;
    for (const auto& s : m_slots) rows += (s.count + kColumns - 1) / kColumns;
    int width = kHeadW + kColumns * (kCellW + kGap) + kGap;
    int height = 90 + kOutfitH + 40 + rows * (kCellH + kGap) + 20;
    Surface sheet(width, height);
    cairo_t* cr = sheet.context();
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.99, 0.93, 0.96);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.93, 0.90, 0.99);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    text(cr, m_event + " wardrobe", 24, 58, 40, 0.45, 0.16, 0.42, false);

    auto cellBackground = [&](double x, double y, double w, double h) {
        roundedRect(cr, x, y, w, h, 14);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.97, 0.92, 0.97);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 0.6, 0.35, 0.6, 0.35);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };

    double y = 90;
    auto looks = outfits();
    for (size_t i = 0; i < looks.size(); ++i) {
        double x = kGap + static_cast<double>(i) * (kOutfitW + kGap);
        cellBackground(x, y, kOutfitW, kOutfitH);
        // The same doll in every skin tone: the player's and the opponents' looks.
        auto layers = doll;
        layers[0].sprite = "doll/body_" + std::to_string(1 + i % 4);
        layers.insert(layers.end(), looks[i].begin(), looks[i].end());
        drawDoll(cr, layers, x + 4, y + 4, kOutfitW - 8, kOutfitH - 8, {0, 0, 720, 1280});
    }
    y += kOutfitH + 40;

    for (const auto& slot : m_slots) {
        PixelRect view = categoryView(slot);
        text(cr, slot.prefix, 16, y + 40, 22, 0.45, 0.16, 0.42, false);
        text(cr, std::to_string(slot.count) + " items", 16, y + 66, 15, 0.55, 0.4, 0.55, false);
        for (int k = 0; k < slot.count; ++k) {
            int n = slot.first + k;
            double x = kHeadW + (k % kColumns) * (kCellW + kGap);
            double cy = y + (k / kColumns) * (kCellH + kGap);
            cellBackground(x, cy, kCellW, kCellH);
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
                cairo_scale(cr, 48.0 / t.w, 48.0 / t.h);
                cairo_set_source_surface(cr, t.page->surface(), -t.x, -t.y);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_rectangle(cr, 0, 0, t.w, t.h);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            std::string label = name;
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

}  // namespace glamora::art
