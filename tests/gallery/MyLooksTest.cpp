// The "My looks" gallery's texture budget: thumbnails are made only for the newest captures it shows, the large
// view's picture goes when it closes, and every picture's texture goes with the screen. The rest of the gallery
// (order, dates, deletion, damaged captures, the empty state) is played in tests/scenarios/gallery_my_looks.scn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Files.h"
#include "engine/resources/PngPixels.h"
#include "gallery/MyLooks.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MyLooksTest : public glamora::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* file :
             {"layouts/prefabs/LookThumb.json", "layouts/prefabs/MenuWindow.json", "layouts/shared/styles.json"})
            writeAsset(file, readText(fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / file));
        restart();
    }
    // n captures a minute apart, the newest first in time order of their names.
    void addCaptures(int n) {
        const fs::path folder = fs::path(dataDir()) / "Screenshots";
        fs::create_directories(folder);
        const fs::path picture = fs::path(GLAMORA_TEST_DATA) / ".." / "scenarios" / "captures" / "gala.png";
        for (int i = 0; i < n; ++i)
            fs::copy_file(picture, folder / (std::to_string(639331839000000000LL + i * 600'000'000LL) + ".png"));
    }
    bool openGallery() {
        return loadLayout(readText(fs::path(GLAMORA_ASSET_DIR_FOR_TESTS) / "layouts/MyLooks.json"), "MyLooks");
    }
    std::size_t textures() { return backend().headlessRenderer().textureCount(); }
    // Waits for a picture to be in, as drawing it frame after frame would.
    static void load(const glamora::Image& image) { (void)image.sprite().texture(); }
};

TEST_F(MyLooksTest, ShowsTheNewestCapturesOnlyAndTheirTexturesGoWithTheScreen) {
    addCaptures(MyLooks::kMaxShown + 2);
    ASSERT_TRUE(openGallery());
    step(3);
    auto& gallery = *get("Canvas").getComponent<MyLooks>();
    ASSERT_EQ(gallery.shown().size(), MyLooks::kMaxShown);
    EXPECT_EQ(gallery.shown().front().ticks, 639331839000000000LL + (MyLooks::kMaxShown + 1) * 600'000'000LL);
    EXPECT_EQ(get("Canvas/Count").getComponent<glamora::Text>()->text(), "Your 60 newest of 62 looks");
    EXPECT_EQ(find("Canvas/Frame/Looks/Grid/Look_60"), nullptr);
    // The thumbnails come in as they are drawn: one texture each once all of them are, and no more.
    step(2);
    EXPECT_LE(textures(), MyLooks::kMaxShown);
    for (std::size_t i = 0; i < MyLooks::kMaxShown; ++i)
        load(*get("Canvas/Frame/Looks/Grid/Look_" + std::to_string(i) + "/Picture").getComponent<glamora::Image>());
    EXPECT_EQ(textures(), MyLooks::kMaxShown);

    // The large view holds one picture more while it is open.
    click("Canvas/Frame/Looks/Grid/Look_0");
    stepSeconds(0.5f);  // the frame has popped in
    EXPECT_TRUE(get("Canvas/Viewer").activeSelf());
    load(*get("Canvas/Viewer/Frame/Picture").getComponent<glamora::Image>());
    EXPECT_EQ(textures(), MyLooks::kMaxShown + 1);
    ASSERT_TRUE(expectReachable("Canvas/Viewer/Frame/Close"));
    click("Canvas/Viewer/Frame/Close");
    step(2);
    EXPECT_EQ(textures(), MyLooks::kMaxShown);

    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Elsewhere"}]})", "Elsewhere"));
    step(2);
    EXPECT_EQ(textures(), 0u);
}

// The grid reads thumbnails, never the captures behind them: made one a frame for captures that have none, remade
// when damaged, never listed as captures, and deleted with their capture.
TEST_F(MyLooksTest, TheGridShowsEachCapturesThumbnailMadeOnceBesideIt) {
    addCaptures(3);
    const fs::path folder = fs::path(dataDir()) / "Screenshots";
    std::vector<fs::path> captures;
    for (const Capture& c : Captures::list()) captures.push_back(c.file);
    ASSERT_EQ(captures.size(), 3u);
    auto thumbnailReads = [](const fs::path& capture) {
        auto bytes = glamora::Files::read(Captures::thumbnailFile(capture));
        return bytes && glamora::PngPixels::decodeRgba(*bytes, glamora::PngPixels::Order::Rgba).has_value();
    };
    auto cell = [this](int i, const char* part) -> glamora::Element& {
        return get("Canvas/Frame/Looks/Grid/Look_" + std::to_string(i) + "/" + part);
    };

    // Older captures: shown from the captures themselves while their thumbnails are made, one a frame.
    ASSERT_TRUE(openGallery());
    step(4);
    for (const fs::path& c : captures) EXPECT_TRUE(thumbnailReads(c)) << c;
    EXPECT_EQ(Captures::list().size(), 3u);  // a thumbnail is no capture
    EXPECT_EQ(get("Canvas/Count").getComponent<glamora::Text>()->text(), "3 looks");

    // With thumbnails, the captures are not read for the grid: a capture that no longer reads still shows there,
    // named as its capture.
    for (const fs::path& c : captures) std::ofstream(c, std::ios::binary) << "no longer a picture";
    ASSERT_TRUE(openGallery());
    step(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cell(i, "Broken").activeSelf()) << i;
        EXPECT_EQ(cell(i, "Picture").getComponent<glamora::Image>()->sprite().name(),
                  "picture/" + captures[std::size_t(i)].filename().string());
    }

    // A damaged thumbnail gives way to its capture, and is made again from it.
    fs::copy_file(fs::path(GLAMORA_TEST_DATA) / ".." / "scenarios" / "captures" / "gala.png", captures[0],
                  fs::copy_options::overwrite_existing);
    std::ofstream(Captures::thumbnailFile(captures[0]), std::ios::binary) << "damaged";
    ASSERT_TRUE(openGallery());
    step();
    EXPECT_FALSE(cell(0, "Broken").activeSelf());
    step(2);
    EXPECT_TRUE(thumbnailReads(captures[0]));

    // Deleted with its capture and what the capture remembers.
    ASSERT_TRUE(Captures::writeLook(captures[0], {"MakeupScene_Party", 1, 2, true, ""}));
    ASSERT_TRUE(Captures::remove({captures[0], 0}));
    EXPECT_FALSE(fs::exists(Captures::thumbnailFile(captures[0])));
    EXPECT_FALSE(fs::exists(Captures::lookFile(captures[0])));
    EXPECT_TRUE(fs::exists(Captures::thumbnailFile(captures[1])));
}

}  // namespace

TEST_F(MyLooksTest, ALookThatRemembersItsMatchShowsItAndOffersItsOutfitForThatEvent) {
    addCaptures(2);
    const fs::path folder = fs::path(dataDir()) / "Screenshots";
    ASSERT_TRUE(Captures::writeLook(folder / "639331839600000000.png",
                                    {"MakeupScene_PhotoShoot", 120, 95, true, "frock_2 hair_1"}));
    ASSERT_TRUE(Captures::writeLook(folder / "639331839000000000.png",
                                    {"MakeupScene_Concert", 40, 95, false, "frock_2 banana_1"}));
    ASSERT_TRUE(openGallery());
    step(3);
    auto text = [this](const char* path) { return get(path).getComponent<glamora::Text>()->text(); };

    click("Canvas/Frame/Looks/Grid/Look_0");
    stepSeconds(0.5f);
    EXPECT_EQ(text("Canvas/Viewer/Frame/Match"), "PhotoShoot · 120 to 95 · won");
    ASSERT_TRUE(expectReachable("Canvas/Viewer/Frame/WearAgain"));
    click("Canvas/Viewer/Frame/WearAgain");
    EXPECT_EQ(prefs().getString("Outfit_WearNext").value_or(""), "MakeupScene_PhotoShoot frock_2 hair_1");
    EXPECT_EQ(text("Canvas/Viewer/Frame/WearAgainNote"), "She wears it when you next play PhotoShoot.");
    click("Canvas/Viewer/Frame/Close");
    step();

    // A damaged outfit: the match still shows, nothing is offered to wear.
    click("Canvas/Frame/Looks/Grid/Look_1");
    stepSeconds(0.5f);
    EXPECT_EQ(text("Canvas/Viewer/Frame/Match"), "Concert · 40 to 95 · lost");
    EXPECT_FALSE(get("Canvas/Viewer/Frame/WearAgain").activeSelf());
    EXPECT_FALSE(get("Canvas/Viewer/Frame/WearAgainNote").activeSelf());
}
