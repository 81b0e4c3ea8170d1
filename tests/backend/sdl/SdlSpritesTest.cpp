// Atlas pages reach the SDL renderer the same way whether the engine reads them from the asset folder or gets
// them as bytes from a bundle: the same pixels end up in the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../../tools/frontend_demo/DemoAssets.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/resources/Sprites.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace sdltest;

// Draws the sprite's trimmed rect over a canvas rect, as an Image with a Simple picture does.
void drawSprite(DrawList& list, const SpriteRef& sprite, RectF where) {
    RectF px = sprite.rect();
    Vec2 page = sprite.pageSize();
    auto base = std::uint32_t(list.vertices.size());
    float u0 = px.x / page.x, v0 = px.y / page.y, u1 = (px.x + px.w) / page.x, v1 = (px.y + px.h) / page.y;
    list.vertices.push_back({{where.x, where.y}, {}, {u0, v0}});
    list.vertices.push_back({{where.x + where.w, where.y}, {}, {u1, v0}});
    list.vertices.push_back({{where.x + where.w, where.y + where.h}, {}, {u1, v1}});
    list.vertices.push_back({{where.x, where.y + where.h}, {}, {u0, v1}});
    DrawCommand cmd;
    cmd.texture = sprite.texture();
    cmd.firstIndex = std::uint32_t(list.indices.size());
    cmd.indexCount = 6;
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
    list.commands.push_back(cmd);
}

TEST(SdlSprites, AtlasFromTheAssetFolderAndFromBundleBytesDrawAlike) {
    Log::reset();
    test::TempDir temp;
    const auto& dir = temp.path();
    ASSERT_TRUE(demo::makeDemoAssetDir(dir, assetDir()));
    SdlBackendOptions options;
    options.assetDir = dir.string();
    options.headless = true;
    options.width = 540;
    options.height = 960;
    auto backend = SdlBackend::open(options);
    ASSERT_TRUE(backend);
    Sprites sprites(&backend->renderer(), dir.string());

    std::ifstream in(dir / "atlases" / "demo.json");
    std::string index((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream pngIn(dir / "atlases" / "demo.png", std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(pngIn)), std::istreambuf_iterator<char>());
    // The bundle's copy under another atlas name, as a downloaded bundle brings its own.
    std::string bundleIndex = index;
    for (std::size_t at; (at = bundleIndex.find("\"demo/")) != std::string::npos;)
        bundleIndex.replace(at, 6, "\"event/");
    ASSERT_TRUE(sprites.loadAtlas("event", bundleIndex, {{"demo.png", png}}, "bundles/event.scnbox"));

    SpriteRef fromFolder = sprites.find("demo/wheel"), fromBundle = sprites.find("event/wheel");
    ASSERT_TRUE(fromFolder);
    ASSERT_TRUE(fromBundle);
    ASSERT_NE(fromFolder.texture(), 0u);
    ASSERT_NE(fromBundle.texture(), 0u);
    EXPECT_NE(fromFolder.texture(), fromBundle.texture());
    EXPECT_EQ(backend->sdlRenderer().textureSize(fromBundle.texture()).x, 512);

    DrawList list;
    drawSprite(list, fromFolder, {0, 0, 512, 512});
    drawSprite(list, fromBundle, {540, 0, 512, 512});
    backend->renderer().render(list);
    std::string path = (dir / "sprites.png").string();
    ASSERT_TRUE(backend->renderer().capture(path));
    Picture p(path);
    int differing = 0;
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3) differing += p.rgb(x, y) != p.rgb(x + 270, y);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(p.rgb(128, 128), p.rgb(128, 400));  // and the wheel is really there

    // A bundle page that is not a PNG: a clear line, no texture, no crash.
    std::vector<std::uint8_t> broken(png.begin(), png.begin() + 100);
    std::string brokenIndex = index;
    for (std::size_t at; (at = brokenIndex.find("\"demo/")) != std::string::npos;)
        brokenIndex.replace(at, 6, "\"broken/");
    sprites.loadAtlas("broken", brokenIndex, {{"demo.png", broken}}, "bundles/broken.scnbox");
    SpriteRef bad = sprites.find("broken/wheel");
    EXPECT_EQ(bad ? bad.texture() : 0u, 0u);
    EXPECT_GE(Log::countStartingWith("renderer: cannot decode PNG"), 1u);
}

}  // namespace
}  // namespace glamora
