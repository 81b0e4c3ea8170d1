// Each event's catalogue against the pictures its dress-up screen shows: every name a wardrobe button or the
// opponent can produce is in the catalogue, and every catalogue name has a picture (and a button thumbnail) in
// the build's atlases, laid out on the shared doll canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kAssets = GLAMORA_ASSET_DIR_FOR_TESTS;

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing " + path);
    return nlohmann::json::parse(in);
}

struct EventCase {
    std::string event;  // the dress-up scene is "MakeupScene_" + event, the catalogue event + "_Economy"
};
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.event;
}

// The wardrobe's 28 categories by item prefix; closed eyes are pictures only, never catalogue items.
const std::vector<std::string> kCatalogueCategories = {
    "cap",      "blush",   "earing", "eyelashes", "eyeshade", "lens",         "hairband", "lipstick", "mask",
    "necklace", "nosepin", "tikka",  "viels",     "eyebrow",  "frock",        "jeans",    "hair",     "glasses",
    "handBag",  "sarhi",   "shirt",  "shoes",     "skirt",    "weddingDress", "jacket",   "gloves",   "socks"};
const std::set<std::string> kMakeup = {"blush", "eyelashes", "eyeshade", "lens", "lipstick", "eyebrow"};

class CatalogueTest : public testing::TestWithParam<EventCase> {
protected:
    void SetUp() override {
        const auto& e = GetParam().event;
        m_catalogue = readJson(kAssets + "/resources/" + e + "_Economy.json");
        m_slots = readJson(kAssets + "/resources/Wardrobe.json").at("events").at("MakeupScene_" + e);
    }

    const nlohmann::json& atlas(const std::string& name) {
        auto it = m_atlases.find(name);
        if (it == m_atlases.end()) it = m_atlases.emplace(name, readJson(kAssets + "/atlases/" + name + ".json")).first;
        return it->second;
    }

    // Item numbers n for which "<atlas>/<prefix>_n" is a picture in the category's atlas.
    std::set<int> pictureNumbers(const std::string& prefix) {
        const auto& slot = m_slots.at(prefix);
        std::string atlasName = slot.at("atlas");
        std::set<int> numbers;
        std::string head = atlasName + "/" + prefix + "_";
        for (auto& [name, sprite] : atlas(atlasName).at("sprites").items()) {
            if (name.rfind(head, 0) != 0) continue;
            std::string rest = name.substr(head.size());
            if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) continue;
            numbers.insert(std::stoi(rest));
        }
        return numbers;
    }

    nlohmann::json m_catalogue, m_slots;
    std::map<std::string, nlohmann::json> m_atlases;
};

TEST_P(CatalogueTest, holdsExactlyTheNamesTheScreenCanProduce) {
    std::set<std::string> expected;
    for (const auto& prefix : kCatalogueCategories) {
        ASSERT_TRUE(m_slots.contains(prefix)) << "no pictures for " << prefix;
        auto numbers = pictureNumbers(prefix);
        int n = static_cast<int>(numbers.size());
        ASSERT_GT(n, 0) << prefix;
        // Pictures are numbered 1..N with no gap, as the buttons' positions are.
        EXPECT_EQ(*numbers.begin(), 1) << prefix;
        EXPECT_EQ(*numbers.rbegin(), n) << prefix << " numbers have a gap";
        EXPECT_EQ(m_slots.at(prefix).at("count").get<int>(), n) << prefix;
        EXPECT_GE(n, kMakeup.count(prefix) ? 5 : 6) << prefix << " offers too few items";
        for (int k = 1; k <= n; ++k) expected.insert(prefix + "_" + std::to_string(k));
    }
    std::set<std::string> seen;
    for (const auto& item : m_catalogue) {
        std::string name = item.at("ItemName");
        EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
        EXPECT_TRUE(expected.count(name)) << name << " has no picture on this screen";
        EXPECT_TRUE(item.at("IsLock").is_boolean() && item.at("score").is_number_integer() &&
                    item.at("requiredGems").is_number_integer())
            << name;
    }
    for (const auto& name : expected) EXPECT_TRUE(seen.count(name)) << name << " missing from the catalogue";
}

// In every skin tone of the doll (a body each): closeEyes_<n> for the first, closeEyes_tone<t>_<n> for the others.
TEST_P(CatalogueTest, closedEyesGoWithEveryEyeShadeInEverySkinTone) {
    auto shades = pictureNumbers("eyeshade");
    std::string atlasName = m_slots.at("closeEyes").at("atlas");
    const auto& sprites = atlas(atlasName).at("sprites");
    const auto& bodies = atlas("doll").at("sprites");
    for (int tone = 1; bodies.contains("doll/body_" + std::to_string(tone)); ++tone) {
        std::string prefix = atlasName + "/closeEyes_" + (tone > 1 ? "tone" + std::to_string(tone) + "_" : "");
        for (int n = 0; n <= static_cast<int>(shades.size()); ++n)
            EXPECT_TRUE(sprites.contains(prefix + std::to_string(n))) << prefix << n;
        EXPECT_TRUE(atlas("spa").at("sprites").contains("spa/face_" + std::to_string(tone))) << "spa face " << tone;
    }
    EXPECT_EQ(m_slots.at("closeEyes").at("count").get<int>(), static_cast<int>(shades.size()) + 1);
}

TEST_P(CatalogueTest, everyItemIsADollLayerWithASquareThumbnail) {
    for (const auto& item : m_catalogue) {
        std::string name = item.at("ItemName");
        std::string prefix = name.substr(0, name.find('_'));
        std::string atlasName = m_slots.at(prefix).at("atlas");
        const auto& index = atlas(atlasName);
        const auto& sprites = index.at("sprites");
        ASSERT_TRUE(sprites.contains(atlasName + "/" + name)) << name;
        const auto& s = sprites.at(atlasName + "/" + name);
        // One canvas for every wearable layer, so layers line up on the doll element: 720 x 1280, drawn at the
        // wardrobe's scale (0.75: 540 x 960 px).
        double scale = index.value("scale", 1.0);
        EXPECT_EQ(scale, 0.75) << atlasName;
        const int canvasW = static_cast<int>(std::lround(720 * scale)), canvasH = static_cast<int>(std::lround(1280 * scale));
        EXPECT_EQ(s.at("sourceW").get<int>(), canvasW) << name;
        EXPECT_EQ(s.at("sourceH").get<int>(), canvasH) << name;
        const auto& page = index.at("pages").at(s.at("page").get<size_t>());
        EXPECT_LE(s.at("x").get<int>() + s.at("w").get<int>(), page.at("width").get<int>()) << name;
        EXPECT_LE(s.at("y").get<int>() + s.at("h").get<int>(), page.at("height").get<int>()) << name;
        EXPECT_LE(s.at("offsetX").get<int>() + s.at("w").get<int>(), canvasW) << name;
        EXPECT_LE(s.at("offsetY").get<int>() + s.at("h").get<int>(), canvasH) << name;
        std::string thumb = atlasName + "/" + name + "_thumb";
        ASSERT_TRUE(sprites.contains(thumb)) << thumb;
        EXPECT_EQ(sprites.at(thumb).at("w"), sprites.at(thumb).at("h")) << thumb;
    }
}

// The committed catalogue is exactly what the item tables make (the art build writes that beside the atlases'
// build folder); run the glamora_catalogues target after changing a table.
TEST_P(CatalogueTest, committedCatalogueMatchesTheItemTables) {
    auto file = GetParam().event + "_Economy.json";
    auto generated = std::filesystem::path(kAssets).parent_path().parent_path() / "art" / "catalogues" / file;
    EXPECT_EQ(readJson(kAssets + "/resources/" + file), readJson(generated.string()))
        << file << " differs from what assets/art/items makes: build the glamora_catalogues target";
}

// Locks and prices make a sensible economy: about a third locked, each lock two to four wins away (a win pays
// 250), the first item of every category free. Scores are small so that an outfit of eight or nine items totals
// tens and is counted in seconds, yet differ; and the best open item of each category beats, all together, what
// the rival (who draws from every item) wears on average, so an open wardrobe can win.
TEST_P(CatalogueTest, pricesAndScoresMakeASensibleEconomy) {
    int locked = 0;
    std::set<int> scores;
    std::map<std::string, std::vector<int>> byCategory;
    std::map<std::string, int> bestOpen;
    for (const auto& item : m_catalogue) {
        std::string name = item.at("ItemName");
        std::string prefix = name.substr(0, name.find('_'));
        int score = item.at("score"), price = item.at("requiredGems");
        scores.insert(score);
        byCategory[prefix].push_back(score);
        EXPECT_GE(score, 1) << name;
        EXPECT_LE(score, 10) << name;
        if (item.at("IsLock").get<bool>()) {
            ++locked;
            EXPECT_GE(price, 250) << name;
            EXPECT_LE(price, 1000) << name;
            EXPECT_NE(name.substr(name.find('_')), "_1") << name << ": every category starts with a free item";
        } else {
            bestOpen[prefix] = std::max(bestOpen[prefix], score);
        }
    }
    double share = static_cast<double>(locked) / static_cast<double>(m_catalogue.size());
    EXPECT_GT(share, 0.25);
    EXPECT_LT(share, 0.42);
    EXPECT_GE(scores.size(), 3u);
    // The best open item of every category against what the rival wears there on average, summed over them all.
    double bestOpenTotal = 0, rivalTotal = 0;
    for (const auto& [prefix, list] : byCategory) {
        bestOpenTotal += bestOpen[prefix];
        for (int score : list) rivalTotal += static_cast<double>(score) / static_cast<double>(list.size());
    }
    EXPECT_GT(bestOpenTotal, rivalTotal) << "the open wardrobe at its best is no match for a rival's average";
}

// What suits an event scores higher there: its signature pieces above plain ones of the same category and lock,
// and the same kind of piece more at its own event than at another.
TEST(CatalogueTheme, signaturePiecesOutscoreOthers) {
    struct Case {
        std::string event, signature, otherEvent, other;  // signature at event > other at otherEvent
    };
    const std::vector<Case> cases = {
        {"Halloween", "cap_1", "Halloween", "cap_5"},        // the witch hat, a beanie
        {"Halloween", "jacket_1", "Halloween", "jacket_5"},  // a witch's cape, a coat
        {"Wedding", "viels_1", "Party", "viels_1"},          // the veil at the wedding, at a party
        {"Wedding", "hairband_1", "Wedding", "hairband_4"},  // a tiara, a bow
        {"Wedding", "weddingDress_1", "Concert", "weddingDress_1"},
        {"Indian", "sarhi_1", "Party", "sarhi_1"},             // a sari at the Indian event, at a party
        {"Indian", "earing_4", "Indian", "earing_1"},          // jhumkas, hoops
        {"Christmas", "gloves_1", "Christmas", "gloves_4"},    // mittens, opera gloves
        {"Concert", "jacket_1", "Concert", "jacket_5"},        // a studded leather biker, a coat
        {"PhotoShoot", "jacket_1", "PhotoShoot", "jacket_5"},  // a black blazer, a navy coat
        {"Party", "frock_1", "Party", "frock_2"},              // a sequinned skater dress, a striped sheath
    };
    auto itemOf = [](const std::string& event, const std::string& name) {
        for (const auto& item : readJson(kAssets + "/resources/" + event + "_Economy.json"))
            if (item.at("ItemName") == name) return item;
        throw std::runtime_error(name + " is not in the " + event + " catalogue");
    };
    for (const auto& c : cases) {
        auto signature = itemOf(c.event, c.signature), other = itemOf(c.otherEvent, c.other);
        EXPECT_EQ(signature.at("IsLock"), other.at("IsLock")) << c.signature << " against " << c.other;
        EXPECT_GT(signature.at("score").get<int>(), other.at("score").get<int>())
            << c.signature << " at " << c.event << " against " << c.other << " at " << c.otherEvent;
    }
}

// At an event with a dress of its own (the sari at the Indian event, the wedding dress at the wedding) no frock,
// shirt, jacket, skirt or pair of jeans scores above the plainest of those dresses.
TEST(CatalogueTheme, anEventsOwnDressOutscoresOtherClothes) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"Indian", "sarhi"}, {"Wedding", "weddingDress"}};
    const std::set<std::string> others = {"frock", "shirt", "jacket", "skirt", "jeans"};
    for (const auto& [event, dress] : cases) {
        int plainestDress = 1 << 30;
        std::vector<std::pair<std::string, int>> clothes;
        for (const auto& item : readJson(kAssets + "/resources/" + event + "_Economy.json")) {
            std::string name = item.at("ItemName");
            std::string prefix = name.substr(0, name.find('_'));
            if (prefix == dress) plainestDress = std::min(plainestDress, item.at("score").get<int>());
            if (others.count(prefix)) clothes.emplace_back(name, item.at("score").get<int>());
        }
        ASSERT_LT(plainestDress, 1 << 30) << event << " has no " << dress;
        for (const auto& [name, score] : clothes)
            EXPECT_LE(score, plainestDress) << name << " at " << event << " against its plainest " << dress;
    }
}

INSTANTIATE_TEST_SUITE_P(Events, CatalogueTest,
                         testing::Values(EventCase{"Party"}, EventCase{"PhotoShoot"}, EventCase{"Concert"},
                                         EventCase{"Indian"}, EventCase{"Wedding"}, EventCase{"Halloween"},
                                         EventCase{"Christmas"}),
                         [](const auto& info) { return info.param.event; });

}  // namespace
