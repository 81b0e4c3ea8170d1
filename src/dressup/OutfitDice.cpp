/*
 * Rolls a random outfit group by group. groups() builds a fixed table of category groups with
 * their permitted looks; roll() filters each group's looks by pins and available items, draws one
 * evenly, then draws an item for each unpinned category in it. Starting from the current outfit
 * means that whatever is not rolled stays on.
 */
#include "dressup/OutfitDice.h"

#include <initializer_list>

#include "platform/system.h"

using C = Category;

namespace {
// Looks are drawn evenly, so listing one twice doubles its chance.
struct Group {
    CategorySet members;
    std::vector<CategorySet> looks;  // an empty look wears nothing of the group
};

const std::vector<Group>& groups() {
    static const std::vector<Group> all = [] {
        std::vector<Group> g;
        CategorySet body =
            categories({C::Frocks, C::Sarhi, C::WeddingDress, C::Shirts, C::Jackets, C::Skirts, C::Jeans});
        g.push_back({body,
                     {categories({C::Frocks}), categories({C::Sarhi}), categories({C::WeddingDress}),
                      categories({C::Shirts, C::Skirts}), categories({C::Shirts, C::Jeans}),
                      categories({C::Jackets, C::Skirts}), categories({C::Jackets, C::Jeans})}});
        g.push_back({categories({C::Caps, C::HairBand, C::Tikka}),
                     {categories({C::Caps}), categories({C::HairBand}), categories({C::Tikka})}});
        g.push_back({categories({C::Glasses, C::Mask}), {categories({C::Glasses}), categories({C::Mask}), 0}});
        // The extras are worn one time in three.
        for (C extra : {C::Viels, C::Gloves, C::Socks, C::NosePin})
            g.push_back({categories({extra}), {categories({extra}), 0, 0}});
        // Runs last, so that only categories with a handler and no group yet become groups of
        // their own, with a single look that wears them.
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            if (!info.handler) continue;
            CategorySet one = categories({info.category});
            bool grouped = false;
            for (const Group& each : g) grouped = grouped || (each.members & one);
            if (!grouped) g.push_back({one, {one}});
        }
        return g;
    }();
    return all;
}
}  // namespace

Outfit OutfitDice::roll(const Outfit& current, CategorySet pinned, const Available& available) {
    Outfit out = current;
    for (const Group& group : groups()) {
        std::vector<CategorySet> fitting;
        for (CategorySet look : group.looks) {
            bool fits = true;
            for (const CategoryInfo& info : Wardrobe::kCategories) {
                if (!contains(group.members, info.category)) continue;
                bool inLook = contains(look, info.category);
                // A pin compares worn or not worn and ignores availability. With jeans pinned on,
                // only shirt with jeans and jacket with jeans remain of the seven body looks.
                if (contains(pinned, info.category))
                    fits = fits && inLook == current.wears(info.category);
                else if (inLook)
                    fits = fits && !available(info.category).empty();
            }
            if (fits) fitting.push_back(look);
        }
        // Pins can rule out every look: with frock_2 and jeans_1 both pinned, no look holds the
        // two, so the body stays unchanged.
        if (fitting.empty()) continue;
        CategorySet look =
            fitting[static_cast<std::size_t>(glamora::Random::range(0, static_cast<int>(fitting.size())))];
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            if (!contains(group.members, info.category) || contains(pinned, info.category)) continue;
            if (!contains(look, info.category)) {
                out.set(info.category, 0);
                continue;
            }
            // Not empty as long as available() answers as it did in the filter above, which the
            // index draw relies on.
            std::vector<int> items = available(info.category);
            out.set(info.category,
                    items[static_cast<std::size_t>(glamora::Random::range(0, static_cast<int>(items.size())))]);
        }
    }
    return out;
}
