// Outfits as values: the take-off rules when one is built, the text a saved outfit or a capture keeps (and what
// damaged text is refused), and the dice: pins kept, looks that go together, locked items never drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dressup/Outfit.h"
#include "dressup/OutfitDice.h"
#include "engine/core/Random.h"

namespace {

using C = Category;

TEST(Outfit, WearingFollowsTheTakeOffRules) {
    Outfit o;
    o.wear(C::Jackets, 1);
    o.wear(C::Frocks, 2);  // a frock takes the jacket off
    EXPECT_FALSE(o.wears(C::Jackets));
    o.wear(C::Jeans, 1);  // jeans go under a frock
    EXPECT_EQ(o.item(C::Frocks), 2);
    EXPECT_EQ(o.item(C::Jeans), 1);
    o.wear(C::Caps, 3);
    o.wear(C::Tikka, 1);  // a tikka takes the cap off; a cap would leave a tikka on
    EXPECT_FALSE(o.wears(C::Caps));
    o.wear(C::Caps, 2);
    EXPECT_TRUE(o.wears(C::Tikka));
    o.wear(C::Frocks, 0);  // taking the frock off takes the jeans too
    EXPECT_FALSE(o.wears(C::Jeans));
    EXPECT_EQ(o.text(), "cap_2 tikka_1");
}

TEST(Outfit, TextRoundTripsInTableOrder) {
    Outfit o;
    o.wear(C::Shoes, 12);
    o.wear(C::Hair, 1);
    o.wear(C::Frocks, 3);
    EXPECT_EQ(o.text(), "frock_3 hair_1 shoes_12");
    std::string error;
    auto back = Outfit::parse("shoes_12  frock_3 hair_1", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, o);
}

struct Damaged {
    const char* name;
    const char* text;
    const char* error;
};

class DamagedOutfit : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedOutfit, IsRefusedWithWhatWasWrong) {
    std::string error;
    EXPECT_FALSE(Outfit::parse(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedOutfit,
    ::testing::Values(Damaged{"Empty", "", "no items"}, Damaged{"Spaces", "   ", "no items"},
                      Damaged{"UnknownPrefix", "frock_1 banana_2", "\"banana_2\" is not an item"},
                      Damaged{"ClosedEyesAreNoItem", "closeEyes_1", "\"closeEyes_1\" is not an item"},
                      Damaged{"NoNumber", "frock_", "\"frock_\" is not an item"},
                      Damaged{"Zero", "frock_0", "\"frock_0\" is not an item"},
                      Damaged{"Negative", "frock_-1", "\"frock_-1\" is not an item"},
                      Damaged{"TooLarge", "frock_99999999999", "\"frock_99999999999\" is not an item"},
                      Damaged{"NotANumber", "frock_2x", "\"frock_2x\" is not an item"},
                      Damaged{"TwoOfACategory", "frock_1 frock_2", "two items of frock"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the dice ----

// Every category has items 1 to 6; items 3 and 6 are locked everywhere, and the wardrobe has no saris.
std::vector<int> available(Category c) {
    if (c == C::Sarhi) return {};
    return {1, 2, 4, 5};
}

constexpr int kRolls = 400;

TEST(OutfitDice, NeverDrawsALockedItemAndObeysTheTakeOffRules) {
    std::set<std::string> bodies;
    for (int seed = 0; seed < kRolls; ++seed) {
        glamora::Random::seed(seed);
        Outfit rolled = OutfitDice::roll({}, 0, available);
        for (const CategoryInfo& info : Wardrobe::kCategories) {
            int n = rolled.item(info.category);
            EXPECT_TRUE(n == 0 || n == 1 || n == 2 || n == 4 || n == 5) << info.prefix << " " << n;
        }
        // Rebuilt through the rules in table order, nothing of it comes off (but a tikka over a cap, which the
        // dice never draw together).
        Outfit rebuilt;
        for (const CategoryInfo& info : Wardrobe::kCategories)
            if (rolled.wears(info.category)) rebuilt.wear(info.category, rolled.item(info.category));
        EXPECT_EQ(rebuilt, rolled) << rolled.text();
        EXPECT_FALSE(rolled.wears(C::Sarhi));
        EXPECT_TRUE(rolled.wears(C::Hair) && rolled.wears(C::Shoes) && rolled.wears(C::Lipstick)) << rolled.text();
        std::string body;
        for (C c : {C::Frocks, C::WeddingDress, C::Shirts, C::Jackets, C::Skirts, C::Jeans})
            if (rolled.wears(c)) body += std::string(Wardrobe::info(c).prefix) + " ";
        bodies.insert(body);
    }
    // Every body look that this wardrobe can make turns up.
    EXPECT_EQ(bodies, (std::set<std::string>{"frock ", "weddingDress ", "shirt skirt ", "shirt jeans ", "jacket skirt ",
                                             "jacket jeans "}));
}

TEST(OutfitDice, PinnedCategoriesKeepWhatTheyWearOrThatTheyWearNothing) {
    Outfit start;
    start.wear(C::Shirts, 5);
    start.wear(C::Hair, 2);
    CategorySet pins = categories({C::Shirts, C::Hair, C::Glasses});  // glasses pinned while none is worn
    for (int seed = 0; seed < kRolls; ++seed) {
        glamora::Random::seed(seed);
        Outfit rolled = OutfitDice::roll(start, pins, available);
        EXPECT_EQ(rolled.item(C::Shirts), 5);
        EXPECT_EQ(rolled.item(C::Hair), 2);
        EXPECT_FALSE(rolled.wears(C::Glasses));
        // Around the pinned shirt only a skirt or jeans: nothing that would take the shirt off.
        EXPECT_FALSE(rolled.wears(C::Frocks) || rolled.wears(C::Jackets) || rolled.wears(C::WeddingDress))
            << rolled.text();
        EXPECT_TRUE(rolled.wears(C::Skirts) != rolled.wears(C::Jeans)) << rolled.text();
    }
}

TEST(OutfitDice, AGroupWithNothingToChooseStaysAsItIs) {
    Outfit start;
    start.wear(C::Caps, 6);  // a locked cap she wore before it locked again
    auto noHeadwear = [](Category c) {
        return c == C::Caps || c == C::HairBand || c == C::Tikka ? std::vector<int>{} : available(c);
    };
    glamora::Random::seed(7);
    EXPECT_EQ(OutfitDice::roll(start, 0, noHeadwear).item(C::Caps), 6);
}

TEST(OutfitDice, TheSameSeedRollsTheSameOutfit) {
    glamora::Random::seed(42);
    Outfit first = OutfitDice::roll({}, 0, available);
    glamora::Random::seed(42);
    EXPECT_EQ(OutfitDice::roll({}, 0, available), first);
}

}  // namespace
