#pragma once
// The outfits she saved, per event: one preference-store text per outfit, key "Outfit_<event>_<slot>" with the slot
// from 1 to kMaxPerEvent, value the outfit's text (Outfit::text). A deleted outfit leaves its key holding the empty
// text (keys are never deleted), which frees the slot. A record that does not read back as an outfit is skipped
// with a log line and keeps its slot until it is overwritten by a later save.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dressup/Outfit.h"

class SavedOutfits {
public:
    static constexpr int kMaxPerEvent = 20;

    struct Saved {
        int slot;
        Outfit outfit;
    };

    static std::string key(std::string_view event, int slot);
    // The event's readable outfits, by slot.
    static std::vector<Saved> load(std::string_view event);
    // Keeps the outfit in the first free slot (empty or damaged); none when all kMaxPerEvent hold outfits.
    static std::optional<int> save(std::string_view event, const Outfit& outfit);
    static void remove(std::string_view event, int slot);
};
