#pragma once
// What the doll wears, as item numbers: one per category, 0 for none (the closed eyes are never part of it; they
// follow the eye shade). The dice, the saved outfits and "Wear again" work on this; wear() applies the wardrobe's
// take-off rules, so an outfit built step by step is one the wardrobe could have made.
//
// As text (a saved outfit, a capture's look) it is the worn items' catalogue names in table order, separated by
// spaces: "frock_2 jeans_1 hair_1". Text from the store or a file is outside input: parse() accepts only known
// prefixes with item numbers from 1 and one item per category, and says what was wrong otherwise.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dressup/Wardrobe.h"

class Outfit {
public:
    static constexpr int kMaxItemNumber = 999;

    int item(Category c) const { return m_items[static_cast<std::size_t>(c)]; }
    bool wears(Category c) const { return item(c) != 0; }
    // Puts item n on (0 takes the category off), after taking off what the category takes off.
    void wear(Category c, int n);
    // Sets the category alone, with no take-off rule (a doll read back as it is).
    void set(Category c, int n) { m_items[static_cast<std::size_t>(c)] = n; }
    bool empty() const;

    std::string text() const;
    static std::optional<Outfit> parse(std::string_view text, std::string& error);
    // "frock_2" to frock and 2; none when the name is not a category prefix and an item number.
    static std::optional<std::pair<Category, int>> itemOf(std::string_view name);

    bool operator==(const Outfit&) const = default;

private:
    std::array<int, kCategoryCount> m_items{};
};
