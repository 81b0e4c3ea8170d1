// Her own looks on the real dress-up layout: whole outfits put on through the rules (one-way pairs kept, mirrored
// draws for the opponent, no press), the history with compare, the saved outfits' limit and slots, a look to wear
// again, and the lock state read without a badge.
#include <gtest/gtest.h>

#include "dressup/DressupFixture.h"
#include "dressup/SavedOutfits.h"
#include "dressup/WardrobeTools.h"
#include "engine/ui/Text.h"
#include "state/Prefs.h"

namespace {

using glamora::test::DressupFixture;
using C = Category;

class WardrobeToolsTest : public DressupFixture {
protected:
    WardrobeTools& tools() { return *get("Canvas").getComponent<WardrobeTools>(); }
    std::string notice() { return tools().txt_Notice->text(); }
    static Outfit outfitOf(const char* text) {
        std::string error;
        auto outfit = Outfit::parse(text, error);
        EXPECT_TRUE(outfit) << error;
        return outfit.value_or(Outfit{});
    }
};

TEST_F(WardrobeToolsTest, AnOutfitGoesOnInAnOrderInWhichNoItemTakesOffAnother) {
    MakeupScene& screen = open("Party");
    stepSeconds(1.5f);  // the opponent's own outfit is on
    wear(C::Mask, 1);
    // A cap leaves a tikka on but a tikka takes the cap off; jeans go under a frock but a frock takes them off.
    screen.dressIn(outfitOf("tikka_2 cap_1 frock_4 jeans_2 eyeshade_2"));
    EXPECT_EQ(screen.outfit().text(), "cap_1 eyeshade_2 tikka_2 frock_4 jeans_2");
    EXPECT_EQ(screen.image(C::Caps)->element().name(), "cap_1");
    EXPECT_FALSE(shown(screen.image(C::Mask))) << "what the outfit does not wear comes off";
    EXPECT_EQ(screen.list(C::CloseEyes)[2], screen.image(C::CloseEyes)->sprite()) << "the lids of eye shade 2";
    // The opponent got mirrored draws of the accessories, and lost her mask with the player's.
    EXPECT_TRUE(shown(opponent().image(C::Tikka)));
    EXPECT_EQ(opponent().image(C::Tikka)->element().name().rfind("tikka_", 0), 0u);
    EXPECT_FALSE(shown(opponent().image(C::Mask)));
    EXPECT_TRUE(screen.BtnPreview->interactable());
}

TEST_F(WardrobeToolsTest, UndoRestoresTheDollExactlyAndCompareShowsTheLookBeforeWhileHeld) {
    MakeupScene& screen = open("Party");
    EXPECT_FALSE(tools().BtnUndo->interactable());
    wear(C::Jackets, 2);
    EXPECT_TRUE(tools().BtnUndo->interactable());
    wear(C::Frocks, 1);
    tools().Compare_PointerDown();
    EXPECT_TRUE(shown(screen.image(C::Jackets)));
    EXPECT_FALSE(shown(screen.image(C::Frocks)));
    tools().Click_Undo();  // not while comparing
    tools().Compare_PointerUp();
    EXPECT_TRUE(shown(screen.image(C::Frocks)));
    EXPECT_FALSE(shown(screen.image(C::Jackets)));

    tools().Click_Undo();
    EXPECT_EQ(screen.outfit().text(), "hair_1 jacket_2");
    EXPECT_EQ(screen.image(C::Jackets)->sprite(), screen.list(C::Jackets)[1]);
    EXPECT_FALSE(get("Canvas/ScrollContainer/Scroll_frock/Viewport/Content/frock_1/selector").activeSelf())
        << "the highlight leaves the item she no longer wears";
    tools().Click_Redo();
    EXPECT_EQ(screen.outfit().text(), "frock_1 hair_1");
}

TEST_F(WardrobeToolsTest, AtMostTwentyOutfitsPerEventAndADeletedSlotIsUsedAgain) {
    open("Party");
    tools().Click_SaveOutfit();
    EXPECT_EQ(prefs().getString("Outfit_MakeupScene_Party_1").value_or(""), "hair_1");
    wear(C::Frocks, 2);
    for (int i = 2; i <= SavedOutfits::kMaxPerEvent; ++i) tools().Click_SaveOutfit();
    EXPECT_EQ(notice(), "Outfit saved");
    tools().Click_SaveOutfit();
    EXPECT_EQ(notice(), "20 outfits kept: delete one first");
    EXPECT_FALSE(prefs().getString("Outfit_MakeupScene_Party_21"));
    EXPECT_EQ(SavedOutfits::load("MakeupScene_Party").size(), 20u);
    EXPECT_TRUE(SavedOutfits::load("MakeupScene_Concert").empty()) << "each event keeps its own";

    SavedOutfits::remove("MakeupScene_Party", 5);
    prefs().setString("Outfit_MakeupScene_Party_9", "frock_2 frock_3");  // damaged: its slot is free again
    tools().Click_SaveOutfit();
    tools().Click_SaveOutfit();
    EXPECT_EQ(prefs().getString("Outfit_MakeupScene_Party_5").value_or(""), "frock_2 hair_1");
    EXPECT_EQ(prefs().getString("Outfit_MakeupScene_Party_9").value_or(""), "frock_2 hair_1");
    tools().Click_SaveOutfit();
    EXPECT_EQ(notice(), "20 outfits kept: delete one first");
}

TEST_F(WardrobeToolsTest, ALookToWearAgainIsPutOnOnlyForItsEventAndOnce) {
    prefs().setString(WardrobeTools::kWearNextKey, "MakeupScene_Concert frock_2 shoes_1");
    MakeupScene& party = open("Party");
    step();
    EXPECT_FALSE(shown(party.image(C::Frocks))) << "another event's look waits for its event";
    MakeupScene& concert = open("Concert");
    step();  // the screen starts
    EXPECT_EQ(concert.outfit().text(), "frock_2 shoes_1");
    EXPECT_EQ(prefs().getString(WardrobeTools::kWearNextKey).value_or("?"), "");
    MakeupScene& again = open("Concert");
    step();
    EXPECT_FALSE(shown(again.image(C::Frocks))) << "worn once";
}

TEST_F(WardrobeToolsTest, LockedNowReadsTheStoredUnlockLikeTheBadge) {
    open("Party");
    EXPECT_FALSE(ItemInfo::lockedNow("frock_1"));
    EXPECT_TRUE(ItemInfo::lockedNow("frock_3"));
    EXPECT_FALSE(ItemInfo::lockedNow("banana_1")) << "an item the catalogue lacks is free";
    prefs().setString("MakeupScene_Party_frock_3", "HAS_BUYED");
    EXPECT_FALSE(ItemInfo::lockedNow("frock_3"));
    prefs().setString("MakeupScene_Party_frock_3", "2099-01-01 00:00:00");
    EXPECT_FALSE(ItemInfo::lockedNow("frock_3"));
    prefs().setString("MakeupScene_Party_frock_3", "2020-01-01 00:00:00");
    EXPECT_TRUE(ItemInfo::lockedNow("frock_3"));
    prefs().setString("MakeupScene_Party_frock_3", "not a time");
    EXPECT_TRUE(ItemInfo::lockedNow("frock_3"));
    EXPECT_EQ(tools().available(C::Frocks), (std::vector<int>{1, 2, 4}));
}

}  // namespace
