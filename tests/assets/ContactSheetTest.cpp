// The UI kit contact sheet the art build writes beside the wardrobe sheets: it shows every sprite of the
// hand-drawn atlases, on pages of a sensible height that hold their cells apart, and no page of an earlier, longer
// sheet lingers beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/PngSize.h"

namespace {

namespace fs = std::filesystem;
using glamora::test::pngSize;

const fs::path kSheetAssets = GLAMORA_ASSET_DIR_FOR_TESTS;
// The build tree keeps its contact sheets beside share/: build/<preset>/contact-sheets.
const fs::path kSheets = kSheetAssets.parent_path().parent_path() / "contact-sheets";
// The hand-drawn atlases: the screens' chrome, each event's dress-up stage, the star showcases' stages.
const std::vector<std::string> kKitAtlases = {"ui",          "avatars",          "events",        "icons",
                                              "fx",          "loading",          "vs",            "spa",
                                              "party_stage", "photoshoot_stage", "concert_stage", "indian_stage",
                                              "wedding_stage", "halloween_stage", "christmas_stage", "showcase"};
constexpr int kMaxPageHeight = 8000;

nlohmann::json readSheetJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing " + path.string());
    return nlohmann::json::parse(in);
}

struct Cell {
    std::string name;
    int x, y, w, h;
};

TEST(ContactSheetTest, uiKitShowsEverySpriteOfTheHandDrawnAtlases) {
    const auto shown = readSheetJson(kSheets / "ui-kit.json").at("sprites");
    std::set<std::string> expected;
    for (const auto& atlas : kKitAtlases) {
        auto index = readSheetJson(kSheetAssets / "atlases" / (atlas + ".json"));
        for (auto& [name, sprite] : index.at("sprites").items()) expected.insert(name);
    }
    ASSERT_GT(expected.size(), 100u) << "the hand-drawn atlases are missing from " << kSheetAssets;
    for (const auto& name : expected) EXPECT_TRUE(shown.contains(name)) << name << " is not on the UI kit sheet";
    for (auto& [name, cell] : shown.items()) EXPECT_TRUE(expected.count(name)) << name << " is no sprite of the kit";
}

TEST(ContactSheetTest, uiKitPagesHoldTheirCellsApartWithinASensibleHeight) {
    const auto list = readSheetJson(kSheets / "ui-kit.json");
    std::map<std::string, std::pair<int, int>> pages;
    for (const auto& page : list.at("pages")) {
        auto size = pngSize(kSheets / page.get<std::string>());
        EXPECT_GT(size.first, 0) << page << " is missing or not a PNG";
        EXPECT_LE(size.second, kMaxPageHeight) << page;
        pages[page] = size;
    }
    ASSERT_FALSE(pages.empty());
    // One page is ui-kit.png; a split sheet is ui-kit-1.png, ui-kit-2.png, … and nothing else of the kind.
    if (pages.size() == 1) {
        EXPECT_TRUE(pages.count("ui-kit.png"));
    }
    for (size_t i = 1; pages.size() > 1 && i <= pages.size(); ++i)
        EXPECT_TRUE(pages.count("ui-kit-" + std::to_string(i) + ".png")) << "page " << i;
    for (const auto& entry : fs::directory_iterator(kSheets)) {
        std::string file = entry.path().filename().string();
        if (file.rfind("ui-kit", 0) == 0 && entry.path().extension() == ".png") {
            EXPECT_TRUE(pages.count(file)) << file << " is left over from an earlier sheet";
        }
    }

    std::map<std::string, std::vector<Cell>> cells;
    for (auto& [name, c] : list.at("sprites").items()) {
        std::string page = c.at("page");
        ASSERT_TRUE(pages.count(page)) << name << " is on an unlisted page " << page;
        Cell r{name, c.at("x"), c.at("y"), c.at("w"), c.at("h")};
        auto [pageW, pageH] = pages.at(page);
        EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= pageW && r.y + r.h <= pageH)
            << name << " lies outside " << page;
        cells[page].push_back(r);
    }
    for (const auto& [page, onPage] : cells)
        for (size_t i = 0; i < onPage.size(); ++i)
            for (size_t j = i + 1; j < onPage.size(); ++j) {
                const auto &a = onPage[i], &b = onPage[j];
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap on " << page;
            }
}

// The doll sheet shows the bare doll whole in each skin tone across its first row, then the faces, then a row per
// skin tone of its closed-eye entries, one column each; every tone has every entry.
TEST(ContactSheetTest, dollSheetHasAColumnForEverySkinToneAndClosedEyeEntry) {
    auto doll = readSheetJson(kSheetAssets / "atlases" / "doll.json").at("sprites");
    auto makeup = readSheetJson(kSheetAssets / "atlases" / "makeup.json").at("sprites");
    int tones = 0;
    for (auto& [name, sprite] : doll.items()) tones += name.rfind("doll/body_", 0) == 0;
    EXPECT_EQ(tones, 4);
    auto closedOfTone = [&](int tone) {
        std::string prefix = tone == 1 ? "makeup/closeEyes_" : "makeup/closeEyes_tone" + std::to_string(tone) + "_";
        std::vector<std::string> entries;
        for (auto& [name, sprite] : makeup.items())
            if (name.rfind(prefix, 0) == 0 && std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
                entries.push_back(name.substr(prefix.size()));
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    auto closed = closedOfTone(1);
    EXPECT_GE(closed.size(), 6u);
    for (int tone = 2; tone <= tones; ++tone) EXPECT_EQ(closedOfTone(tone), closed) << "tone " << tone;
    auto [w, h] = pngSize(kSheets / "dolls.png");
    ASSERT_GT(w, 0) << "dolls.png is missing or not a PNG";
    // Dolls 300 px wide, faces 220 px, 8 px apart; the rows: a 533 px doll, then 240 px faces with labels, one
    // row of open faces and one of closed eyes per tone.
    EXPECT_EQ(w, 8 + std::max(tones, static_cast<int>(closed.size())) * (300 + 8));
    EXPECT_GE(h, 533 + (1 + tones) * 240);
}

}  // namespace
