#pragma once
// Builds an event's item catalogue from the same tables as its pictures: one entry per item its wardrobe buttons
// or the opponent can produce, in wardrobe order. Every third item of a category starts locked and costs 400-1000
// gems (two to four wins). Scores are small, so that a whole outfit totals tens and the judging counts it in a few
// seconds: an item scores by how well it suits the event (the event table's theme: plain, suits, signature) on its
// category's ladder, a locked item a little more.
#include <string>
#include <vector>

#include "ItemTable.h"

namespace glamora::art {

class CatalogueBuilder {
public:
    // The catalogue's JSON text (an array of {"ItemName","IsLock","score","requiredGems"}). An item's recipe comes
    // from the event's table, or from the shared one for a category the event has none of its own.
    static std::string build(const ItemTable& event, const ItemTable& shared,
                             const std::vector<WardrobeSlot>& wardrobe);
    // The screen's wardrobe: for every category its atlas, first number and count.
    static std::string manifest(const std::vector<std::pair<std::string, std::vector<WardrobeSlot>>>& events);
};

}  // namespace glamora::art
