#pragma once
// The dice of the dress-up screen: a random outfit from the items she may wear. The wardrobe is rolled in groups,
// each group one draw among looks that go together — the body (a frock, a sari, a wedding dress, or a shirt or a
// jacket over a skirt or jeans), the head (a cap, a hair band or a tikka), the face (glasses, a mask or neither),
// the extras (veil, gloves, socks, nose pin: each worn one time in three) — and every other category one item. So the
// outfit obeys the take-off rules by construction. A pinned category keeps what it wears (or that it wears nothing): a
// group rolls only among the looks that agree with its pins. A look that needs a category with nothing to choose from
// is not drawn; a group with no look left stays as it is. Draws come from the game's one random source.
#include <functional>
#include <vector>

#include "dressup/Outfit.h"

class OutfitDice {
public:
    // The item numbers she may wear in a category (owned, free or unlocked now), any order.
    using Available = std::function<std::vector<int>(Category)>;

    static Outfit roll(const Outfit& current, CategorySet pinned, const Available& available);
};
