// Unpacking a phone package's assets on first start: everything the list names is copied, a second start with the
// same list copies nothing, a new list copies again, and a damaged list or package copies nothing under the target's
// list (so the next start tries again) and never writes outside the target.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "backend/sdl/AssetUnpack.h"
#include "support/TempDir.h"

namespace {

using glamora::unpackAssets;

// Reads in binary so bytes compare exactly. A missing file gives an empty string, which can't
// match the non-empty package entries it is compared with.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AssetUnpackTest : public ::testing::Test {
protected:
    // The reader looks into the package map at each call, so a test can change an entry between
    // starts. Lookups that find nothing count as reads too. It holds the fixture's this pointer
    // and must not outlive the fixture.
    glamora::PackageReader reader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            ++reads;
            auto it = package.find(path);
            if (it == package.end()) return std::nullopt;
            return it->second;
        };
    }
    // Three folders deep inside the temp folder, so a path climbing out with ../../ still lands
    // where the test can look for it.
    std::filesystem::path target() const { return m_dir.path() / "files" / "share" / "glamora"; }

    // The list is a version line, then one "checksum path" line per file. The PNG entry gives its
    // length, 7, because it holds a zero byte that would otherwise end the string early.
    std::map<std::string, std::string> package = {
        {"asset-files.txt", "glamora 0.1.0\naa layouts/MainScene.json\nbb atlases/ui-1.png\ncc fonts/text.ttf\n"},
        {"layouts/MainScene.json", "{ \"format\": 1 }"},
        {"atlases/ui-1.png", std::string("\x89PNG\0\1\2", 7)},
        {"fonts/text.ttf", "font"},
    };
    int reads = 0;
    glamora::test::TempDir m_dir;
};

TEST_F(AssetUnpackTest, TheFirstStartCopiesEveryFileAndTheNextCopiesNothing) {
    auto first = unpackAssets(reader(), target());
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.copied);
    // The list itself is not counted, though it is copied too.
    EXPECT_EQ(first.files, 3);
    EXPECT_EQ(readFile(target() / "atlases/ui-1.png"), package["atlases/ui-1.png"]);
    EXPECT_EQ(readFile(target() / "layouts/MainScene.json"), package["layouts/MainScene.json"]);
    EXPECT_EQ(readFile(target() / "asset-files.txt"), package["asset-files.txt"]);
    // No .part file may be left beside a finished copy.
    EXPECT_FALSE(std::filesystem::exists(target() / "fonts/text.ttf.part"));

    // The first start went through the same counter, so it has to be cleared before counting the
    // second.
    reads = 0;
    auto second = unpackAssets(reader(), target());
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_FALSE(second.copied);
    EXPECT_EQ(reads, 1);  // the list only

    // A new version (or changed files): copied again.
    package["asset-files.txt"] = "glamora 0.2.0\nab layouts/MainScene.json\nbb atlases/ui-1.png\ncc fonts/text.ttf\n";
    package["layouts/MainScene.json"] = "{ \"format\": 2 }";
    auto third = unpackAssets(reader(), target());
    ASSERT_TRUE(third.ok) << third.error;
    EXPECT_TRUE(third.copied);
    EXPECT_EQ(readFile(target() / "layouts/MainScene.json"), "{ \"format\": 2 }");
}

TEST_F(AssetUnpackTest, ADamagedListOrPackageCopiesNothingUnderTheList) {
    struct Case {
        const char* what;
        std::string list;
        const char* says;
    };
    // Each row breaks one rule and names a piece of the error expected for it, so a list refused
    // for another reason still fails the test.
    const Case cases[] = {
        {"a path out of the folder", "glamora 0.1.0\naa ../../escaped.txt\n", "outside the assets"},
        {"an absolute path", "glamora 0.1.0\naa /tmp/escaped.txt\n", "outside the assets"},
        {"the list itself", "glamora 0.1.0\naa asset-files.txt\n", "outside the assets"},
        {"no version line", "aa layouts/MainScene.json\n", "version line"},
        {"no checksum", "glamora 0.1.0\nlayouts/MainScene.json\n", "without its checksum"},
        {"a file the package lacks", "glamora 0.1.0\naa layouts/Missing.json\n", "lacks layouts/Missing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        package["asset-files.txt"] = c.list;
        auto r = unpackAssets(reader(), target());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // All cases share one target, so a list left behind by one would also show up in those
        // after it.
        EXPECT_FALSE(std::filesystem::exists(target() / "asset-files.txt"));
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "escaped.txt"));
    // From files/share/glamora, ../../escaped.txt resolves to files/escaped.txt; the check before
    // it covers one folder higher.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "files" / "escaped.txt"));
    package.erase("asset-files.txt");
    EXPECT_NE(unpackAssets(reader(), target()).error.find("has no asset-files.txt"), std::string::npos);
}

}  // namespace
