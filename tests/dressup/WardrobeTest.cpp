// The wardrobe's rules on the real dress-up layout: the take-off table for every handler (what comes off on the
// player's figure and on the opponent's, and whether the choice is mirrored), also for a locked item and for -1;
// the selection highlights; the preview button; an item missing from the catalogue.
#include <gtest/gtest.h>

#include <set>

#include "dressup/DressupFixture.h"

namespace {

using glamora::test::DressupFixture;
using C = Category;

// One row of the take-off table. The sets name other categories only; what happens to the row's
// own category depends on whether the item is free, locked or taken off, so each test checks that
// itself.
struct TakeOffCase {
    C category;
    std::set<C> player;    // taken off the player's figure
    std::set<C> opponent;  // taken off the opponent's figure
    // When true, a choice gives the opponent a random item of the same category, and taking it off
    // takes hers off too.
    bool mirrored;
};

// Lets the test library print a case by its handler's name. It relies on the category having a
// handler, as the test names further down do.
std::ostream& operator<<(std::ostream& out, const TakeOffCase& c) {
    return out << Wardrobe::info(c.category).handler;
}

// The rules are not symmetric, so a pair has to be read from both rows. A frock takes jeans off,
// but jeans leave a frock on, so jeans can go under a frock when they are chosen after it. In the
// same way the tikka takes a cap off while a cap leaves the tikka. In mirrored rows both sets are
// equal; in the others the opponent's is empty.
const TakeOffCase kTakeOffs[] = {
    {C::Caps, {C::HairBand}, {C::HairBand}, true},
    {C::HairBand, {C::Caps}, {C::Caps}, true},
    {C::Tikka, {C::Caps}, {C::Caps}, true},
    {C::Mask, {C::Glasses}, {C::Glasses}, true},
    {C::Glasses, {C::Mask}, {C::Mask}, true},
    {C::Blush, {}, {}, true},
    {C::Earing, {}, {}, true},
    {C::Eyelashes, {}, {}, true},
    {C::EyeShades, {}, {}, true},
    {C::Lens, {}, {}, true},
    {C::Lipstick, {}, {}, true},
    {C::Necklace, {}, {}, true},
    {C::NosePin, {}, {}, true},
    {C::Viels, {}, {}, true},
    {C::Eyebrow, {}, {}, true},
    {C::Gloves, {}, {}, true},
    {C::Socks, {}, {}, true},
    {C::Frocks, {C::Jackets, C::Shirts, C::Sarhi, C::Skirts, C::Jeans, C::WeddingDress}, {}, false},
    {C::Jeans, {C::Skirts, C::Sarhi, C::WeddingDress}, {}, false},
    {C::Sarhi, {C::Jackets, C::Shirts, C::Frocks, C::WeddingDress, C::Jeans, C::Skirts}, {}, false},
    {C::Shirts, {C::Jackets, C::Frocks, C::WeddingDress, C::Sarhi}, {}, false},
    {C::Skirts, {C::Sarhi, C::WeddingDress, C::Jeans, C::Frocks}, {}, false},
    {C::WeddingDress, {C::Sarhi, C::Jeans, C::Frocks, C::Skirts, C::Jackets, C::Shirts}, {}, false},
    {C::Jackets, {C::Sarhi, C::Frocks, C::WeddingDress, C::Shirts}, {}, false},
    {C::Hair, {}, {}, false},
    {C::HandBag, {}, {}, false},
    {C::Shoes, {}, {}, false},
};

// Checks a row by exclusion: with every category on both figures worn beforehand, whatever is
// hidden after one press was hidden by that press. The parameter interface is added separately
// because the dress-up fixture carries no parameter of its own.
class TakeOffTest : public DressupFixture, public ::testing::WithParamInterface<TakeOffCase> {
protected:
    // Both figures wearing every category, each image named "before".
    void dressEverything(MakeupScene& screen) {
        // Without the wait a later step of her outfit could still change her images and overwrite
        // the names set here.
        stepSeconds(1.5f);  // the opponent's own outfit is on
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            for (glamora::Image* image : {screen.image(info.category), opponent().image(info.category)}) {
                image->element().setActive(true);
                // A marker name no item has, so any image still called this was not given a new
                // item.
                image->element().setName("before");
            }
        }
    }
    void expectTakenOff(MakeupScene& screen, const TakeOffCase& c) {
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            // The pressed category is left to the calling test, and the closed eyes may change at
            // any moment through blinking.
            if (info.category == c.category || info.category == C::CloseEyes) continue;
            // Shown must be the opposite of listed, so this catches a category wrongly left on as
            // well as one wrongly taken off.
            EXPECT_EQ(shown(screen.image(info.category)), !c.player.count(info.category)) << "player's " << info.prefix;
            EXPECT_EQ(shown(opponent().image(info.category)), !c.opponent.count(info.category))
                << "opponent's " << info.prefix;
        }
    }
};

TEST_P(TakeOffTest, PuttingOnTakesOffWhatTheTableSays) {
    const TakeOffCase& c = GetParam();
    MakeupScene& screen = open("Party");
    dressEverything(screen);
    // Clears what was logged while the screen was set up, so that the count at the end covers this
    // press alone.
    glamora::Log::reset();

    // Item 2 is free in the fixture's catalogue, so the press really puts it on.
    wear(c.category, 2);
    expectTakenOff(screen, c);
    EXPECT_TRUE(shown(screen.image(c.category)));
    EXPECT_EQ(screen.image(c.category)->element().name(), std::string(Wardrobe::info(c.category).prefix) + "_2");
    // A mirrored choice gives the opponent a fresh item of the category; another one leaves hers alone.
    std::string theirs = opponent().image(c.category)->element().name();
    // Her item is drawn at random, so its number is left open and just the prefix is checked.
    if (c.mirrored)
        EXPECT_EQ(theirs.rfind(std::string(Wardrobe::info(c.category).prefix) + "_", 0), 0u) << theirs;
    else
        EXPECT_EQ(theirs, "before");
    EXPECT_EQ(glamora::Log::countStartingWith("random: "), c.mirrored ? 1u : 0u);
}

TEST_P(TakeOffTest, ALockedItemStillTakesOffButIsNotWorn) {
    const TakeOffCase& c = GetParam();
    MakeupScene& screen = open("Party");
    dressEverything(screen);

    wear(c.category, kLocked);
    // The conflicting clothes come off even though nothing takes their place.
    expectTakenOff(screen, c);
    EXPECT_EQ(screen.image(c.category)->element().name(), "before");
    // Holds for mirrored rows too: a locked item makes no draw for the opponent.
    EXPECT_EQ(opponent().image(c.category)->element().name(), "before");
    // The images were switched on directly, not by pressing buttons, so they do not count as a
    // first worn item.
    EXPECT_FALSE(screen.BtnPreview->interactable());
}

TEST_P(TakeOffTest, TakingOffTakesOffTheSameAndTheCategory) {
    const TakeOffCase& c = GetParam();
    MakeupScene& screen = open("Party");
    dressEverything(screen);

    takeOff(c.category);
    expectTakenOff(screen, c);
    EXPECT_FALSE(shown(screen.image(c.category)));
    // Hers goes only in a mirrored row; otherwise she keeps what she had on.
    EXPECT_EQ(shown(opponent().image(c.category)), !c.mirrored);
    // The element keeps the name it had; only the picture is hidden.
    EXPECT_EQ(screen.image(c.category)->element().name(), "before");
}

// The handler's name becomes part of each test's name, so it has to be unique among the rows and
// valid in a test name.
INSTANTIATE_TEST_SUITE_P(EveryHandler, TakeOffTest, ::testing::ValuesIn(kTakeOffs),
                         [](const auto& info) { return std::string(Wardrobe::info(info.param.category).handler); });

class WardrobeTest : public DressupFixture {};

// Works in both directions: a category with a handler but no row fails, and so does a row whose
// category has none. A new handler therefore needs its row in the table.
TEST_F(WardrobeTest, EveryCategoryWithAHandlerHasItsTableRow) {
    std::set<C> covered;
    for (const TakeOffCase& c : kTakeOffs) covered.insert(c.category);
    for (const CategoryInfo& info : Wardrobe::kCategories)
        EXPECT_EQ(covered.count(info.category), info.handler ? 1u : 0u) << info.prefix;
}

TEST_F(WardrobeTest, TheFrockOffKeepsTheLastHighlightAndTheSelection) {
    MakeupScene& screen = open("Party");
    wear(C::Jackets, 1);
    wear(C::Frocks, 2);
    // Jeans come last on purpose. In the other order the frock would take them off.
    wear(C::Jeans, 1);
    EXPECT_TRUE(shown(screen.image(C::Frocks)));
    EXPECT_TRUE(shown(screen.image(C::Jeans)));  // jeans go under a frock
    glamora::Button* jeans = screen.selectedButton;
    // The frock's row applies to taking off as well, so the jeans worn under it go too.
    takeOff(C::Frocks);
    EXPECT_FALSE(shown(screen.image(C::Frocks)));
    EXPECT_FALSE(shown(screen.image(C::Jeans)));
    // Taking off does not touch the selection: the jeans button stays selected and highlighted
    // although the jeans are no longer on.
    EXPECT_EQ(screen.selectedButton, jeans);
    EXPECT_TRUE(jeans->element().find("selector")->activeSelf());
}

TEST_F(WardrobeTest, APressedLockedItemMovesTheHighlightAwayAndOpensTheBuyWindow) {
    MakeupScene& screen = open("Party");
    wear(C::Shoes, 1);
    glamora::Element& shoes = itemButton(C::Shoes, 1).element();
    EXPECT_TRUE(shoes.find("selector")->activeSelf());
    wear(C::Shoes, kLocked);
    EXPECT_FALSE(shoes.find("selector")->activeSelf());
    // The locked button gets no highlight either, so neither of the two shows one.
    EXPECT_FALSE(itemButton(C::Shoes, kLocked).element().find("selector")->activeSelf());
    stepSeconds(0.35f);
    // The window's place is compared with the two marker elements it slides between, with half a
    // unit to spare once the slide has had 0.35 s.
    EXPECT_NEAR(screen.BuyWindow->worldPosition().y, screen.ScrollInPos->worldPosition().y, 0.5f);
    EXPECT_EQ(screen.BuyWindow->find("GemsButton/requiredGems")->getComponent<glamora::Text>()->text(),
              std::to_string(kPrice));
    // While the window is up the grid takes no input; closing the window must give it back, as
    // checked at the end.
    EXPECT_FALSE(screen.GridContainer->getComponent<glamora::CanvasGroup>()->interactable());
    EXPECT_EQ(screen.image(C::Shoes)->element().name(), "shoes_1");
    screen.HideBuyWindow();
    stepSeconds(0.35f);
    EXPECT_NEAR(screen.BuyWindow->worldPosition().y, screen.ScrollOutPos->worldPosition().y, 0.5f);
    EXPECT_TRUE(screen.GridContainer->getComponent<glamora::CanvasGroup>()->interactable());
}

TEST_F(WardrobeTest, ThePreviewWaitsForTheFirstWornItem) {
    MakeupScene& screen = open("Party");
    EXPECT_FALSE(screen.BtnPreview->interactable());
    // Neither pressing a locked item nor taking one off counts as wearing something, so the button
    // must still be off after both.
    wear(C::Frocks, kLocked);
    takeOff(C::Frocks);
    EXPECT_FALSE(screen.BtnPreview->interactable());
    wear(C::Frocks, 1);
    EXPECT_TRUE(screen.BtnPreview->interactable());
}

TEST_F(WardrobeTest, TheItemButtonsAreNamedAndNumberedByPosition) {
    // Wedding comes from its table bundle, so this checks the numbering in the packed layout, not
    // in a built-in scene.
    open("Wedding");
    for (const CategoryInfo& info : Wardrobe::kCategories) {
        if (!info.handler) continue;
        ItemInfo& b = badge(info.category, 2);
        EXPECT_EQ(b.ItemName, std::string(info.prefix) + "_2");
        EXPECT_EQ(b.index, 2);
        // The fixture's catalogue gives item n a score of 10 * n, so 20 shows that the badge found
        // its own entry.
        EXPECT_EQ(b.Score, 20);
        EXPECT_EQ(badge(info.category, kLocked).isLock, true) << info.prefix;
    }
}

// The catalogue should list every item; one it lacks is worn for free and scores nothing.
TEST_F(WardrobeTest, AnItemMissingFromTheCatalogueIsFreeAndScoresNothing) {
    // Replaces the fixture's catalogue and has to be written before open, which reads it. It lists
    // frock_1 alone, so the lock checked further down shows that listed items still follow it.
    writeAsset("resources/Party_Economy.json", R"([{"ItemName": "frock_1", "IsLock": true, "requiredGems": 900}])");
    MakeupScene& screen = open("Party");
    ItemInfo& missing = badge(C::Frocks, 2);
    EXPECT_FALSE(missing.isLock);
    EXPECT_EQ(missing.Score, 0);
    EXPECT_EQ(missing.RequiredGems, 0);
    // At least one line, not exactly one, so the test does not depend on how often the badge looks
    // its item up.
    EXPECT_GE(logCount("ItemInfo: frock_2 is not in the catalogue"), 1u);
    EXPECT_TRUE(badge(C::Frocks, 1).isLock);
    wear(C::Frocks, 2);
    EXPECT_EQ(screen.image(C::Frocks)->element().name(), "frock_2");
}

TEST_F(WardrobeTest, TheDollBlinks) {
    MakeupScene& screen = open("Party");
    step();  // the screen's first frame: the blinking starts with the eyes shut
    glamora::Element& lids = screen.image(C::CloseEyes)->element();
    EXPECT_TRUE(lids.activeSelf());
    // The eyes are open again by 0.32 s after the first frame.
    stepSeconds(0.32f);
    EXPECT_FALSE(lids.activeSelf());
    // 3.27 s after the first frame they are still open, and 0.05 s later they are shut. The next
    // blink must therefore begin between 3.27 s and 3.32 s, which leaves little room for a change
    // to the timing.
    stepSeconds(2.95f);
    EXPECT_FALSE(lids.activeSelf());
    stepSeconds(0.05f);
    EXPECT_TRUE(lids.activeSelf());
}

}  // namespace
