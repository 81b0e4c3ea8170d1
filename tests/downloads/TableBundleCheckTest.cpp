// What a table bundle must be before it is kept or played: the recorded file, holding its event's scene, with every
// prefab that scene reaches and every atlas its pictures come from, whichever field names them. The check that runs
// on a worker gives the same answer as the one in line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "downloads/TableBundleCheck.h"
#include "engine/core/Paths.h"
#include "engine/core/Sha256.h"
#include "support/GameFixture.h"
#include "support/ZipBuilder.h"

namespace glamora::test {
namespace {

struct CheckCase {
    const char* what;
    const char* elements;  // the scene's element list
    const char* fault;     // the start of the fault, or "" when the bundle passes
};

class TableBundleCheckTest : public GameFixture, public ::testing::WithParamInterface<CheckCase> {
protected:
    void TearDown() override {
        TableBundleCheck::reset();
        GameFixture::TearDown();
    }
    // Frames until the check on the worker has ended (at most 10 s).
    bool finished(TableBundleCheck::Running& running) {
        for (int frame = 0; frame < 600; ++frame, step())
            if (running.poll()) return true;
        return false;
    }
};

// The bundle holds the atlas "own" and the prefab "Stage"; the install holds the atlas "installed" and the prefab
// "Shelf", whose picture comes from the atlas "shelf" (not there).
TEST_P(TableBundleCheckTest, ABundleIsKeptOnlyWhenItHoldsOrFindsEverythingItsSceneNames) {
    Paths::setAssetDir(assetDir());
    writeAsset("atlases/installed.json", "{}");
    writeAsset("layouts/prefabs/Shelf.json",
               R"({"name": "Shelf", "components": [{"type": "Image", "sprite": "shelf/board"}]})");
    const std::vector<std::uint8_t> bytes =
        ZipBuilder()
            .add("manifest.json", R"({"format": 1, "name": "Wedding", "scenes": ["scenes/MakeupScene_Wedding.json"],
                                     "prefabs": ["prefabs/Stage.json"], "atlases": ["atlases/own.json"]})")
            .add("scenes/MakeupScene_Wedding.json",
                 std::string(R"({"format": 1, "styles": {"lit": {"onSprite": "lamps/on"}},
                                                                     "elements": )") +
                     GetParam().elements + "}")
            .add("prefabs/Stage.json", R"({"params": {"floor": "own/floor"}, "name": "Stage",
                                          "components": [{"type": "Image", "sprite": "{floor}"}]})")
            .add("atlases/own.json", "{}")
            .add("atlases/own.png", "")
            .build();
    TableBundleCheck::setDigests({{"Wedding.scnbox", Sha256::hex(bytes)}});

    const auto inLine = TableBundleCheck::fault(bytes, "Wedding.scnbox", "MakeupScene_Wedding");
    auto running = TableBundleCheck::start(bytes, "Wedding.scnbox", "MakeupScene_Wedding");
    ASSERT_TRUE(finished(*running));
    EXPECT_EQ(running->fault(), inLine);
    EXPECT_EQ(running->takeBytes(), bytes);
    if (*GetParam().fault == '\0') {
        EXPECT_EQ(inLine, std::nullopt) << *inLine;
    } else {
        ASSERT_TRUE(inLine);
        EXPECT_EQ(inLine->rfind(GetParam().fault, 0), 0u) << *inLine;
    }
}

#define IMAGE(sprite) R"([{"name": "A", "components": [{"type": "Image", "sprite": ")" sprite R"("}]}])"
INSTANTIATE_TEST_SUITE_P(
    Names, TableBundleCheckTest,
    ::testing::Values(
        CheckCase{"its own atlas", IMAGE("own/frock"), ""},
        CheckCase{"an installed atlas", IMAGE("installed/frock"), ""},
        CheckCase{
            "a picture still a parameter",
            R"([{"repeat": 2, "element": {"name": "A{i}", "components": [{"type": "Image", "sprite": "{i}/frock"}]}}])",
            ""},
        CheckCase{"its own prefab, with a default of its atlas", R"([{"prefab": "Stage"}])", ""},
        CheckCase{"an Image of a lacking atlas", IMAGE("party/frock_3"),
                  "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas party"},
        CheckCase{
            "a field of another name",
            R"([{"name": "B", "components": [{"type": "Image"}, {"type": "DLCButton", "availableImage": "gone/play"}]}])",
            "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas gone"},
        CheckCase{"a list of pictures",
                  R"([{"name": "C", "components": [{"type": "Competition", "AllAvatar": ["own/a", "faces/a_2"]}]}])",
                  "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas faces"},
        CheckCase{"a style of the layout", R"([{"name": "D", "components": [{"type": "SwitchLook", "style": "lit"}]}])",
                  "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas lamps"},
        CheckCase{"a prefab argument", R"([{"prefab": "Stage", "args": {"floor": "stage_gone/floor"}}])",
                  "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas stage_gone"},
        CheckCase{
            "a repeat's records",
            R"([{"repeat": [{"pic": "rec/a"}], "element": {"name": "E", "components": [{"type": "Image", "sprite": "{pic}"}]}}])",
            "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas rec"},
        CheckCase{"an installed prefab's picture", R"([{"prefab": "Shelf"}])",
                  "Wedding.scnbox: MakeupScene_Wedding shows pictures of the atlas shelf"},
        CheckCase{"a lacking prefab", R"([{"prefab": "Nowhere"}])",
                  "Wedding.scnbox: MakeupScene_Wedding names the prefab Nowhere, which it lacks"},
        CheckCase{"a text with a slash is no picture",
                  R"([{"name": "F", "components": [{"type": "Text", "text": "either/or"}]}])", ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });
#undef IMAGE

// A file that is not the one recorded, or a bundle without its event's scene, is refused before anything else; the
// worker says so too.
TEST_F(TableBundleCheckTest, TheDigestAndTheSceneComeFirstOnTheWorkerToo) {
    const std::vector<std::uint8_t> bytes =
        ZipBuilder()
            .add("manifest.json", R"({"format": 1, "name": "Indian", "scenes": ["scenes/MakeupScene_Indian.json"]})")
            .add("scenes/MakeupScene_Indian.json", R"({"format": 1, "elements": [{"name": "A"}]})")
            .build();
    struct Row {
        std::string digest;
        const char* fault;
    };
    for (const Row& row : {Row{"00", "Wedding.scnbox is not the file this version packed"},
                           Row{Sha256::hex(bytes), "Wedding.scnbox holds no scene named MakeupScene_Wedding"}}) {
        TableBundleCheck::setDigests({{"Wedding.scnbox", row.digest}});
        auto running = TableBundleCheck::start(bytes, "Wedding.scnbox", "MakeupScene_Wedding");
        ASSERT_TRUE(finished(*running));
        ASSERT_TRUE(running->fault());
        EXPECT_EQ(running->fault()->rfind(row.fault, 0), 0u) << *running->fault();
        EXPECT_EQ(running->fault(), TableBundleCheck::fault(bytes, "Wedding.scnbox", "MakeupScene_Wedding"));
    }
}

}  // namespace
}  // namespace glamora::test
