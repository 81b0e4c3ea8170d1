/*
 * Reads item tables from JSON into checked structures, scores single items against an event's
 * theme, and works out which pictures each event's screen shows. Loading runs in a fixed order,
 * theme, then palettes, then atlases, and stops at the first fault with an ArtError that carries
 * the path. Later steps rely on those checks: a loaded category is never empty or listed twice,
 * and each recipe's palette exists in its own table. Resolving then takes an event table and the
 * shared one, both already loaded.
 */
#include "ItemTable.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ArtError.h"
#include "FileIo.h"
#include "Wardrobe.h"

namespace glamora::art {
namespace {

// Compares whole words exactly, case included; one match among the category and the three recipe
// words is enough.
bool names(const std::vector<std::string>& list, const std::string& prefix, const ItemRecipe& recipe) {
    for (const auto& word : list)
        if (word == prefix || word == recipe.templateName || word == recipe.palette || word == recipe.motif)
            return true;
    return false;
}

}  // namespace

// Signature is tested first, so an item matched by both lists counts as a signature piece.
Theme::Level Theme::level(const std::string& prefix, const ItemRecipe& recipe) const {
    if (names(signature, prefix, recipe)) return Level::Signature;
    if (names(suits, prefix, recipe)) return Level::Suits;
    return Level::Plain;
}

// A category's own ladder replaces the default one entirely; the two are never mixed. With the
// ladder 1, 2, 3, 1, a locked signature item scores 3 + 1 = 4 and an unlocked plain one scores 1.
int Theme::score(const std::string& prefix, const ItemRecipe& recipe, bool isLocked) const {
    auto own = byCategory.find(prefix);
    const Ladder& l = own != byCategory.end() ? own->second : ladder;
    Level at = level(prefix, recipe);
    int points = at == Level::Signature ? l.signatureScore : at == Level::Suits ? l.suited : l.plain;
    return points + (isLocked ? l.locked : 0);
}

ItemTable ItemTable::load(const std::string& path) {
    ItemTable t;
    t.path = path;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(readFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(path, std::string("not valid JSON: ") + e.what());
    }
    try {
        t.event = j.value("event", "");
        t.economy = j.value("economy", "");
        if (j.contains("theme")) {
            const auto& th = j.at("theme");
            t.theme.signature = th.at("signature").get<std::vector<std::string>>();
            t.theme.suits = th.at("suits").get<std::vector<std::string>>();
            // "scores": {"default": {"plain", "suits", "signature", "locked"}, "<prefix>": {...}, ...}
            for (auto& [key, value] : th.at("scores").items()) {
                // The values fill Ladder by position, so this order must match the order of its
                // fields.
                Ladder l{value.at("plain").get<int>(), value.at("suits").get<int>(),
                         value.at("signature").get<int>(), value.at("locked").get<int>()};
                // Suits may equal plain, but signature must be strictly higher: 1, 1, 2, 0 passes,
                // while 1, 2, 2, 0 is refused.
                if (l.plain < 1 || l.suited < l.plain || l.signatureScore <= l.suited || l.locked < 0)
                    throw ArtError(path, "theme scores of '" + key +
                                             "': plain at least 1, suits at least plain, signature above suits, "
                                             "locked at least 0");
                if (key == "default")
                    t.theme.ladder = l;
                else if (Wardrobe::find(key) && Wardrobe::find(key)->inCatalogue)
                    t.theme.byCategory[key] = l;
                else
                    throw ArtError(path, "theme scores for '" + key + "', which is no category of the catalogue");
            }
            // Without this check, a theme lacking the entry would silently score with the numbers
            // built into Ladder.
            if (!th.at("scores").contains("default")) throw ArtError(path, "theme scores need a \"default\" ladder");
        } else if (!t.event.empty()) {
            throw ArtError(path, "an event's table needs a theme");
        }
        // Short forms such as #abc fail on length. The character is taken as unsigned because
        // isxdigit is undefined for negative values.
        auto isColour = [](const std::string& c) {
            return c.size() == 7 && c[0] == '#' &&
                   std::all_of(c.begin() + 1, c.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; });
        };
        // Palettes are read before the atlases because each recipe below is checked against them.
        for (auto& [name, pal] : j.at("palettes").items()) {
            if (!pal.is_array() || pal.size() != 2) throw ArtError(path, "palette '" + name + "' needs two colours");
            Palette p{pal[0].get<std::string>(), pal[1].get<std::string>()};
            if (!isColour(p.main) || !isColour(p.accent))
                throw ArtError(path, "palette '" + name + "' colours must be #rrggbb");
            t.palettes[name] = p;
        }
        for (auto& [atlas, cats] : j.at("atlases").items()) {
            for (auto& [prefix, items] : cats.items()) {
                // closeEyes is refused as a category of its own, since resolveWardrobe derives its
                // entries from eyeshade.
                if (!Wardrobe::isDollPart(prefix) && (!Wardrobe::find(prefix) || prefix == "closeEyes"))
                    throw ArtError(path, "unknown category '" + prefix + "' in atlas " + atlas);
                // The same prefix under two atlases is refused too: find returns the first match,
                // so the second would never be seen.
                if (t.find(prefix)) throw ArtError(path, "category '" + prefix + "' listed twice");
                CategoryTable c{atlas, prefix, {}};
                for (auto& item : items) {
                    std::istringstream words(item.get<std::string>());
                    ItemRecipe recipe;
                    std::string extra;
                    // Fewer than three words fail the first read, and a fourth word makes the
                    // second succeed; either way the item is refused.
                    if (!(words >> recipe.templateName >> recipe.palette >> recipe.motif) || (words >> extra))
                        throw ArtError(
                            path, prefix + ": item '" + item.get<std::string>() + "' must be 'template palette motif'");
                    if (!t.palettes.count(recipe.palette))
                        throw ArtError(path, prefix + ": unknown palette '" + recipe.palette + "'");
                    c.items.push_back(recipe);
                }
                // An empty category in an event's table would hide the shared one in
                // resolveWardrobe and leave the screen with no pictures for it.
                if (c.items.empty()) throw ArtError(path, "category '" + prefix + "' has no items");
                t.categories.push_back(c);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(path, std::string("malformed item table: ") + e.what());
    }
    return t;
}

// The pointer refers into categories, so it holds only while the table lives and that vector is
// unchanged.
const CategoryTable* ItemTable::find(const std::string& prefix) const {
    for (const auto& c : categories)
        if (c.prefix == prefix) return &c;
    return nullptr;
}

std::vector<WardrobeSlot> resolveWardrobe(const ItemTable& event, const ItemTable& shared) {
    std::vector<WardrobeSlot> slots;
    for (const auto& category : Wardrobe::categories()) {
        std::string prefix(category.prefix);
        // Closed eyes are made beside the eye shades they go with: entry 0 bare, entry n for eye shade n.
        std::string source = prefix == "closeEyes" ? "eyeshade" : prefix;
        // An event's own category replaces the shared one whole; their items are not added
        // together.
        const CategoryTable* c = event.find(source);
        if (!c) c = shared.find(source);
        if (!c) throw ArtError(event.path, "the " + event.event + " screen has no pictures for '" + prefix + "'");
        int count = static_cast<int>(c->items.size());
        // With 8 eye shades, closeEyes gets count 9 from 0, so entries 0 to 8, while eyeshade gets
        // count 8 from 1, so entries 1 to 8.
        if (prefix == "closeEyes")
            slots.push_back({prefix, c->atlas, count + 1, 0});
        else
            slots.push_back({prefix, c->atlas, count, 1});
    }
    return slots;
}

}  // namespace glamora::art
