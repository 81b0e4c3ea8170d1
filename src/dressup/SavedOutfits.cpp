/*
 * Keeps each event's outfits as texts in numbered slots of the preference store, with
 * Outfit::parse deciding, on loading and saving alike, whether a slot holds an outfit.
 */
#include "dressup/SavedOutfits.h"

#include "platform/system.h"
#include "state/Prefs.h"

std::string SavedOutfits::key(std::string_view event, int slot) {
    return "Outfit_" + std::string(event) + "_" + std::to_string(slot);
}

std::vector<SavedOutfits::Saved> SavedOutfits::load(std::string_view event) {
    std::vector<Saved> out;
    for (int slot = 1; slot <= kMaxPerEvent; ++slot) {
        std::string k = key(event, slot);
        std::string text = Prefs::getString(k);
        if (text.empty()) continue;
        std::string error;
        if (auto outfit = Outfit::parse(text, error))
            out.push_back({slot, *outfit});
        else
            glamora::Log::warning("Outfits: " + k + " is damaged (" + error + "); skipped");
    }
    return out;
}

std::optional<int> SavedOutfits::save(std::string_view event, const Outfit& outfit) {
    for (int slot = 1; slot <= kMaxPerEvent; ++slot) {
        std::string text = Prefs::getString(key(event, slot));
        std::string error;
        // A text that fails to parse counts as free: with slots 1 and 3 good and 2 damaged, the
        // outfit goes to 2.
        if (!text.empty() && Outfit::parse(text, error)) continue;
        Prefs::setString(key(event, slot), outfit.text());
        return slot;
    }
    return std::nullopt;
}

void SavedOutfits::remove(std::string_view event, int slot) {
    // An out-of-range slot does nothing, and the other outfits keep their slot numbers.
    if (slot >= 1 && slot <= kMaxPerEvent) Prefs::setString(key(event, slot), "");
}
