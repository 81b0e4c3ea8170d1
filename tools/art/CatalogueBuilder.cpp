/*
 * Turns the item tables into two JSON texts: one event's catalogue, with the lock, score and gem
 * price of its items, and the manifest of wardrobe slots with the layer order. Neither method
 * keeps state or writes a file. Ordered JSON objects keep their keys as added, so the slots stay
 * in wardrobe order.
 */
#include "CatalogueBuilder.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "Wardrobe.h"

namespace glamora::art {
namespace {

uint32_t fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

std::string CatalogueBuilder::build(const ItemTable& event, const ItemTable& shared,
                                    const std::vector<WardrobeSlot>& wardrobe) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& slot : wardrobe) {
        if (!Wardrobe::find(slot.prefix)->inCatalogue) continue;
        const CategoryTable* table = event.find(slot.prefix);
        if (!table) table = shared.find(slot.prefix);
        for (int n = 1; n <= slot.count; ++n) {
            std::string name = slot.prefix + "_" + std::to_string(n);
            // The event is part of the hashed text, so items of the same name can cost differently
            // in two events. h % 46 gives 0-45, stretched to 0-600 and rounded down to fifties: a
            // remainder of 20 gives 266, then 666, so 650 gems.
            uint32_t h = fnv1a(event.event + "/" + name);
            bool locked = n % 3 == 0;
            // The price tier is the item's own (by its name), whatever it scores, so prices never move with scores.
            int price = locked ? (400 + static_cast<int>(h % 46) * 600 / 45) / 50 * 50 : 0;
            // The category must be in one of the two tables, with at least slot.count recipes
            // there.
            const ItemRecipe& recipe = table->items[static_cast<size_t>(n - 1)];
            int score = event.theme.score(slot.prefix, recipe, locked);
            items.push_back({{"ItemName", name}, {"IsLock", locked}, {"score", score}, {"requiredGems", price}});
        }
    }
    std::string text = "[\n";
    for (size_t i = 0; i < items.size(); ++i) text += "  " + items[i].dump() + (i + 1 < items.size() ? ",\n" : "\n");
    return text + "]\n";
}

std::string CatalogueBuilder::manifest(const std::vector<std::pair<std::string, std::vector<WardrobeSlot>>>& events) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [event, slots] : events) {
        nlohmann::ordered_json e = nlohmann::ordered_json::object();
        for (const auto& s : slots) e[s.prefix] = {{"atlas", s.atlas}, {"first", s.first}, {"count", s.count}};
        j["MakeupScene_" + event] = e;
    }
    nlohmann::ordered_json layers = nlohmann::ordered_json::array();
    for (auto l : Wardrobe::layerOrder()) layers.push_back(std::string(l));
    return nlohmann::ordered_json{{"layers", layers}, {"events", j}}.dump(1) + "\n";
}

}  // namespace glamora::art
