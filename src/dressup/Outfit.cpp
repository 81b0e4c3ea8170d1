/*
 * Changes an outfit by the take-off rules and converts it to and from text. parse() splits the
 * text at spaces, has itemOf() check each word, and gives back an outfit only if every word
 * passes.
 */
#include "dressup/Outfit.h"

#include <charconv>

void Outfit::wear(Category c, int n) {
    const CategoryInfo& info = Wardrobe::info(c);
    // This runs for n = 0 too, so wear(c, 0) also clears what c excludes, while set(c, 0) clears c
    // alone.
    for (const CategoryInfo& other : Wardrobe::kCategories)
        if (contains(info.takesOff, other.category)) set(other.category, 0);
    set(c, n);
}

bool Outfit::empty() const {
    for (int n : m_items)
        if (n != 0) return false;
    return true;
}

std::string Outfit::text() const {
    std::string out;
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        if (!wears(info.category)) continue;
        if (!out.empty()) out += ' ';
        out += std::string(info.prefix) + "_" + std::to_string(item(info.category));
    }
    return out;
}

std::optional<std::pair<Category, int>> Outfit::itemOf(std::string_view name) {
    auto underscore = name.rfind('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    std::string_view prefix = name.substr(0, underscore), number = name.substr(underscore + 1);
    int n = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    // The number must fill the rest of the name: frock_2x stops early, frock_ has no digits, and
    // frock_0 and frock_1000 are out of range. frock_02 passes as 2.
    if (number.empty() || error != std::errc{} || end != number.data() + number.size() || n < 1 || n > kMaxItemNumber)
        return std::nullopt;
    for (const CategoryInfo& info : Wardrobe::kCategories)
        if (info.handler && prefix == info.prefix) return std::pair{info.category, n};
    return std::nullopt;
}

std::optional<Outfit> Outfit::parse(std::string_view text, std::string& error) {
    Outfit outfit;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        auto item = itemOf(word);
        if (!item) {
            error = "\"" + std::string(word.substr(0, 40)) + "\" is not an item";
            return std::nullopt;
        }
        if (outfit.wears(item->first)) {
            error = "two items of " + std::string(Wardrobe::info(item->first).prefix);
            return std::nullopt;
        }
        // set() keeps each word as written; wear() could drop an earlier item that this one
        // excludes. The duplicate test above works because itemOf() never returns 0.
        outfit.set(item->first, item->second);
        at = end;
    }
    if (outfit.empty()) {
        error = "no items";
        return std::nullopt;
    }
    return outfit;
}
