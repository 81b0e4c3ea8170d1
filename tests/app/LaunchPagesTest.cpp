// The launch screen's pages, decoded before the window opens and handed to the engine's sprites.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/lib/LaunchPages.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace sdltest;

// Proves that a layout's text alone settles which atlas pages get decoded ahead, and that those
// pages reach the engine in time to be drawn. Both tests write PNG pages, atlas JSON and a Launch
// layout into a temporary asset folder, build LaunchPages on it and compare the page names. The
// files must be complete before LaunchPages is constructed, because its answer is read straight
// afterwards. The first test then hands the pages to the engine's sprites, opens the scene and
// reads a pixel back from a single frame.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps PNG bytes from newline translation, and the unnamed stream closes at the
    // end of the statement, so the file is complete for the next reader.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LaunchPages, DecodeTheNamedPagesAheadAndTheFirstFrameDrawsThem) {
    Log::reset();
    test::TempDir assets;
    auto red = makePng(8, 8, [](int, int) -> Uint32 { return 0xffff0000; });
    write(assets.path() / "atlases" / "party.png", std::string(red.begin(), red.end()));
    write(assets.path() / "atlases" / "party.json",
          R"({"image": "party.png", "width": 8, "height": 8, "sprites": {"party/frock": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    // Pic stretches over the whole window, so any pixel may be sampled later. Note's text is
    // shaped like a sprite name but must add no page.
    write(assets.path() / "layouts" / "Launch.json", R"({"elements": [
        {"name": "Pic", "rect": {"anchor": "stretch", "size": [0, 0]},
         "components": [{"type": "Image", "sprite": "party/frock"}]},
        {"name": "Note", "components": [{"type": "Text", "text": "no/atlas"}]}]})");

    LaunchPages pages(assets.path().string(), "Launch");
    EXPECT_EQ(pages.pages(), (std::vector<std::string>{"party"}));

    SdlBackendOptions options;
    options.assetDir = assetDir();
    options.headless = true;
    options.width = 108;
    options.height = 192;
    auto backend = SdlBackend::open(options);
    ASSERT_TRUE(backend);
    Engine engine(*backend, {assets.path().string(), ":memory:", true});
    pages.handTo(engine.sprites());
    // Checked before the scene opens: afterwards, a load started by the layout itself could make
    // this true as well.
    EXPECT_TRUE(engine.sprites().anyLoading()) << "the page is the decode begun ahead";
    engine.scenes().open("Launch");
    engine.frame(1.f / 60);
    EXPECT_EQ(engine.sprites().loadedAtlases(), (std::vector<std::string>{"party"}));
    test::TempDir shots;
    ASSERT_TRUE(backend->renderer().capture(shots.file("launch.png")));
    EXPECT_EQ(Picture(shots.file("launch.png")).rgb(10, 10), 0xff0000u);
    // Log::reset at the top of the test keeps lines logged by earlier tests out of this count.
    EXPECT_EQ(Log::countStartingWith("Sprites: the page"), 0u);
}

TEST(LaunchPages, DecodeOnlyThePagesOfTheSpritesTheLayoutNames) {
    Log::reset();
    test::TempDir assets;
    auto red = makePng(8, 8, [](int, int) -> Uint32 { return 0xffff0000; });
    auto sprite = [](const char* name, int page) {
        return std::string("\"") + name + R"(": {"page": )" + std::to_string(page) + R"(, "x": 0, "y": 0, "w": 8, "h": 8})";
    };
    auto atlas = [&](const std::string& name, int pageCount, const std::string& sprites) {
        std::string pages;
        for (int i = 0; i < pageCount; ++i) {
            // Page 0 has no number: three pages of cards become cards.png, cards-1.png and
            // cards-2.png.
            std::string image = name + (i ? "-" + std::to_string(i) : "") + ".png";
            write(assets.path() / "atlases" / image, std::string(red.begin(), red.end()));
            pages += (i ? ", " : "") + (R"({"image": ")" + image + R"(", "width": 8, "height": 8})");
        }
        write(assets.path() / "atlases" / (name + ".json"), R"({"pages": [)" + pages + R"(], "sprites": {)" + sprites + "}}");
    };
    // Nothing in the layout names cards/locked, the one sprite on page 0, so the page called plain
    // "cards" must stay out of the result.
    atlas("cards", 3, sprite("cards/card_party", 1) + ", " + sprite("cards/card_wedding", 2) + ", " +
                          sprite("cards/locked", 0));
    atlas("party", 2, sprite("party/frock_3", 1) + ", " + sprite("party/frock_4", 0));
    atlas("ui", 1, sprite("ui/button", 0));
    // A prefab's field that the prefab completes per copy stands for every sprite that fits it, as a plain sprite
    // field stands for its sprite; a capital or a space in the atlas part, an atlas not there, or a sprite no atlas
    // has, names none.
    write(assets.path() / "layouts" / "Launch.json", R"({"elements": [
        {"name": "Card", "prefab": "EventCard", "args": {"sprite": "cards/card_{card}"}},
        {"name": "Pic", "components": [{"type": "Image", "sprite": "party/frock_3"}]},
        {"name": "Notes", "components": [{"type": "Text", "text": "Ui/button"}, {"type": "Text", "text": "u i/b"},
                                          {"type": "Text", "text": "gone/frock"}, {"type": "Text", "text": "party/none"}]}]})");
    LaunchPages pages(assets.path().string(), "Launch");
    // The pattern cards/card_{card} fits card_party on page 1 and card_wedding on page 2, and
    // frock_3 lies on page 1 of party. The vectors are compared whole, so an extra page or another
    // order fails too.
    EXPECT_EQ(pages.pages(), (std::vector<std::string>{"cards-1", "cards-2", "party-1"}));
}

}  // namespace
}  // namespace glamora
