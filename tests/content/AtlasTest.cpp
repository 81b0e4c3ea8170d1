// Every atlas the build made: its page is there with the size its index gives, and every sprite's rect lies inside
// the page and inside its untrimmed source, apart from every other sprite (the 2 px gutter included), so no sprite
// ever samples a neighbour.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/PngSize.h"

namespace {

using glamora::test::pngSize;

// The folder is fixed when the test is compiled, so it does not depend on the directory the test
// runs from.
const std::filesystem::path kAtlases = std::filesystem::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "atlases";

struct Rect {
    std::string name;
    int x, y, w, h;
};

TEST(AtlasTest, everyPageMatchesItsIndexAndNoSpritesOverlap) {
    int atlases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAtlases)) {
        // The folder holds the pages as well. Each index leads to its page through the shared file
        // stem.
        if (entry.path().extension() != ".json") continue;
        ++atlases;
        std::string atlas = entry.path().stem().string();
        // Adds the atlas name to every failure inside this round of the loop.
        SCOPED_TRACE(atlas);
        std::ifstream in(entry.path());
        auto index = nlohmann::json::parse(in);
        int pageW = index.at("width"), pageH = index.at("height");
        EXPECT_EQ(index.at("image").get<std::string>(), atlas + ".png");
        EXPECT_LE(pageW, 4096);
        EXPECT_LE(pageH, 4096);
        EXPECT_EQ(pngSize(kAtlases / (atlas + ".png")), std::make_pair(pageW, pageH));

        std::vector<Rect> rects;
        for (auto& [name, s] : index.at("sprites").items()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(name.rfind(atlas + "/", 0), 0u) << name << " is not named after its atlas";
            Rect r{name, s.at("x"), s.at("y"), s.at("w"), s.at("h")};
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= pageW && r.y + r.h <= pageH)
                << name << " lies outside the page";
            // The offset says where the trimmed picture sits in its source. A 10 px wide rect at
            // offset 5 needs a source at least 15 px wide.
            int ox = s.at("offsetX"), oy = s.at("offsetY"), sw = s.at("sourceW"), sh = s.at("sourceH");
            EXPECT_TRUE(ox >= 0 && oy >= 0 && ox + r.w <= sw && oy + r.h <= sh) << name << " lies outside its source";
            if (s.contains("border")) {
                auto b = s.at("border");
                EXPECT_EQ(r.w, sw) << name << ": a nine-slice picture is kept whole";
                // Opposite borders must leave at least one pixel between them, or the middle of
                // the nine-slice would have nothing to stretch.
                EXPECT_LT(b[0].get<int>() + b[2].get<int>(), sw) << name;
                EXPECT_LT(b[1].get<int>() + b[3].get<int>(), sh) << name;
            }
            rects.push_back(r);
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Each pair is compared once. A gap along one axis is enough: a sprite at x 0 that
                // is 10 wide needs its right-hand neighbour at x 12 or beyond.
                const auto &a = rects[i], &b = rects[j];
                bool apart =
                    a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
                EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap or touch";
            }
    }
    // Without an index the loop checks nothing, and the test would pass on an empty folder.
    EXPECT_GT(atlases, 0) << "no atlases in " << kAtlases;
}

}  // namespace
