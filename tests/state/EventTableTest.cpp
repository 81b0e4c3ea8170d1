// The event table against the names the layouts and the build use for each event: a row whose names do not
// follow its two spellings, or whose scene, catalogue or bundle slot the game does not have, would leave a card
// that cannot be played.
#include "state/EventTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

const std::string kAssets = GLAMORA_ASSET_DIR_FOR_TESTS;

TEST(EventTable, EachRowSpellsItsHandlersKeySceneAndCatalogueFromItsTwoNames) {
    std::set<std::string_view> names;
    for (const EventFacts& event : kEventTable) {
        const std::string entry(event.entryField), name(event.name);
        SCOPED_TRACE(entry);
        EXPECT_TRUE(names.insert(event.name).second) << "two rows for one event";
        EXPECT_EQ(entry.rfind("Event_", 0), 0u);
        EXPECT_EQ(event.key, entry + "HasBuyed");
        EXPECT_EQ(event.unlockHandler, "Buy_" + entry + "_ThroughGems");
        EXPECT_EQ(event.startHandler, "StartGame_" + name + "_Event");
        // the two spellings differ at most in case
        std::string board = entry.substr(6), play = name;
        for (char& c : board) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : play) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(board, play);
        EXPECT_GT(event.price, 0);
        if (event.hasContent()) {
            EXPECT_EQ(event.dressUpScene, "MakeupScene_" + name);
            EXPECT_EQ(event.catalogue, name + "_Economy");
            EXPECT_NE(event.opponentOutfit, OpponentOutfit::None);
        } else {
            EXPECT_TRUE(event.catalogue.empty());
            EXPECT_EQ(event.opponentOutfit, OpponentOutfit::None);
            EXPECT_FALSE(event.comesInBundle());
        }
    }
}

// A built-in scene is a layout of the build; a bundled one is the table bundle in the loader's slot of that
// number, which the loader's prefab names after the event; every catalogue is one of the build's resources.
TEST(EventTable, EveryScenesCatalogueAndBundleSlotIsOneTheGameHas) {
    std::ifstream in(kAssets + "/layouts/prefabs/AssetsLoadingScript.json");
    ASSERT_TRUE(in);
    const auto prefab = nlohmann::json::parse(in);
    nlohmann::json slots;
    for (const auto& component : prefab.at("components"))
        if (component.value("type", "") == "AssetsLoadingScript") slots = component.at("assetTableBundleNames");
    ASSERT_TRUE(slots.is_array());

    std::set<int> slotsUsed;
    for (const EventFacts& event : kEventTable) {
        if (!event.hasContent()) continue;
        const std::string name(event.name), scene(event.dressUpScene);
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::exists(kAssets + "/resources/" + std::string(event.catalogue) + ".json"));
        EXPECT_EQ(eventOfScene(scene), &event);
        if (!event.comesInBundle()) {
            EXPECT_TRUE(std::filesystem::exists(kAssets + "/layouts/" + scene + ".json"));
            continue;
        }
        ASSERT_GE(event.bundleSlot, 0);
        ASSERT_LT(event.bundleSlot, static_cast<int>(slots.size()));
        EXPECT_EQ(slots.at(static_cast<std::size_t>(event.bundleSlot)), name);
        EXPECT_TRUE(slotsUsed.insert(event.bundleSlot).second) << "two events in one slot";
        EXPECT_TRUE(std::filesystem::exists(kAssets + "/content/tables/" + name + ".scnbox"));
    }
    EXPECT_EQ(slotsUsed.size(), slots.size()) << "a loader slot no event uses";
    EXPECT_EQ(eventOfScene(""), nullptr);
    EXPECT_EQ(eventOfScene("MakeupScene_Unknown"), nullptr);
}

}  // namespace
