#pragma once
// An event's item catalogue: the built-in text resource "<Event>_Economy", a JSON array of objects whose members
// map to ItemData by exact, case-sensitive name ("ItemName", "IsLock", "score", "requiredGems"). A member left out
// (or null) keeps the field's default; other members are ignored. Anything else — not JSON, not an array, an entry
// that is not an object, a member of the wrong kind or an integer outside 32 bits — makes the whole text unusable:
// the load is logged and ends, and the list in MainScene.GameData stays what it was.
//
//     if (!ItemCatalogue::Load("Party_Economy")) return;      // GameData now holds the Party catalogue
//     const ItemData* item = ItemCatalogue::Find("frock_3");  // first entry of that exact name, or nullptr
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/ItemData.h"

class ItemCatalogue {
public:
    // Reads the named resource and replaces MainScene.GameData with it; false (logged, list kept) when the resource
    // is missing or its text is not a catalogue.
    static bool Load(std::string_view resourceName);

    // The entries of a catalogue text in file order, or none with the reason in error. `source` names the text in
    // the reason ("Party_Economy").
    static std::optional<std::vector<ItemData>> parse(std::string_view text, std::string_view source,
                                                      std::string& error);

    // The first entry of MainScene.GameData whose ItemName equals name exactly (ordinal); nullptr when none does.
    // An entry without a name matches nothing, so the empty name finds nothing.
    static const ItemData* Find(std::string_view name);
    static const ItemData* Find(const std::vector<ItemData>& items, std::string_view name);
};
