#pragma once
// Builds an event's item catalogue from the same tables as its pictures: one entry per item its wardrobe buttons
// or the opponent can produce, in wardrobe order. Every third item of a category starts locked; locked items score
// higher and cost 400-1000 gems (two to four wins); scores spread from 10 to 100 so outfits really differ.
#include <string>
#include <vector>

#include "ItemTable.h"

namespace glamora::art {

class CatalogueBuilder {
public:
    // The catalogue's JSON text (an array of {"ItemName","IsLock","score","requiredGems"}).
    static std::string build(const std::string& event, const std::vector<WardrobeSlot>& wardrobe);
    // The screen's wardrobe: for every category its atlas, first number and count.
    static std::string manifest(const std::vector<std::pair<std::string, std::vector<WardrobeSlot>>>& events);
};

}  // namespace glamora::art
