#pragma once
// The real dress-up layout (the scene files, their prefabs and the shared styles, copied from the build's assets) over a small
// wardrobe: every category of every scene has kItems pictures in one atlas "t" (the closed eyes kItems + 1, from
// entry 0), and each event's catalogue lists every item with item 3 locked at kPrice gems. The pictures themselves
// are not there (tests read names, flags and positions, not pixels).
#include <fstream>
#include <iterator>
#include <string>

#include "competition/Opponent_Character.h"
#include "dressup/ItemInfo.h"
#include "dressup/MakeupScene.h"
#include "dressup/Wardrobe.h"
#include "engine/core/Log.h"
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
        for (const char* prefab : {"MakeupScreen", "ItemScroll", "CategoryTab", "Doll", "ItemButton", "BuyWindow", "Judging"})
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

    // Starts the event as the board does (selection and catalogue) and opens its dress-up screen.
    MakeupScene& open(const std::string& event) {
        GameConstants::SelectedEvents = "MakeupScene_" + event;
        EXPECT_TRUE(ItemCatalogue::Load(event + "_Economy"));
        EXPECT_TRUE(loadLayout(readAsset("layouts/MakeupScene_" + event + ".json"), "MakeupScene_" + event));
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

private:
    static std::string readAsset(const std::string& relative) {
        std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/" + relative, std::ios::binary);
        EXPECT_TRUE(in.good()) << relative;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace glamora::test
