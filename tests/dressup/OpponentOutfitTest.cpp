// The opponent's start-of-screen outfits over many seeds: what each event's outfit always, never and exactly-once
// puts on, the names (category, "_", picture position from 1) and the 0.1 s steps; and the mirror of a choice.
#include <gtest/gtest.h>

#include <map>

#include "dressup/DressupFixture.h"
#include "engine/core/Random.h"

namespace {

using glamora::test::DressupFixture;
using C = Category;

// Turns the opponent's figure into a plain map, so each test can state an event's rules as counts
// over categories. A run seeds the random generator, opens the event, waits until the stepwise
// dressing is over and then reads which of her images are active and which item their names give.
// Nothing is pressed for these checks; she dresses herself once the screen runs.
class OpponentOutfitTest : public DressupFixture {
protected:
    // What she wears once her outfit is on: category -> item number.
    std::map<C, int> outfitAfterStart(const std::string& event, std::uint64_t seed) {
        // Seeding comes before opening, so the draws made from then on belong to this seed and the
        // seed shown in a failing trace brings the same outfit back.
        glamora::Random::seed(seed);
        open(event);
        // The first step runs at once and the others 0.1 s apart, so the nine items of the Indian
        // outfit, the largest checked here, need 0.8 s at one item a step. Reading earlier would
        // find her half dressed.
        stepSeconds(1.2f);
        std::map<C, int> worn;
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            glamora::Image* image = opponent().image(info.category);
            // An inactive image means the category is not worn. The closed eyes are left out
            // because blinking shows them, not the outfit.
            if (!image->element().activeSelf() || info.category == C::CloseEyes) continue;
            const std::string& name = image->element().name();
            std::string prefix = std::string(info.prefix) + "_";
            EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
            // For "frock_3" the prefix "frock_" is cut off and 3 remains. The range check below
            // starts at 1 because item names count picture positions from 1.
            int k = std::stoi(name.substr(prefix.size()));
            EXPECT_GE(k, 1);
            EXPECT_LE(k, kItems);
            worn[info.category] = k;
        }
        return worn;
    }
    // A category is in the map at most once, so a result equal to the list's length means all of
    // them are worn, 1 means exactly one and 0 means none.
    static int count(const std::map<C, int>& worn, std::initializer_list<C> of) {
        int n = 0;
        for (C c : of) n += worn.count(c) ? 1 : 0;
        return n;
    }
};

TEST_F(OpponentOutfitTest, WesternEventsOverManySeeds) {
    std::map<C, int> tops;
    for (const char* event : {"Party", "PhotoShoot", "Concert", "Halloween", "Christmas"}) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            auto worn = outfitAfterStart(event, seed);
            SCOPED_TRACE(std::string(event) + " seed " + std::to_string(seed));
            EXPECT_EQ(count(worn, {C::Hair, C::Necklace, C::HandBag, C::Shoes}), 4);
            // One top per outfit, whichever was drawn: with a jacket on, a frock or a shirt as
            // well would make this 2.
            EXPECT_EQ(count(worn, {C::Jackets, C::Frocks, C::Shirts}), 1);
            EXPECT_EQ(count(worn, {C::Caps, C::HairBand}), 1);
            EXPECT_EQ(count(worn, {C::Glasses, C::Mask}), 1);
            // A frock comes with jeans and without a skirt. With a jacket or a shirt either bottom
            // will do, but not both and not neither.
            if (worn.count(C::Frocks))
                EXPECT_TRUE(worn.count(C::Jeans) && !worn.count(C::Skirts));
            else
                EXPECT_EQ(count(worn, {C::Skirts, C::Jeans}), 1);
            EXPECT_EQ(count(worn, {C::Sarhi, C::WeddingDress, C::Tikka, C::Viels, C::Earing, C::NosePin, C::Blush,
                                   C::Eyelashes, C::EyeShades, C::Lens, C::Lipstick, C::Eyebrow, C::Gloves, C::Socks}),
                      0);
            for (C c : {C::Jackets, C::Frocks, C::Shirts})
                if (worn.count(c)) ++tops[c];
        }
    }
    // All three tops come up.
    EXPECT_EQ(tops.size(), 3u);
}

TEST_F(OpponentOutfitTest, IndianOverManySeeds) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        auto worn = outfitAfterStart("Indian", seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The sarhi takes the place of top and bottom, and glasses are fixed here instead of being
        // drawn against a mask. With one of three head pieces that makes nine items.
        EXPECT_EQ(count(worn, {C::Hair, C::Necklace, C::Sarhi, C::HandBag, C::Shoes, C::Glasses, C::Earing, C::NosePin}),
                  8);
        EXPECT_EQ(count(worn, {C::Caps, C::HairBand, C::Tikka}), 1);
        EXPECT_EQ(count(worn, {C::Frocks, C::Jeans, C::Shirts, C::Jackets, C::Skirts, C::Mask, C::WeddingDress,
                               C::Viels}),
                  0);
    }
}

// Six fixed items, one head piece and either glasses or a mask make eight. Earrings and nose pins
// are in none of the lists, so this test says nothing about them.
TEST_F(OpponentOutfitTest, WeddingOverManySeeds) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        auto worn = outfitAfterStart("Wedding", seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(count(worn, {C::Hair, C::Necklace, C::WeddingDress, C::HandBag, C::Shoes, C::Viels}), 6);
        EXPECT_EQ(count(worn, {C::Caps, C::HairBand}), 1);
        EXPECT_EQ(count(worn, {C::Glasses, C::Mask}), 1);
        EXPECT_EQ(count(worn, {C::Frocks, C::Jeans, C::Shirts, C::Jackets, C::Skirts, C::Sarhi, C::Tikka}), 0);
    }
}

TEST_F(OpponentOutfitTest, TheOutfitGoesOnInTenthOfASecondSteps) {
    open("Indian");
    step();  // the screen's first frame: the outfit starts
    // The first step runs at once, the next after 0.1 s.
    EXPECT_TRUE(opponent().image(C::Hair)->element().activeSelf());
    EXPECT_FALSE(opponent().image(C::Necklace)->element().activeSelf());
    // Brings the second step due but not the third, which would come at 0.2 s. The order checked
    // is hair, necklace, sarhi.
    stepSeconds(0.1f);
    EXPECT_TRUE(opponent().image(C::Necklace)->element().activeSelf());
    EXPECT_FALSE(opponent().image(C::Sarhi)->element().activeSelf());
}

TEST_F(OpponentOutfitTest, AnEventWithoutAnOutfitDressesNothing) {
    open("Party");
    GameConstants::SelectedEvents = "";  // as for the events without content
    // open() sets the selection itself, so the selection can be emptied only after it, and the
    // scene has to be opened again to start with the empty one.
    openScene("MakeupScene_Party");
    // As long as the dressed runs wait, so bare categories cannot just mean that it is too early.
    stepSeconds(1.2f);
    for (const CategoryInfo& info : Wardrobe::kCategories)
        if (info.category != C::CloseEyes) {
            EXPECT_FALSE(opponent().image(info.category)->element().activeSelf()) << info.prefix;
        }
}

TEST_F(OpponentOutfitTest, TheMirrorDrawsAfreshNamesByThePrefixAndLogsIt) {
    MakeupScene& screen = open("Party");
    stepSeconds(1.2f);
    glamora::Log::reset();
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        wear(C::Lipstick, 1);  // the same item every time
        const std::string& name = opponent().image(C::Lipstick)->element().name();
        names.insert(name);
        // The log counts from 0 and the name from 1: "lipstick_3" must come with "random: 2 name:
        // lipstick_3".
        int k = std::stoi(name.substr(std::string("lipstick_").size()));
        EXPECT_EQ(glamora::Log::lines().back().text, "random: " + std::to_string(k - 1) + " name: " + name);
    }
    // All four lipsticks must turn up although the player pressed the same one each time. If they
    // are equally likely, 40 draws miss one of them about four times in 100,000.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kItems));
    // A locked lipstick changes nothing on her; taking the player's off takes hers off.
    std::string before = opponent().image(C::Lipstick)->element().name();
    wear(C::Lipstick, kLocked);
    EXPECT_EQ(opponent().image(C::Lipstick)->element().name(), before);
    EXPECT_TRUE(opponent().image(C::Lipstick)->element().activeSelf());
    takeOff(C::Lipstick);
    EXPECT_FALSE(opponent().image(C::Lipstick)->element().activeSelf());
    EXPECT_FALSE(screen.image(C::Lipstick)->element().activeSelf());
}

TEST_F(OpponentOutfitTest, SheStaysOutOfSight) {
    open("Party");
    stepSeconds(1.2f);
    // She is hidden by her group's transparency while her elements stay active, which is why the
    // other tests can read what she wears. Not blocking raycasts lets presses pass through her.
    EXPECT_EQ(get("Canvas/Opponent").getComponent<glamora::CanvasGroup>()->alpha(), 0.0f);
    EXPECT_FALSE(get("Canvas/Opponent").getComponent<glamora::CanvasGroup>()->blocksRaycasts());
}

}  // namespace
