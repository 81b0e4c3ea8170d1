#pragma once
// The dress-up screen's 28 categories in the wardrobe's field order, with the item-name prefix each category's
// pictures and catalogue entries use, and the order in which the doll's layers stack (back to front).
#include <string>
#include <string_view>
#include <vector>

namespace glamora::art {

struct Category {
    std::string_view prefix;    // item names are prefix_1 .. prefix_N; "closeEyes" counts from 0
    std::string_view listName;  // the wardrobe's picture list
    bool inCatalogue;           // closed eyes are pictures only, never worn items
};

class Wardrobe {
public:
    static const std::vector<Category>& categories();
    static const Category* find(std::string_view prefix);
    // Doll parts drawn under every layer: body (per skin tone), open eyes, natural brows and lips; and the face the
    // spa works on, one per skin tone.
    static bool isDollPart(std::string_view prefix);
    // Back-to-front stacking of the doll's pictures: the doll parts first, then every category.
    static const std::vector<std::string_view>& layerOrder();
    // How many items each category must offer on every event's screen.
    static int minimumItems(std::string_view prefix);
};

}  // namespace glamora::art
