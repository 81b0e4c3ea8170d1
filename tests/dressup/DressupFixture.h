#pragma once
// The real dress-up layout (the scene files or the table bundles, the prefabs and the shared styles, from the build's
// assets) over a small wardrobe: every category of every scene has kItems pictures in one atlas "t" (the closed eyes
// kItems + 1, from entry 0), and each event's catalogue lists every item with item 3 locked at kPrice gems. The
// pictures themselves are not there (tests read names, flags and positions, not pixels).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "dressup/Opponent_Character.h"
#include "dressup/ItemInfo.h"
#include "dressup/MakeupScene.h"
#include "dressup/Wardrobe.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadedBundle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "events/ItemCatalogue.h"
#include "state/GameConstants.h"
#include "support/GameFixture.h"

namespace glamora::test {

class DressupFixture : public GameFixture {
protected:
    static constexpr int kItems = 4;
    static constexpr int kLocked = 3;
    static constexpr int kPrice = 500;

    void SetUp() override {
        GameFixture::SetUp();
        glamora::Log::setPrintLevel(glamora::LogLevel::Off);  // the pictures are missing on purpose
        for (const char* prefab : {"MakeupScreen", "ItemScroll", "CategoryTab", "Doll", "ItemButton", "BuyWindow", "Judging",
                                   "ScoreSide", "Toast", "OutfitsDrawer", "OutfitCard"})
            writeAsset(std::string("layouts/prefabs/") + prefab + ".json",
                       readAsset(std::string("layouts/prefabs/") + prefab + ".json"));
        writeAsset("layouts/shared/styles.json", readAsset("layouts/shared/styles.json"));
        writeAsset("layouts/shared/styles.json", readAsset("layouts/shared/styles.json"));
        std::string wardrobe = R"({"events": {)";
        std::string comma;
        for (const char* event : kEvents) {
            wardrobe += comma + "\"MakeupScene_" + event + "\": {";
            std::string inner;
            for (const CategoryInfo& info : Wardrobe::kCategories) {
                bool lids = info.category == Category::CloseEyes;
                wardrobe += inner + "\"" + info.prefix + "\": {\"atlas\": \"t\", \"first\": " + (lids ? "0" : "1") +
                            ", \"count\": " + std::to_string(lids ? kItems + 1 : kItems) + "}";
                inner = ", ";
            }
            wardrobe += "}";
            comma = ", ";
            std::string catalogue = "[";
            std::string sep;
            for (const CategoryInfo& info : Wardrobe::kCategories)
                for (int n = 1; n <= kItems; ++n) {
                    catalogue += sep + "{\"ItemName\": \"" + info.prefix + "_" + std::to_string(n) +
                                 "\", \"IsLock\": " + (n == kLocked ? "true" : "false") + ", \"score\": " +
                                 std::to_string(10 * n) + ", \"requiredGems\": " + std::to_string(kPrice) + "}";
                    sep = ", ";
                }
            writeAsset(std::string("resources/") + event + "_Economy.json", catalogue + "]");
        }
        writeAsset("resources/Wardrobe.json", wardrobe + "}}");
    }

    void TearDown() override {
        m_table.reset();
        GameFixture::TearDown();
    }

    // Starts the event as the board does (selection and catalogue) and opens its dress-up screen: a built-in one,
    // or, for the five downloadable events, the one in the event's table bundle as built (loaded as the game loads
    // it, the previous event's bundle unloaded first).
    MakeupScene& open(const std::string& event) {
        const std::string scene = "MakeupScene_" + event;
        GameConstants::SelectedEvents = scene;
        EXPECT_TRUE(ItemCatalogue::Load(event + "_Economy"));
        m_table.reset();
        if (std::find(std::begin(kTableEvents), std::end(kTableEvents), event) != std::end(kTableEvents)) {
            m_table = glamora::LoadedBundle::loadFromFile(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) +
                                                          "/content/tables/" + event + ".scnbox");
            m_table->wait();
            EXPECT_TRUE(m_table->isLoaded()) << m_table->error();
            openScene(scene);
            EXPECT_EQ(scenes().activeSceneName(), scene);
        } else {
            EXPECT_TRUE(loadLayout(readAsset("layouts/" + scene + ".json"), scene));
        }
        return *get("Canvas").getComponent<MakeupScene>();
    }
    Opponent_Character& opponent() { return *get("Canvas/Opponent").getComponent<Opponent_Character>(); }

    // The item button of a category, shown first (as its category tab does) so that its badge is awake.
    glamora::Button& itemButton(Category c, int n) {
        std::string scroll = std::string("Canvas/ScrollContainer/Scroll_") + Wardrobe::info(c).prefix;
        get("Canvas").getComponent<MakeupScene>()->ShowScrollView(&get(scroll));
        return *get(scroll + "/Viewport/Content/" + Wardrobe::info(c).prefix + "_" + std::to_string(n))
                    .getComponent<glamora::Button>();
    }
    ItemInfo& badge(Category c, int n) { return *itemButton(c, n).element().getComponent<ItemInfo>(); }
    // Presses an item button as the player does (it becomes the selection and runs its action).
    void wear(Category c, int n) { itemButton(c, n).press(); }
    void takeOff(Category c) {
        std::string scroll = std::string("Canvas/ScrollContainer/Scroll_") + Wardrobe::info(c).prefix;
        get(scroll + "/Viewport/Content/TakeOff").getComponent<glamora::Button>()->press();
    }

    bool shown(glamora::Image* image) { return image && image->element().activeSelf(); }

    static constexpr const char* kEvents[] = {"Party", "PhotoShoot", "Concert", "Indian", "Wedding", "Halloween",
                                              "Christmas"};
    static constexpr std::string_view kTableEvents[] = {"PhotoShoot", "Indian", "Wedding", "Halloween", "Christmas"};

private:
    std::unique_ptr<glamora::LoadedBundle> m_table;
    static std::string readAsset(const std::string& relative) {
        std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/" + relative, std::ios::binary);
        EXPECT_TRUE(in.good()) << relative;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace glamora::test
