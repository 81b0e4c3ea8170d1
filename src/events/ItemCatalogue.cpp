/*
 * Loads a list of items from a JSON text resource into MatchState::GameData and looks items up by
 * name. Load reads the text, parse builds a complete new list from it, and only a full success
 * replaces the shared one. Find hands out pointers into the list, so a pointer kept across a
 * successful Load no longer points to a valid item.
 */
#include "events/ItemCatalogue.h"

#include <limits>

#include "platform/json.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "state/MatchState.h"

namespace {

using nlohmann::json;

// A 32-bit integer member: whole JSON numbers only.
bool readInt(const json& value, int& out) {
    // A number written as 5.0 is stored as floating point and is refused, although its value is
    // whole.
    if (value.is_number_integer()) {
        // The unsigned case also answers true to is_number_integer. It is read as 64-bit unsigned
        // so that a huge value cannot turn negative before the range check.
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(v);
            return true;
        }
        auto v = value.get<std::int64_t>();
        // Checked in 64 bits before the cast: -3000000000 is refused instead of being cut down to
        // some other int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// Fills one item from one array entry; returns the member that does not fit (empty when all fit).
std::string readItem(const json& entry, ItemData& item) {
    for (const auto& [key, value] : entry.items()) {
        // A null counts as left out: the member keeps its ItemData default. Keys not named below
        // are ignored.
        if (value.is_null()) continue;
        if (key == "ItemName") {
            if (!value.is_string()) return key;
            item.ItemName = value.get<std::string>();
        } else if (key == "IsLock") {
            if (!value.is_boolean()) return key;
            item.IsLock = value.get<bool>();
        } else if (key == "score") {
            if (!readInt(value, item.score)) return key;
        } else if (key == "requiredGems") {
            if (!readInt(value, item.requiredGems)) return key;
        }
    }
    // The failing returns give one of the four names above, so an empty result can stand for
    // success.
    return {};
}

}  // namespace

std::optional<std::vector<ItemData>> ItemCatalogue::parse(std::string_view text, std::string_view source,
                                                          std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which is tested below.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    std::string where = "catalogue \"" + std::string(source) + "\"";
    if (doc.is_discarded()) {
        error = where + ": not JSON";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = where + ": the top level is not an array of items";
        return std::nullopt;
    }
    std::vector<ItemData> items;
    items.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& entry = doc[i];
        if (!entry.is_object()) {
            error = where + ": entry " + std::to_string(i) + " is not an object";
            return std::nullopt;
        }
        ItemData item;
        // One bad member rejects the whole catalogue: a score of "7" in the third entry reports
        // entry 2, as counting starts at 0. The last wording covers both integer members, so a
        // member of another type needs its own case.
        if (auto bad = readItem(entry, item); !bad.empty()) {
            error = where + ": entry " + std::to_string(i) + ": \"" + bad + "\" is not " +
                    (bad == "ItemName" ? "a string"
                     : bad == "IsLock" ? "true or false"
                                       : "a 32-bit integer");
            return std::nullopt;
        }
        items.push_back(std::move(item));
    }
    return items;
}

bool ItemCatalogue::Load(std::string_view resourceName) {
    glamora::TextResources resources(glamora::Engine::get().config().assetDir);
    auto text = resources.read(resourceName);
    if (!text) {
        glamora::Log::error("ItemCatalogue: no catalogue named \"" + std::string(resourceName) +
                            "\"; the previous one stays");
        return false;
    }
    std::string error;
    auto items = parse(*text, resourceName, error);
    if (!items) {
        glamora::Log::error("ItemCatalogue: " + error + "; the previous one stays");
        return false;
    }
    // Reached only with a fully parsed list, which is moved in rather than copied.
    MatchState::GameData = std::move(*items);
    return true;
}

const ItemData* ItemCatalogue::Find(const std::vector<ItemData>& items, std::string_view name) {
    // An entry that left out its name has none: no lookup finds it, not even one for the empty name.
    if (name.empty()) return nullptr;
    // Searches in list order, so the first of several items with the same name wins.
    for (const auto& item : items)
        if (item.ItemName == name) return &item;
    return nullptr;
}

const ItemData* ItemCatalogue::Find(std::string_view name) {
    // Searches whichever catalogue was loaded last; the result is null when the name is not in it.
    return Find(MatchState::GameData, name);
}
