#pragma once
// One item table (assets/art/items/<name>.json): an event's own pictures, or the shared ones every event's screen
// also shows. Each item is "template palette motif": a silhouette from assets/art/templates/<category>/, a palette
// of the table, and a motif pattern from assets/art/templates/motifs/.
#include <map>
#include <string>
#include <vector>

namespace glamora::art {

struct ItemRecipe {
    std::string templateName, palette, motif;
};

struct CategoryTable {
    std::string atlas, prefix;
    std::vector<ItemRecipe> items;
};

struct Palette {
    std::string main, accent;
};

// How an event scores its items: an item suits the event, or is one of its signature pieces, when its category or
// a word of its recipe (template, palette or motif) is on the event's list. A ladder gives the points of each level
// and what a locked item adds on top; each category may have a ladder of its own (the pieces both dolls wear carry
// the weight, the trimmings the rival always wears count little), the others take the event's default one.
struct Ladder {
    int plain = 1, suited = 2, signatureScore = 3, locked = 1;
};

struct Theme {
    std::vector<std::string> signature, suits;
    Ladder ladder;                            // the default
    std::map<std::string, Ladder> byCategory;  // by prefix

    enum class Level { Plain, Suits, Signature };
    Level level(const std::string& prefix, const ItemRecipe& recipe) const;
    int score(const std::string& prefix, const ItemRecipe& recipe, bool isLocked) const;
};

struct ItemTable {
    std::string path;
    std::string event;    // "Party", ...; empty for the shared table
    std::string economy;  // "Party_Economy", ...
    Theme theme;          // the shared table has none: its items are scored by each event's theme
    std::map<std::string, Palette> palettes;
    std::vector<CategoryTable> categories;

    // Throws ArtError naming the file for anything malformed: unknown category, palette or bad item text.
    static ItemTable load(const std::string& path);
    const CategoryTable* find(const std::string& prefix) const;
};

// What one event's screen shows for a category: the atlas its pictures are in and how many there are.
struct WardrobeSlot {
    std::string prefix, atlas;
    int count = 0;
    int first = 1;  // closed eyes count from 0
};

// The event's screen: its own categories, and the shared table's where it has none of its own.
std::vector<WardrobeSlot> resolveWardrobe(const ItemTable& event, const ItemTable& shared);

}  // namespace glamora::art
