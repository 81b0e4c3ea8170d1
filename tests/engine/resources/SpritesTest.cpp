// The sprite registry: built-in atlases read on first use, bundle atlases loaded and unloaded, names checked.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "backend/headless/HeadlessRenderer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"
#include "support/EngineFixture.h"

namespace glamora {
namespace {

// Runs the sprite registry through atlases handed over as bytes and atlases written to the asset
// folder, with pictures that are bare PNG headers of a known size. Looking up a sprite reads the
// atlas index, while the page's texture comes only when it is asked for or drawn. A held reference
// keeps its page loaded until its atlas is unloaded, and pages without a holder go back on a
// screen change, at a sweep or through releaseUnused(). Sizes and byte counts therefore tell which
// pages are in memory, and counted log lines tell which input was refused.
std::vector<std::uint8_t> pngBytes(int w, int h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int v : {w, h})
        for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
    for (int i = 0; i < 5; ++i) b.push_back(0);
    return b;
}

// The sprite's 30 x 50 cut sits at offset (5, 6) in a 40 x 60 source. The two sizes differ on
// purpose, so that mixing up rect(), offset() and sourceSize() would show.
constexpr const char* kIndex = R"({"image": "party.png", "width": 128, "height": 64, "sprites": {
    "party/frock_1": {"x": 10, "y": 4, "w": 30, "h": 50, "offsetX": 5, "offsetY": 6, "sourceW": 40, "sourceH": 60}}})";

class SpritesTest : public test::EngineFixture {
protected:
    Sprites& sprites() { return engine().sprites(); }
};

TEST_F(SpritesTest, BundleAtlasesComeAndGoWithTheirTexture) {
    // Pictures are handed over under the file name that the index uses for its page, here
    // "party.png".
    ASSERT_TRUE(sprites().loadAtlas("party", kIndex, {{"party.png", pngBytes(128, 64)}}, "bundle party.scnbox"));
    SpriteRef frock = sprites().find("party/frock_1");
    ASSERT_TRUE(frock);
    EXPECT_EQ(frock.rect().x, 10);
    EXPECT_EQ(frock.offset(), (Vec2{5, 6}));
    EXPECT_EQ(frock.sourceSize(), (Vec2{40, 60}));
    EXPECT_EQ(backend().headlessRenderer().textureCount(), 0u) << "the page loads when first drawn";
    // Asking for the texture loads the page on the spot, without a frame being stepped.
    TextureId texture = frock.texture();
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(backend().headlessRenderer().textureSize(texture), (Vec2{128, 64}));

    // The reference is still held, and the texture goes all the same: an explicit unload does not
    // wait for its holders, unlike releaseUnused().
    sprites().unloadAtlas("party");
    EXPECT_EQ(backend().headlessRenderer().textureCount(), 0u);
    EXPECT_EQ(frock.texture(), 0u) << "a reference outliving its atlas draws nothing";
    // The reference still knows its name although the registry no longer does.
    EXPECT_EQ(frock.name(), "party/frock_1");
    EXPECT_FALSE(sprites().contains("party/frock_1"));
}

TEST_F(SpritesTest, BuiltInAtlasesAreReadOnFirstUse) {
    writeAsset("atlases/party.json", kIndex);
    std::vector<std::uint8_t> png = pngBytes(128, 64);
    writeAsset("atlases/party.png", std::string(png.begin(), png.end()));
    // Must come before contains(), which is itself the first use and reads the index.
    EXPECT_FALSE(sprites().isAtlasLoaded("party"));
    EXPECT_TRUE(sprites().contains("party/frock_1"));
    EXPECT_TRUE(sprites().isAtlasLoaded("party"));
    EXPECT_NE(sprites().find("party/frock_1").texture(), 0u);
    EXPECT_EQ(sprites().spriteNames("party"), (std::vector<std::string>{"party/frock_1"}));
}

// A dense output reads an atlas from the 2x set where the set has it: the same sprite names, twice the pixels,
// saying so ("density"); the rest, and a plain output, read the plain set. Pages decoded ahead from the plain set
// are not taken for the 2x set's.
TEST_F(SpritesTest, TheTwoTimesSetServesDenseOutputsWhereItHasTheAtlas) {
    std::vector<std::uint8_t> plainPng = pngBytes(128, 64), densePng = pngBytes(256, 128);
    writeAsset("atlases/party.json", kIndex);
    writeAsset("atlases/party.png", std::string(plainPng.begin(), plainPng.end()));
    writeAsset("atlases/shop.json", R"({"image": "shop.png", "width": 128, "height": 64, "sprites": {
        "shop/bag": {"x": 0, "y": 0, "w": 64, "h": 32}}})");
    writeAsset("atlases/shop.png", std::string(plainPng.begin(), plainPng.end()));
    // Every pixel figure is double that of the plain index. Divided by the density of 2, the 80 x
    // 120 source is again 40 x 60, so the sprite keeps its size on screen.
    writeAsset("atlases-2x/party.json", R"({"image": "party.png", "width": 256, "height": 128, "sprites": {
        "party/frock_1": {"x": 20, "y": 8, "w": 60, "h": 100, "offsetX": 10, "offsetY": 12, "sourceW": 80,
                          "sourceH": 120, "density": 2}}})");
    writeAsset("atlases-2x/party.png", std::string(densePng.begin(), densePng.end()));

    // Two registries over the same folder and renderer, differing only in the last argument, the
    // art scale.
    Sprites plain(&backend().headlessRenderer(), assetDir(), 1), dense(&backend().headlessRenderer(), assetDir(), 2);
    SpriteRef plainFrock = plain.find("party/frock_1"), denseFrock = dense.find("party/frock_1");
    EXPECT_EQ(plainFrock.sourceSize(), (Vec2{40, 60}));
    EXPECT_EQ(plainFrock.density(), 1.0f);
    EXPECT_EQ(denseFrock.sourceSize(), (Vec2{80, 120}));
    EXPECT_EQ(denseFrock.density(), 2.0f);
    EXPECT_EQ(denseFrock.pageSize(), (Vec2{256, 128}));
    EXPECT_EQ(dense.find("shop/bag").density(), 1.0f) << "an atlas the 2x set lacks comes from the plain set";
    EXPECT_NE(dense.find("shop/bag").texture(), 0u);

    // Makes a future that is ready at once and holds an empty picture. The value is set before the
    // promise goes out of scope, so the future keeps it. The contents don't matter here, only
    // whether the registry takes the page.
    auto ahead = [] {
        std::promise<std::unique_ptr<PreparedTexture>> decoded;
        decoded.set_value(std::make_unique<PreparedTexture>());
        return decoded.get_future();
    };
    EXPECT_FALSE(dense.adoptPage("party", 0, ahead())) << "a plain page decoded ahead is not the 2x set's";
    // Shop came from the plain set even in the dense registry, so a plain page decoded ahead does
    // fit it.
    EXPECT_TRUE(dense.adoptPage("shop", 0, ahead()));
}

// The set an output gets from the pixels it shows a canvas unit with: the plain set's backgrounds have half a pixel
// a unit, the 2x set's one.
TEST(ArtScaleTest, DenseOutputsGetTheTwoTimesSet) {
    // The ratios are the output's width over 1080 canvas units, for example 720 / 1080 = 0.667 and
    // 800 / 1080 = 0.741. Those two pin the switch between them: at 0.667 the plain backgrounds,
    // with 0.5 pixels a unit, are stretched about 1.33 times, and at 0.741 it would be about 1.48
    // times, so the 2x set takes over.
    struct Case {
        const char* output;
        float pixelsPerUnit;
        int artScale;
    } cases[] = {{"a 540 x 960 window", 0.5f, 1},
                 {"a 720 x 1280 window", 0.667f, 1},
                 {"a 1080 x 1920 phone", 1.0f, 2},
                 {"a 1440 x 2560 phone", 1.333f, 2},
                 {"a 800 x 1422 window", 0.741f, 2}};
    for (const Case& c : cases) EXPECT_EQ(Sprites::artScaleFor(c.pixelsPerUnit), c.artScale) << c.output;
}

TEST_F(SpritesTest, AScreensPagesLoadWhenFirstDrawnAndLeaveWithIt) {
    writeAsset("atlases/party.json", kIndex);
    std::vector<std::uint8_t> party = pngBytes(128, 64), shop = pngBytes(64, 32);
    writeAsset("atlases/party.png", std::string(party.begin(), party.end()));
    writeAsset("atlases/shop.json", R"({"image": "shop.png", "width": 64, "height": 32, "sprites": {
        "shop/bag": {"x": 0, "y": 0, "w": 64, "h": 32}}})");
    writeAsset("atlases/shop.png", std::string(shop.begin(), shop.end()));
    // Builds a layout with a single Image, so one triangle command in the last frame means that
    // the picture was drawn.
    auto screen = [](const char* sprite) {
        return std::string(R"({"elements": [{"name": "Pic", "rect": {"size": [200, 100]},
            "components": [{"type": "Image", "sprite": ")") + sprite + R"("}]}]})";
    };
    // Four bytes a pixel: 32768 for the party page and 8192 for the shop page. The sizes differ so
    // that the total alone tells which page is loaded.
    const std::size_t partyBytes = 128 * 64 * 4, shopBytes = 64 * 32 * 4;
    const HeadlessRenderer& drawn = backend().headlessRenderer();

    ASSERT_TRUE(loadLayout(screen("party/frock_1"), "Party"));
    EXPECT_EQ(drawn.lastFrame().triangleCommands, 1u) << "the first frame waits for its page";
    EXPECT_EQ(sprites().textureBytes(), partyBytes);

    // No extra frames are stepped here: the change of screen is enough to give back the page that
    // nothing holds any more.
    ASSERT_TRUE(loadLayout(screen("shop/bag"), "Shop"));
    EXPECT_EQ(drawn.lastFrame().triangleCommands, 1u);
    EXPECT_EQ(sprites().textureBytes(), shopBytes) << "the party page left with its screen";
    EXPECT_EQ(drawn.textureCount(), 1u);

    SpriteRef kept = sprites().find("shop/bag");  // held, as a catalogue would hold a picture it shows later
    openScene("Party");
    EXPECT_EQ(drawn.lastFrame().triangleCommands, 1u) << "a released page loads again when drawn";
    // 32768 + 8192 = 40960: the shop page survived its screen because of the reference held above.
    EXPECT_EQ(sprites().textureBytes(), partyBytes + shopBytes);
    kept = {};
    // Letting go of a reference frees nothing by itself. Stepping a whole sweep interval makes
    // sure that one sweep falls within it.
    step(int(Engine::kReleaseEvery));
    EXPECT_EQ(sprites().textureBytes(), partyBytes) << "let go of, the page goes at the next sweep";
    EXPECT_EQ(logCount("Sprites: "), 0u);
}

TEST_F(SpritesTest, BadNamesAndIndexesAreRefusedWithALogLine) {
    EXPECT_FALSE(sprites().find("frock_1")) << "not atlas-qualified";
    // The atlas name is what stands before the slash, here "..", and it is refused as a name.
    EXPECT_FALSE(sprites().find("../etc/passwd"));
    EXPECT_EQ(logCount("Sprites: \"..\" is not an atlas name"), 1u);
    EXPECT_FALSE(sprites().find("missing/thing"));
    EXPECT_EQ(logCount("Sprites: no atlas \"missing\""), 1u);
    EXPECT_FALSE(sprites().loadAtlas("broken", "{not json", {}, "bundle x"));
    EXPECT_EQ(logCount("Sprites: bundle x: not a JSON object"), 1u);
    writeAsset("atlases/sneaky.json", R"({"image": "../../secret.png", "sprites": {}})");
    // The file was only written above. This question makes the registry read the index, and the
    // picture path leading out of the folder then gets it refused.
    EXPECT_FALSE(sprites().contains("sneaky/x"));
    // The index is well formed, but its sprite carries another atlas's prefix, which would let one
    // atlas answer for names that belong to another.
    EXPECT_FALSE(sprites().loadAtlas("party", R"({"image": "party.png", "sprites": {"other/frock_1": {}}})",
                                     {{"party.png", {}}}, "bundle y"));
    EXPECT_EQ(logCount("Sprites: bundle y: sprite \"other/frock_1\" is not named \"party/<stem>\""), 1u);
    // Six refusals above, six lines: each is logged once, and the log is not reset in between.
    EXPECT_EQ(logCount("Sprites: "), 6u);
}

// An atlas cut into pages: a screen holds only the pages of the sprites it draws.
constexpr const char* kTwoPages = R"({"pages": [{"image": "wear.png", "width": 64, "height": 32},
                                                 {"image": "wear-1.png", "width": 128, "height": 64}],
    "sprites": {"wear/gloves_1": {"page": 0, "x": 0, "y": 0, "w": 64, "h": 32},
                "wear/jacket_1": {"page": 1, "x": 0, "y": 0, "w": 128, "h": 64}}})";

TEST_F(SpritesTest, AScreenHoldsOnlyThePagesItDrawsFrom) {
    writeAsset("atlases/wear.json", kTwoPages);
    std::vector<std::uint8_t> small = pngBytes(64, 32), large = pngBytes(128, 64);
    writeAsset("atlases/wear.png", std::string(small.begin(), small.end()));
    writeAsset("atlases/wear-1.png", std::string(large.begin(), large.end()));
    // 8192 bytes for the gloves page and 32768 for the jacket page.
    const std::size_t smallBytes = 64 * 32 * 4, largeBytes = 128 * 64 * 4;
    ASSERT_TRUE(loadLayout(R"({"elements": [{"name": "Pic", "rect": {"size": [200, 100]},
        "components": [{"type": "Image", "sprite": "wear/jacket_1"}]}]})", "Jacket"));
    EXPECT_EQ(sprites().textureBytes(), largeBytes) << "only the drawn sprite's page";
    // Pages are listed by their picture's file name without the extension, so "wear-1" is the
    // second page.
    EXPECT_EQ(sprites().loadedPages(), (std::vector<std::string>{"wear-1"}));

    SpriteRef gloves = sprites().find("wear/gloves_1");
    // Loads the other page through the reference alone, with no Image drawing it, so both pages
    // are now in memory.
    EXPECT_NE(gloves.texture(), 0u);
    EXPECT_EQ(gloves.pageSize(), (Vec2{64, 32}));
    // An empty screen draws nothing, so from here on only the gloves reference holds a page.
    ASSERT_TRUE(loadLayout(R"({"elements": []})", "Empty"));
    step(int(Engine::kReleaseEvery));
    EXPECT_EQ(sprites().loadedPages(), (std::vector<std::string>{"wear"})) << "the held sprite keeps its page alone";
    EXPECT_EQ(sprites().textureBytes(), smallBytes);
    EXPECT_EQ(logCount("Sprites: "), 0u);
}

TEST_F(SpritesTest, UploadsWithoutWaitingStopOnceTheirAllowanceIsSpent) {
    ASSERT_TRUE(sprites().loadAtlas("party", kIndex, {{"party.png", pngBytes(128, 64)}}, "bundle party.scnbox"));
    const SpriteRef frock = sprites().find("party/frock_1");
    // Set before the first poll, so that no upload can slip through.
    sprites().limitUploads(0);
    // Polls over at least 50 ms to give the decoding time to finish. The check holds either way,
    // so a slow machine does not make it fail.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(frock.pollTexture(), 0u) << "decoded or not, nothing is uploaded past the allowance";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The polls did start the load: it stays pending instead of being dropped or counted as
    // failed.
    EXPECT_TRUE(frock.isLoading());
    EXPECT_EQ(backend().headlessRenderer().textureCount(), 0u);
    sprites().limitUploads(std::numeric_limits<double>::infinity());
    // Gives up after 1000 polls, so a page that never arrives fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 1000 && frock.pollTexture() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(frock.pollTexture(), 0u) << "the limit lifted, the decoded page goes up";
}

TEST_F(SpritesTest, UnusedPagesCanGoBackAFewAtATime) {
    writeAsset("atlases/wear.json", kTwoPages);
    std::vector<std::uint8_t> small = pngBytes(64, 32), large = pngBytes(128, 64);
    writeAsset("atlases/wear.png", std::string(small.begin(), small.end()));
    writeAsset("atlases/wear-1.png", std::string(large.begin(), large.end()));
    // The reference is a temporary that is gone at the end of the statement. Both pages are then
    // loaded with nobody holding them, which is what releaseUnused() looks for.
    EXPECT_NE(sprites().find("wear/gloves_1").texture(), 0u);
    EXPECT_NE(sprites().find("wear/jacket_1").texture(), 0u);
    // The argument caps the pages given back in this call, and false says that unused ones remain,
    // so a caller can spread the work by calling again until it gets true.
    EXPECT_FALSE(sprites().releaseUnused(1)) << "one page given back, one left";
    // Only the number is checked, as which of the two goes first is left open.
    EXPECT_EQ(sprites().loadedPages().size(), 1u);
    EXPECT_TRUE(sprites().releaseUnused(1));
    EXPECT_TRUE(sprites().loadedPages().empty());
}

TEST_F(SpritesTest, APageThatIsNotThereRefusesTheAtlas) {
    struct Case {
        const char* index;
        const char* log;
    };
    // The page numbers 1 and -1 fall on either side of the only valid one, 0, in an atlas of one
    // page. The last index is sound in itself and fails because its second picture is not handed
    // over.
    const Case cases[] = {
        {R"({"pages": [], "sprites": {}})", "\"pages\" is not a list of pages"},
        {R"({"pages": [{"image": "../up.png"}], "sprites": {}})", "page 0 names no plain file as its \"image\""},
        {R"({"pages": [{"image": "wear.png"}], "sprites": {"wear/a": {"page": 1}}})",
         "sprite \"wear/a\" is on no page of the atlas"},
        {R"({"pages": [{"image": "wear.png"}], "sprites": {"wear/a": {"page": -1}}})",
         "sprite \"wear/a\" is on no page of the atlas"},
        {R"({"pages": [{"image": "wear.png"}, {"image": "wear-1.png"}], "sprites": {}})",
         "no picture \"wear-1.png\" for its page"},
    };
    for (const Case& c : cases) {
        Log::reset();
        // Only "wear.png" is supplied, with a proper header, so the first page's picture is not
        // what gets an index refused.
        EXPECT_FALSE(sprites().loadAtlas("wear", c.index, {{"wear.png", pngBytes(8, 8)}}, "bundle w")) << c.index;
        // The expected text follows the prefix directly, so it must be the start of the message
        // and not just a part of it.
        EXPECT_EQ(logCount(std::string("Sprites: bundle w: ") + c.log), 1u) << c.index;
        EXPECT_FALSE(sprites().isAtlasLoaded("wear"));
    }
}

}  // namespace
}  // namespace glamora
