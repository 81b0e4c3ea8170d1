// "expect file" counts what the game wrote under the data folder, and nothing outside it.
#include <gtest/gtest.h>

#include <fstream>

#include "app/lib/FileGlob.h"
#include "support/TempDir.h"

namespace {

// Builds a small tree of files in a temporary folder, making parent folders as needed, and
// compares the number of matches for each pattern with a count worked out by hand.
void touch(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(FileGlob, CountsMatchingFilesAndRefusesPatternsThatLeaveTheFolder) {
    glamora::test::TempDir dir;
    touch(dir.path() / "shot1.png");
    touch(dir.path() / "persistent/a.png");
    touch(dir.path() / "persistent/b.txt");
    touch(dir.path() / "assetbundles/deep/x/party.scnbox");
    touch(dir.path() / ".hidden.png");
    std::filesystem::create_directories(dir.path() / "folder.png");

    struct Case {
        const char* pattern;
        std::size_t count;
    } cases[] = {
        {"*.png", 1},  // neither the hidden file nor the folder named like a picture
        {"persistent/*", 2},
        {"persistent/?.png", 1},
        {"**/*.png", 2},
        {"**/*.scnbox", 1},
        {"assetbundles/**/party.scnbox", 1},
        {"./persistent/b.txt", 1},
        {"nothing/*.png", 0},
    };
    std::string error;
    for (const auto& c : cases) {
        auto n = FileGlob::count(dir.path(), c.pattern, error);
        ASSERT_TRUE(n) << c.pattern << ": " << error;
        EXPECT_EQ(*n, c.count) << c.pattern;
    }
    // "persistent/../../x" goes one folder down and two up, so it ends outside; a bare "**" and an
    // empty pattern are refused as well.
    for (const char* bad : {"/etc/*", "../*", "persistent/../../x", "**", ""}) {
        EXPECT_FALSE(FileGlob::count(dir.path(), bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
