// glamora_art_gen: item tables + templates -> item SVGs, the event catalogues and the wardrobe manifest.
//   glamora_art_gen <itemsDir> <templateDir> <svgOutDir> <catalogueOutDir> <manifest.json>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ArtError.h"
#include "CatalogueBuilder.h"
#include "FileIo.h"
#include "ItemTable.h"
#include "VariantGenerator.h"
#include "Wardrobe.h"

using namespace glamora::art;

namespace {

// Directory iteration comes in no set order, so the paths are sorted to keep the tables, and the
// manifest built from them, in the same sequence on each run. shared.json is left out because main
// loads it separately and it names no event.
std::vector<ItemTable> loadEvents(const std::string& itemsDir) {
    std::vector<std::string> paths;
    for (auto& e : std::filesystem::directory_iterator(itemsDir))
        if (e.path().extension() == ".json" && e.path().stem() != "shared") paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    std::vector<ItemTable> tables;
    for (auto& p : paths) {
        tables.push_back(ItemTable::load(p));
        // ItemTable::load accepts a table without these names, as the shared one has none, so an
        // event file that lacks them is caught here.
        if (tables.back().event.empty() || tables.back().economy.empty())
            throw ArtError(p, "an event table needs \"event\" and \"economy\"");
    }
    return tables;
}

// Every category of every event's screen offers enough items.
void checkCounts(const ItemTable& event, const std::vector<WardrobeSlot>& slots) {
    for (const auto& s : slots) {
        // The closed eyes have one entry more than the eye shades, the bare lids at 0, so their
        // minimum is one higher: if eyeshade needed 8, closeEyes would need 9.
        int needed =
            s.prefix == "closeEyes" ? Wardrobe::minimumItems("eyeshade") + 1 : Wardrobe::minimumItems(s.prefix);
        if (s.count < needed)
            throw ArtError(event.path, event.event + " offers " + std::to_string(s.count) + " " + s.prefix +
                                           " pictures, needs at least " + std::to_string(needed));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 6) {
            std::fprintf(stderr, "usage: %s items templates svgOut catalogueOut manifest.json\n", argv[0]);
            return 2;
        }
        std::string itemsDir = argv[1];
        ItemTable shared = ItemTable::load(itemsDir + "/shared.json");
        auto events = loadEvents(itemsDir);
        std::vector<std::pair<std::string, std::vector<WardrobeSlot>>> wardrobes;
        for (const auto& e : events) {
            auto slots = resolveWardrobe(e, shared);
            // The check comes before the write, so an event with too few pictures throws before
            // its own catalogue is touched; catalogues of events earlier in the list are already
            // written by then.
            checkCounts(e, slots);
            wardrobes.emplace_back(e.event, slots);
            writeFileIfChanged(std::string(argv[4]) + "/" + e.economy + ".json",
                               CatalogueBuilder::build(e, shared, slots));
        }

        // The doll's skin tones are the palettes of her bodies, tone 1 first.
        std::vector<Palette> skinTones;
        // Without a body category the list stays empty. The palette lookup cannot miss, because
        // load rejects an item whose palette is not in its table.
        if (const CategoryTable* bodies = shared.find("body"))
            for (const auto& b : bodies->items) skinTones.push_back(shared.palettes.at(b.palette));
        VariantGenerator generator(argv[2]);
        generator.writeTable(shared, argv[3], skinTones);
        for (const auto& e : events) generator.writeTable(e, argv[3], skinTones);
        // The manifest goes last, so an exception in any earlier step leaves the previous one in
        // place.
        writeFileIfChanged(argv[5], CatalogueBuilder::manifest(wardrobes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art: %s\n", e.what());
        return 1;
    }
}
