// The catalogue reader: exact member names, defaults for members left out, file order and first-match lookups,
// and texts that are not catalogues leaving the loaded list alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "events/ItemCatalogue.h"
#include "state/MatchState.h"
#include "support/GameFixture.h"

namespace {

// A failed parse is recorded but does not stop the test, so an empty list is returned instead of
// reading an optional that holds nothing. Callers that index the result check its size first.
std::vector<ItemData> parseOk(const std::string& text) {
    std::string error;
    auto items = ItemCatalogue::parse(text, "Test_Economy", error);
    EXPECT_TRUE(items.has_value()) << error;
    return items ? *items : std::vector<ItemData>{};
}

TEST(ItemCatalogueParse, EmptyArrayGivesAnEmptyListInWhichNothingIsFound) {
    auto items = parseOk("[]");
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(ItemCatalogue::Find(items, "frock_1"), nullptr);
}

// The fourth entry differs from the real names only in case, so its members are passed over like
// "extra" and all four fields keep their defaults. A null name counts as left out, and a negative
// score is taken as it is.
TEST(ItemCatalogueParse, MembersMapByExactNameAndLeftOutOnesKeepTheirDefaults) {
    auto items = parseOk(R"([
        {"ItemName": "frock_1", "IsLock": true, "score": 40, "requiredGems": 550},
        {"ItemName": "frock_2", "score": 12},
        {"ItemName": "frock_3", "IsLock": true},
        {"itemname": "frock_4", "islock": true, "Score": 9, "RequiredGems": 9, "extra": [1, 2]},
        {"ItemName": null, "score": -3},
        {}
    ])");
    // Must stop the test on a mismatch, since the loop below indexes want by the position in
    // items.
    ASSERT_EQ(items.size(), 6u);
    struct Want {
        std::string name;
        bool lock;
        int score, gems;
    };
    const Want want[] = {{"frock_1", true, 40, 550}, {"frock_2", false, 12, 0}, {"frock_3", true, 0, 0},
                         {"", false, 0, 0},          {"", false, -3, 0},        {"", false, 0, 0}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(items[i].ItemName, want[i].name);
        EXPECT_EQ(items[i].IsLock, want[i].lock);
        EXPECT_EQ(items[i].score, want[i].score);
        EXPECT_EQ(items[i].requiredGems, want[i].gems);
    }
    // Entries without a name match no lookup, the empty one included.
    EXPECT_EQ(ItemCatalogue::Find(items, ""), nullptr);
}

TEST(ItemCatalogueParse, LookupsAreOrdinalWholeTextAndReturnTheFirstInFileOrder) {
    auto items = parseOk(R"([
        {"ItemName": "frock_3", "score": 1},
        {"ItemName": "shoes_2", "score": 2},
        {"ItemName": "shoes_2", "score": 3},
        {"ItemName": "shoes_20", "score": 4}
    ])");
    // Three near misses: another case, a trailing space and a mere prefix. Each would match under
    // a looser comparison.
    EXPECT_EQ(ItemCatalogue::Find(items, "Frock_3"), nullptr);
    EXPECT_EQ(ItemCatalogue::Find(items, "frock_3 "), nullptr);
    EXPECT_EQ(ItemCatalogue::Find(items, "frock_"), nullptr);
    ASSERT_NE(ItemCatalogue::Find(items, "frock_3"), nullptr);
    ASSERT_NE(ItemCatalogue::Find(items, "shoes_2"), nullptr);
    // Two entries share this name; the score of 2 belongs to the earlier one.
    EXPECT_EQ(ItemCatalogue::Find(items, "shoes_2")->score, 2);
    EXPECT_EQ(ItemCatalogue::Find(items, "shoes_20")->score, 4);
}

TEST(ItemCatalogueParse, TextsThatAreNotCataloguesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Reasons are looked up as parts of the error, so the full message may say more. Entries are
    // counted from 0: in the array that ends in 7, the 7 is entry 1. The last two numbers lie one
    // step outside the 32-bit range on either side.
    const Case cases[] = {
        {"", "not JSON"},
        {"[{\"ItemName\": \"cap_1\"}", "not JSON"},
        {"{\"ItemName\": \"cap_1\"}", "not an array"},
        {"\"cap_1\"", "not an array"},
        {"null", "not an array"},
        {"[{\"ItemName\": \"cap_1\"}, 7]", "entry 1 is not an object"},
        {"[[\"cap_1\"]]", "entry 0 is not an object"},
        {"[{\"ItemName\": 3}]", "\"ItemName\" is not a string"},
        {"[{\"IsLock\": \"true\"}]", "\"IsLock\" is not true or false"},
        {"[{\"IsLock\": 1}]", "\"IsLock\" is not true or false"},
        {"[{\"score\": 1.5}]", "\"score\" is not a 32-bit integer"},
        {"[{\"score\": \"12\"}]", "\"score\" is not a 32-bit integer"},
        {"[{\"requiredGems\": 2147483648}]", "\"requiredGems\" is not a 32-bit integer"},
        {"[{\"requiredGems\": -2147483649}]", "\"requiredGems\" is not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ItemCatalogue::parse(c.text, "Test_Economy", error).has_value());
        // The error must also carry the name given to parse, so that a log line tells which
        // catalogue was refused.
        EXPECT_NE(error.find("Test_Economy"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // The two ends of the 32-bit range are still accepted, which together with the cases above
    // pins the limit to the exact number.
    auto edges = ItemCatalogue::parse(R"([{"score": 2147483647, "requiredGems": -2147483648}])", "x", error);
    ASSERT_TRUE(edges.has_value()) << error;
    EXPECT_EQ((*edges)[0].score, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal is read.
    EXPECT_EQ((*edges)[0].requiredGems, -2147483647 - 1);
}

// Loading goes through the built-in resources into MainScene.GameData.
class ItemCatalogueLoad : public glamora::test::GameFixture {
protected:
    // Load takes the bare name; the folder and the extension are added here.
    void addResource(const std::string& name, const std::string& text) {
        writeAsset("resources/" + name + ".json", text);
    }
};

TEST_F(ItemCatalogueLoad, ReplacesTheWholeListAndKeepsItWhenTheNextTextIsNoCatalogue) {
    addResource("First_Economy", R"([{"ItemName": "cap_1", "score": 5}, {"ItemName": "only_first"}])");
    addResource("Second_Economy", R"([{"ItemName": "cap_1", "score": 9}])");
    addResource("Broken_Economy", R"({"ItemName": "cap_1"})");

    // The list is static and outlives a single test, so this checks that the fixture hands it over
    // empty.
    EXPECT_TRUE(MatchState::GameData.empty());
    ASSERT_TRUE(ItemCatalogue::Load("First_Economy"));
    ASSERT_NE(ItemCatalogue::Find("only_first"), nullptr);

    ASSERT_TRUE(ItemCatalogue::Load("Second_Economy"));
    // Its absence shows that loading replaces the list; a merge would have kept it.
    EXPECT_EQ(ItemCatalogue::Find("only_first"), nullptr);
    ASSERT_NE(ItemCatalogue::Find("cap_1"), nullptr);
    EXPECT_EQ(ItemCatalogue::Find("cap_1")->score, 9);

    // Four ways to fail: a text that is no array, a resource that does not exist, an empty name,
    // and a path. The path leads back to a file that does exist, so it is refused for its form.
    // Each failure logs exactly one line and leaves Second_Economy's single item in place.
    for (const char* bad : {"Broken_Economy", "Missing_Economy", "", "../resources/Second_Economy"}) {
        SCOPED_TRACE(bad);
        std::size_t before = logCount("ItemCatalogue: ");
        EXPECT_FALSE(ItemCatalogue::Load(bad));
        EXPECT_EQ(logCount("ItemCatalogue: "), before + 1);
        // Guards the index on the next line.
        ASSERT_EQ(MatchState::GameData.size(), 1u);
        EXPECT_EQ(MatchState::GameData[0].score, 9);
    }
}

}  // namespace

namespace {

// The shipped catalogues read through the same reader, with named, distinct items.
TEST(ShippedCatalogues, EveryEventWithContentHasACatalogueTheReaderTakes) {
    for (const char* name : {"Party_Economy", "PhotoShoot_Economy", "Concert_Economy", "Indian_Economy",
                             "Wedding_Economy", "Halloween_Economy", "Christmas_Economy"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GLAMORA_ASSET_DIR_FOR_TESTS) + "/resources/" + name + ".json");
        ASSERT_TRUE(in.good());
        // The extra parentheses around the first iterator are needed: without them C++ would read
        // this line as the declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto items = ItemCatalogue::parse(text, name, error);
        ASSERT_TRUE(items.has_value()) << error;
        // A floor rather than an exact count, so items can be added without touching the test.
        EXPECT_GT(items->size(), 50u);
        std::set<std::string> names;
        for (const auto& item : *items) {
            EXPECT_FALSE(item.ItemName.empty());
            // insert reports false for a name already in the set. Lookups return the first match,
            // so a second item of the same name could never be found by it.
            EXPECT_TRUE(names.insert(item.ItemName).second) << item.ItemName << " twice";
            // The reader itself lets negative prices through, so the shipped data is checked for
            // them here.
            EXPECT_GE(item.requiredGems, 0);
        }
    }
}

}  // namespace
