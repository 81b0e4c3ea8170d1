// Every atlas the build made: its pages are there with the sizes its index gives and nothing of an earlier pack
// lingers beside them; every sprite's rect lies inside its page and inside its untrimmed source, apart from every
// other sprite of the page (the 2 px gutter included), so no sprite ever samples a neighbour. The pages are cut the
// way screens use them: a big picture alone on its page, the pictures of one group (and their thumbnails) never
// spread over two pages. Packing again gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/PngSize.h"

namespace {

namespace fs = std::filesystem;
using glamora::test::pngSize;

const fs::path kAtlases = fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "atlases";
const fs::path kDenseAtlases = fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "atlases-2x";
constexpr long long kBigPicture = 512 * 256;  // px from which a picture has a page of its own
constexpr int kSharedPageSide = 1024;         // the most a page that several groups share may measure

struct Rect {
    std::string name;
    int x, y, w, h;
};

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pageFile(const std::string& atlas, size_t page) {
    return page == 0 ? atlas + ".png" : atlas + "-" + std::to_string(page) + ".png";
}

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The group a sprite shares its page with: its stem without a trailing "_<number>", thumbnails apart.
std::string groupOf(const std::string& name) {
    std::string stem = name.substr(name.find('/') + 1);
    const std::string thumb = "_thumb";
    bool thumbnail = stem.size() > thumb.size() && stem.compare(stem.size() - thumb.size(), thumb.size(), thumb) == 0;
    if (thumbnail) stem.resize(stem.size() - thumb.size());
    auto cut = stem.rfind('_');
    if (cut != std::string::npos && cut > 0 && allDigits(stem.substr(cut + 1))) stem.resize(cut);
    return stem + (thumbnail ? " thumbnails" : "");
}

TEST(AtlasTest, groupsAreTheStemsWithoutTheirNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"party_wear/gloves_3", "gloves"},
        {"party_wear/gloves_3_thumb", "gloves thumbnails"},
        {"makeup/closeEyes_0", "closeEyes"},
        {"ui/btn_gold_pressed", "btn_gold_pressed"},
        {"ui/btn_round_l", "btn_round_l"},
    };
    for (const auto& [name, group] : cases) EXPECT_EQ(groupOf(name), group) << name;
}

// The plain set, and the 2x set where the build made it.
std::vector<fs::path> atlasSets() {
    std::vector<fs::path> sets{kAtlases};
    if (fs::exists(kDenseAtlases)) sets.push_back(kDenseAtlases);
    return sets;
}

// One set's atlases, as the test below says.
void checkPagesAndSprites(const fs::path& dir) {
    int atlases = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++atlases;
        std::string atlas = entry.path().stem().string();
        SCOPED_TRACE(atlas);
        auto index = readJson(entry.path());
        ASSERT_TRUE(index.contains("pages")) << "an index without pages";
        EXPECT_FALSE(index.contains("image"));
        const auto& pages = index.at("pages");
        ASSERT_FALSE(pages.empty());
        std::vector<std::pair<int, int>> sizes;
        for (size_t p = 0; p < pages.size(); ++p) {
            int pageW = pages[p].at("width"), pageH = pages[p].at("height");
            EXPECT_EQ(pages[p].at("image").get<std::string>(), pageFile(atlas, p));
            EXPECT_TRUE(pageW > 0 && pageW <= 4096 && pageW % 128 == 0) << "page " << p << " is " << pageW << " wide";
            EXPECT_TRUE(pageH > 0 && pageH <= 4096 && pageH % 128 == 0) << "page " << p << " is " << pageH << " high";
            EXPECT_EQ(pngSize(dir / pageFile(atlas, p)), std::make_pair(pageW, pageH)) << "page " << p;
            sizes.emplace_back(pageW, pageH);
        }
        // No page of an earlier pack with more pages is left (a "<atlas>-<n>.png" beside its own index is another
        // atlas's page 0).
        for (const auto& file : fs::directory_iterator(dir)) {
            std::string name = file.path().filename().string();
            if (name.rfind(atlas + "-", 0) != 0 || file.path().extension() != ".png") continue;
            std::string number = name.substr(atlas.size() + 1, name.size() - atlas.size() - 5);
            if (allDigits(number) && !fs::exists(dir / (atlas + "-" + number + ".json"))) {
                EXPECT_LT(std::stoul(number), pages.size()) << name << " is left over from an earlier pack";
            }
        }

        std::vector<std::vector<Rect>> onPage(pages.size());
        std::map<std::string, std::set<size_t>> groupPages;
        std::vector<std::set<std::string>> pageGroups(pages.size());
        for (auto& [name, s] : index.at("sprites").items()) {
            EXPECT_EQ(name.rfind(atlas + "/", 0), 0u) << name << " is not named after its atlas";
            ASSERT_TRUE(s.contains("page")) << name;
            size_t page = s.at("page");
            ASSERT_LT(page, pages.size()) << name << " is on a page the atlas lacks";
            auto [pageW, pageH] = sizes[page];
            Rect r{name, s.at("x"), s.at("y"), s.at("w"), s.at("h")};
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= pageW && r.y + r.h <= pageH)
                << name << " lies outside its page";
            int ox = s.at("offsetX"), oy = s.at("offsetY"), sw = s.at("sourceW"), sh = s.at("sourceH");
            EXPECT_TRUE(ox >= 0 && oy >= 0 && ox + r.w <= sw && oy + r.h <= sh) << name << " lies outside its source";
            if (s.contains("border")) {
                auto b = s.at("border");
                EXPECT_EQ(r.w, sw) << name << ": a nine-slice picture is kept whole";
                EXPECT_LT(b[0].get<int>() + b[2].get<int>(), sw) << name;
                EXPECT_LT(b[1].get<int>() + b[3].get<int>(), sh) << name;
            }
            onPage[page].push_back(r);
            if (static_cast<long long>(r.w) * r.h >= kBigPicture) {
                pageGroups[page].insert("big " + name);
            } else {
                groupPages[groupOf(name)].insert(page);
                pageGroups[page].insert(groupOf(name));
            }
        }
        for (const auto& rects : onPage)
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    const auto &a = rects[i], &b = rects[j];
                    bool apart =
                        a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
                    EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap or touch";
                }
        // The page rule.
        for (const auto& [group, inPages] : groupPages)
            EXPECT_EQ(inPages.size(), 1u) << "the group " << group << " is spread over " << inPages.size() << " pages";
        for (size_t p = 0; p < pages.size(); ++p) {
            const auto& groups = pageGroups[p];
            bool big = std::any_of(groups.begin(), groups.end(), [](const std::string& g) { return g.rfind("big ", 0) == 0; });
            if (big) {
                EXPECT_EQ(onPage[p].size(), 1u) << "page " << p << " holds " << *groups.begin() << " and more";
            }
            if (groups.size() > 1) {
                EXPECT_TRUE(sizes[p].first <= kSharedPageSide && sizes[p].second <= kSharedPageSide)
                    << "page " << p << ", shared by " << groups.size() << " groups, is " << sizes[p].first << " x "
                    << sizes[p].second;
            }
            EXPECT_TRUE(!onPage[p].empty() || pages.size() == 1) << "page " << p << " is empty";
        }
    }
    EXPECT_GT(atlases, 0) << "no atlases in " << dir;
}

TEST(AtlasTest, everyPageMatchesItsIndexAndNoSpritesOverlap) {
    for (const fs::path& dir : atlasSets()) {
        SCOPED_TRACE(dir.string());
        checkPagesAndSprites(dir);
    }
}

// The 2x set holds the same sprites as the plain set's atlases it replaces: a picture drawn dense says by how much
// ("density") and its untrimmed source and offsets are the plain picture's times that, so it fills the same rect;
// the rest (thumbnails, the UI's small pictures) are the plain set's own. The backgrounds, the doll and the clothes
// she wears are dense, which is what the set is for.
TEST(AtlasTest, theDenseSetMirrorsThePlainOne) {
    if (!fs::exists(kDenseAtlases)) GTEST_SKIP() << "this build makes no 2x set";
    std::set<std::string> denseAtlases;
    for (const auto& entry : fs::directory_iterator(kDenseAtlases)) {
        if (entry.path().extension() != ".json") continue;
        const std::string atlas = entry.path().stem().string();
        SCOPED_TRACE(atlas);
        denseAtlases.insert(atlas);
        ASSERT_TRUE(fs::exists(kAtlases / (atlas + ".json"))) << "a 2x atlas the plain set lacks";
        const auto dense = readJson(entry.path()).at("sprites"),
                   plain = readJson(kAtlases / (atlas + ".json")).at("sprites");
        ASSERT_EQ(dense.size(), plain.size());
        int denser = 0;
        for (auto& [name, d] : dense.items()) {
            ASSERT_TRUE(plain.contains(name)) << name;
            const auto& p = plain.at(name);
            const double k = d.value("density", 1.0);
            const bool thumbnail = name.size() > 6 && name.compare(name.size() - 6, 6, "_thumb") == 0;
            if (k == 1.0) {
                for (const char* key : {"w", "h", "offsetX", "offsetY", "sourceW", "sourceH"})
                    EXPECT_EQ(d.at(key), p.at(key)) << name << " " << key;
                continue;
            }
            ++denser;
            EXPECT_FALSE(thumbnail) << name << ": the buttons' thumbnails stay as they are";
            EXPECT_EQ(k, 2.0) << name;
            EXPECT_NEAR(d.at("sourceW").get<double>(), k * p.at("sourceW").get<double>(), 1) << name;
            EXPECT_NEAR(d.at("sourceH").get<double>(), k * p.at("sourceH").get<double>(), 1) << name;
            // The trimmed rect may differ by a faint edge's pixels (trimming stops at the same alpha either way).
            EXPECT_NEAR(d.at("offsetX").get<double>(), k * p.at("offsetX").get<double>(), 3 * k) << name;
            EXPECT_NEAR(d.at("offsetY").get<double>(), k * p.at("offsetY").get<double>(), 3 * k) << name;
            EXPECT_NEAR(d.at("w").get<double>(), k * p.at("w").get<double>(), 6 * k) << name;
        }
        EXPECT_GT(denser, 0) << "a 2x atlas with no picture drawn dense";
    }
    for (const char* atlas : {"doll", "party_dresses", "party_wear", "makeup", "acc", "party_stage"})
        EXPECT_TRUE(denseAtlases.count(atlas)) << atlas << " has no 2x atlas";
    const auto ui = readJson(kDenseAtlases / "ui.json").at("sprites");
    for (const char* background : {"ui/bg_main_menu", "ui/bg_dressup_room", "ui/bg_spa_room", "ui/bg_versus"})
        EXPECT_EQ(ui.at(background).value("density", 1.0), 2.0) << background;
    const auto spa = readJson(kDenseAtlases / "spa.json").at("sprites");
    for (const char* face : {"spa/face_1", "spa/face_4", "spa/face_mask"})
        EXPECT_EQ(spa.at(face).value("density", 1.0), 2.0) << face;
}

#ifdef GLAMORA_ART_PACK_FOR_TESTS
// Packing the doll again, into a folder where an earlier pack left more pages: the same bytes come out, the extra
// pages go (another atlas's page of that kind of name stays), and page 0 is rewritten when only another page changed,
// so whatever is made from the atlas is made again.
TEST(AtlasTest, packingAgainGivesTheSameBytesAndRemovesStalePages) {
    const fs::path list = fs::path(GLAMORA_ART_LISTS_FOR_TESTS) / "doll.list";
    const auto built = readJson(kAtlases / "doll.json");
    const size_t pages = built.at("pages").size();
    ASSERT_GT(pages, 1u) << "the doll is expected on several pages";
    const fs::path dir = fs::temp_directory_path() / ("glamora-atlas-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string stalePage = pageFile("doll", pages), farPage = pageFile("doll", pages + 7);
    std::ofstream(dir / stalePage) << "old";
    std::ofstream(dir / farPage) << "old";
    std::ofstream(dir / pageFile("doll", pages + 1)) << "another atlas";
    std::ofstream(dir / ("doll-" + std::to_string(pages + 1) + ".json")) << "{}";

    std::string command = std::string("'") + GLAMORA_ART_PACK_FOR_TESTS + "' doll '" + list.string() + "' '" +
                          dir.string() + "'";
    if (built.contains("scale")) command += " --scale " + std::to_string(built.at("scale").get<double>());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readBytes(dir / "doll.json"), readBytes(kAtlases / "doll.json"));
    for (size_t p = 0; p < pages; ++p)
        EXPECT_EQ(readBytes(dir / pageFile("doll", p)), readBytes(kAtlases / pageFile("doll", p))) << "page " << p;
    EXPECT_FALSE(fs::exists(dir / stalePage));
    EXPECT_FALSE(fs::exists(dir / farPage));
    EXPECT_TRUE(fs::exists(dir / pageFile("doll", pages + 1)));

    // Only page 1 differs from what the pack makes: it is written again, and page 0's time moves with it.
    std::ofstream(dir / pageFile("doll", 1)) << "damaged";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(dir / "doll.png", longAgo);
    fs::last_write_time(dir / "doll.json", longAgo);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readBytes(dir / pageFile("doll", 1)), readBytes(kAtlases / pageFile("doll", 1)));
    EXPECT_GT(fs::last_write_time(dir / "doll.png"), longAgo);
    EXPECT_EQ(fs::last_write_time(dir / "doll.json"), longAgo) << "an unchanged index is left alone";
    fs::remove_all(dir);
}
#endif

}  // namespace
