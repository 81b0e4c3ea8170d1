#pragma once
// The wardrobe's 28 categories as one table: each row names the category's picture list and doll image (as the
// dress-up controller and the opponent's figure both spell them), its item handler, the item-name prefix, what
// putting it on takes off on the player's and on the opponent's figure, and whether each choice is mirrored on
// the opponent. The dress-up screen makes its 27 Show<category> handlers from this table.
//
// The pictures of each category come from resources/Wardrobe.json, made by the art build: for every dress-up
// scene ("MakeupScene_Party" …) and prefix, the atlas, the first picture number and the count. Item n of a
// category (n from 1) is the picture "<atlas>/<prefix>_<first + n - 1>" and carries the catalogue name
// "<prefix>_<n>"; its button shows "<atlas>/<prefix>_<first + n - 1>_thumb".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"

enum class Category : std::uint8_t {
    Caps, Blush, Earing, Eyelashes, EyeShades, Lens, HairBand, Lipstick, Mask, Necklace, NosePin, Tikka, Viels,
    CloseEyes, Eyebrow, Frocks, Jeans, Hair, Glasses, HandBag, Sarhi, Shirts, Shoes, Skirts, WeddingDress, Jackets,
    Gloves, Socks,
};
inline constexpr std::size_t kCategoryCount = 28;

// A set of categories, for the take-off rules.
using CategorySet = std::uint32_t;
constexpr CategorySet categories(std::initializer_list<Category> list) {
    CategorySet set = 0;
    for (Category c : list) set |= CategorySet(1) << static_cast<unsigned>(c);
    return set;
}
constexpr bool contains(CategorySet set, Category c) { return (set >> static_cast<unsigned>(c)) & 1u; }

// The pictures of every category, in table order (All<category>), item 1 first; the closed eyes from entry 0.
using PictureLists = std::array<std::vector<glamora::SpriteRef>, kCategoryCount>;

struct CategoryInfo {
    Category category;
    const char* list;     // "AllFrocks"
    const char* image;    // "img_Frock"
    const char* handler;  // "ShowFrock"; nullptr for the closed eyes, which blinking and eye shades drive
    const char* prefix;   // "frock": item names and picture names
    CategorySet takesOff;          // hidden on the player's figure before the item is looked at
    CategorySet takesOffOpponent;  // hidden on the opponent's figure at the same moment
    bool mirrored;                 // each choice also gives the opponent a random item of the category
};

class Wardrobe {
public:
    static const std::array<CategoryInfo, kCategoryCount> kCategories;
    static const CategoryInfo& info(Category c) { return kCategories[static_cast<std::size_t>(c)]; }

    // Where one category's pictures of one event are.
    struct Pictures {
        std::string atlas;
        int first = 1;
        int count = 0;
    };
    // The pictures of every category for a dress-up scene, in table order; none (logged) when Wardrobe.json is
    // missing or unreadable or does not know the scene. A category the scene lacks has a count of 0.
    static std::optional<std::array<Pictures, kCategoryCount>> picturesOf(std::string_view sceneName);
    // The same from a Wardrobe.json text (for tests and tools).
    static std::optional<std::array<Pictures, kCategoryCount>> parse(std::string_view text,
                                                                     std::string_view sceneName, std::string& error);

    // Sprite names of item n (from 1) and its thumbnail; the closed eyes are drawn on the skin, so theirs depends on
    // the skin tone (state/SkinTone.h) of the doll that wears them.
    static std::string pictureName(const Pictures& pictures, const CategoryInfo& info, int n, int tone = 1);
    static std::string thumbnailName(const Pictures& pictures, const CategoryInfo& info, int n);
    // The pictures themselves, item 1 first (the closed eyes from entry 0, in the skin tone given).
    static std::vector<glamora::SpriteRef> loadList(const Pictures& pictures, const CategoryInfo& info, int tone = 1);
};
