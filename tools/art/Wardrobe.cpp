/*
 * Holds the fixed tables of the wardrobe and answers lookups on them by item-name prefix. Prefixes
 * tie the tables together: each category's prefix appears once in the layer order, so a new
 * category needs an entry in both. The tables are built on first use and never change, so
 * references and pointers to them stay valid for callers to keep.
 */
#include "Wardrobe.h"

#include <algorithm>

namespace glamora::art {

const std::vector<Category>& Wardrobe::categories() {
    static const std::vector<Category> kCategories = {
        {"cap", "AllCaps", true},
        {"blush", "AllBlush", true},
        {"earing", "AllEaring", true},
        {"eyelashes", "AllEyelashes", true},
        {"eyeshade", "AllEyeShades", true},
        {"lens", "AllLens", true},
        {"hairband", "AllHairBand", true},
        {"lipstick", "AllLipstick", true},
        {"mask", "AllMask", true},
        {"necklace", "AllNecklace", true},
        {"nosepin", "AllNosePin", true},
        {"tikka", "AllTikka", true},
        {"viels", "AllViels", true},
        {"closeEyes", "AllCloseEyes", false},
        {"eyebrow", "AllEyebrow", true},
        {"frock", "AllFrocks", true},
        {"jeans", "AllJeans", true},
        {"hair", "AllHair", true},
        {"glasses", "AllGlasses", true},
        {"handBag", "AllHandBag", true},
        {"sarhi", "AllSarhi", true},
        {"shirt", "AllShirts", true},
        {"shoes", "AllShoes", true},
        {"skirt", "AllSkirts", true},
        {"weddingDress", "AllWeddingDress", true},
        {"jacket", "AllJackets", true},
        {"gloves", "AllGloves", true},
        {"socks", "AllSocks", true},
    };
    return kCategories;
}

// Compares exactly, capitals included: "handBag" is found, while "handbag" gives null, as do the
// doll parts.
const Category* Wardrobe::find(std::string_view prefix) {
    for (const auto& c : categories())
        if (c.prefix == prefix) return &c;
    return nullptr;
}

// "face" counts as a doll part but has no place in layerOrder, which lists the other four first.
bool Wardrobe::isDollPart(std::string_view prefix) {
    return prefix == "body" || prefix == "eyes" || prefix == "brows" || prefix == "lips" || prefix == "face";
}

// A later entry is drawn over an earlier one: closeEyes at index 21 covers eyeshade at 18, and
// eyebrow at 22 lies over both. The list has 32 entries, four doll parts and the 28 categories.
const std::vector<std::string_view>& Wardrobe::layerOrder() {
    // Legwear under the clothes, tops over bottoms, the jacket over everything worn on the body; face paint under
    // the closed eyes, which cover the open eyes while blinking; hair over the face, head wear over the hair.
    static const std::vector<std::string_view> kOrder = {
        "body",  "eyes",     "brows",    "lips",         "socks",     "jeans",     "shoes",   "skirt",
        "shirt", "frock",    "sarhi",    "weddingDress", "jacket",    "gloves",    "handBag", "necklace",
        "blush", "lipstick", "eyeshade", "lens",         "eyelashes", "closeEyes", "eyebrow", "nosepin",
        "hair",  "earing",   "mask",     "glasses",      "tikka",     "hairband",  "cap",     "viels",
    };
    return kOrder;
}

// The six make-up categories need 5 items and every other prefix gets 6, including one that is no
// category, since the prefix is not checked.
int Wardrobe::minimumItems(std::string_view prefix) {
    static const std::vector<std::string_view> kMakeup = {"blush", "eyelashes", "eyeshade",
                                                          "lens",  "lipstick",  "eyebrow"};
    return std::find(kMakeup.begin(), kMakeup.end(), prefix) != kMakeup.end() ? 5 : 6;
}

}  // namespace glamora::art
