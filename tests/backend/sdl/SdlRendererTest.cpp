// The SDL renderer drawn headless (software renderer into a surface) and read back through capture().
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/SdlTestSupport.h"
#include "engine/core/Log.h"
#include "support/AllocationCounter.h"
#include "support/TempDir.h"

namespace glamora {
namespace {

using namespace sdltest;

constexpr Color kClear{0, 0, 0.5f, 1};  // 0x000080
constexpr std::uint32_t kClearRgb = 0x000080;

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::reset();
        open(540, 960);
        m_list.clearColor = kClear;
    }
    void open(int w, int h) {
        m_backend.reset();
        SdlBackendOptions options;
        options.assetDir = assetDir();
        options.headless = true;
        options.width = w;
        options.height = h;
        m_backend = SdlBackend::open(options);
        ASSERT_TRUE(m_backend);
    }
    SdlRenderer& renderer() { return m_backend->sdlRenderer(); }
    std::string shot(const char* name) {
        std::string path = (m_dir / name).string();
        EXPECT_TRUE(renderer().capture(path));
        return path;
    }
    TextStyle textStyle(float size = 120) {
        TextStyle s;
        s.font = "text";
        s.size = size;
        s.color = {1, 1, 1, 1};
        return s;
    }

    std::unique_ptr<SdlBackend> m_backend;
    test::TempDir m_temp;
    const std::filesystem::path& m_dir = m_temp.path();
    DrawList m_list;
};

bool isWhite(std::uint32_t c) {
    return red(c) > 200 && green(c) > 200 && blue(c) > 200;
}

TEST_F(SdlRendererTest, DrawsQuadsSpritesClipsAndTextScaledToTheOutput) {
    // Quadrants: red, green / blue, white.
    auto png = makePng(2, 2, [](int x, int y) -> Uint32 {
        static const Uint32 c[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
        return c[y * 2 + x];
    });
    TextureId tex = renderer().loadTexture(png, "quadrants");
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(renderer().textureSize(tex).x, 2);

    addQuad(m_list, {100, 100, 200, 200}, {1, 0, 0, 1});                                   // plain colour
    addQuad(m_list, {400, 100, 400, 400}, {1, 1, 1, 1}, tex);                              // sprite
    addQuad(m_list, {100, 600, 400, 200}, {1, 1, 1, 1}, tex, true, {100, 600, 200, 200});  // right half clipped
    addQuad(m_list, {600, 600, 200, 200}, {0, 1, 0, 0.5f});                                // half see-through
    addText(m_list, "Hello", {540, 1200}, {800, 200}, textStyle());
    renderer().render(m_list);

    Picture p(shot("basic.png"));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width(), 540);
    ASSERT_EQ(p.height(), 960);
    struct Probe {
        const char* what;
        int x, y;  // output pixels: canvas units / 2
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {"quad", 100, 100, 0xff0000},
        {"left of quad", 40, 100, kClearRgb},
        {"sprite top-left", 250, 100, 0xff0000},
        {"sprite top-right", 350, 100, 0x00ff00},
        {"sprite bottom-left", 250, 200, 0x0000ff},
        {"sprite bottom-right", 350, 200, 0xffffff},
        {"clipped quad, inside", 80, 325, 0xff0000},
        {"clipped quad, cut off", 200, 325, kClearRgb},
        {"blended quad", 350, 350, 0x008040},
    };
    for (const Probe& probe : probes) {
        std::uint32_t c = p.rgb(probe.x, probe.y);
        EXPECT_NEAR(red(c), red(probe.rgb), 2) << probe.what;
        EXPECT_NEAR(green(c), green(probe.rgb), 2) << probe.what;
        EXPECT_NEAR(blue(c), blue(probe.rgb), 2) << probe.what;
    }
    // The text's white pixels sit inside its box (270 +- 200, 600 +- 50 in output pixels), centred.
    SDL_Rect ink = p.bounds(isWhite, 0, 450, 540, 750);
    ASSERT_GT(ink.w, 60);
    EXPECT_GE(ink.x, 70);
    EXPECT_LE(ink.x + ink.w, 470);
    EXPECT_NEAR(ink.x + ink.w / 2.0, 270, 6);
    EXPECT_NEAR(ink.y + ink.h / 2.0, 600, 12);
}

TEST_F(SdlRendererTest, BatchesOnlyCommandsThatShareTextureAndClip) {
    // Three quads of one texture: the middle one clipped away entirely, the last one clipped to its left half.
    // Merging them into one batch would draw the middle one or all of the last.
    auto png = makePng(1, 1, [](int, int) -> Uint32 { return 0xffffffff; });
    TextureId tex = renderer().loadTexture(png, "white");
    addQuad(m_list, {0, 0, 200, 200}, {1, 0, 0, 1}, tex);
    addQuad(m_list, {300, 0, 200, 200}, {1, 0, 0, 1}, tex, true, {0, 1000, 10, 10});
    addQuad(m_list, {600, 0, 200, 200}, {1, 0, 0, 1}, tex, true, {600, 0, 100, 200});
    addQuad(m_list, {0, 300, 200, 200}, {0, 1, 0, 1});  // no texture after a textured run
    renderer().render(m_list);
    Picture p(shot("batches.png"));
    EXPECT_EQ(p.rgb(50, 50), 0xff0000u);
    EXPECT_EQ(p.rgb(200, 50), kClearRgb);
    EXPECT_EQ(p.rgb(325, 50), 0xff0000u);
    EXPECT_EQ(p.rgb(375, 50), kClearRgb);
    EXPECT_EQ(p.rgb(50, 200), 0x00ff00u);
}

TEST_F(SdlRendererTest, CopiedPicturesMatchTheSameQuadsDrawnAsTriangles) {
    // A plain quad goes out as SDL's copy call. The same quad as four triangles round its centre is no quad and
    // goes out as triangles. Both must give the same picture: the same edges and, inside, the same colours.
    auto texel = [](int x, int y) -> Uint32 {
        Uint32 a = (x + y) % 7 == 0 ? 0x80 : 0xff;  // some see-through texels
        return a << 24 | Uint32(x * 4) << 16 | Uint32(y * 8) << 8 | Uint32((x ^ y) * 4 & 0xff);
    };
    auto png = makePng(64, 32, texel);
    struct Case {
        const char* what;
        int outW, outH;
        RectF rect;
        RectF uv;  // x, y, w, h
        Color color;
        bool textured;
    };
    const Case cases[] = {
        {"one texel a pixel", 1080, 1920, {100, 200, 64, 32}, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"stretched, half scale", 540, 960, {101, 203, 777, 391}, {0, 0, 1, 1}, {1, 1, 1, 1}, true},
        {"part of the page, odd scale", 700, 1244, {33.3f, 47.9f, 512.5f, 300.2f}, {0.25f, 0.5f, 0.5f, 0.5f},
         {1, 1, 1, 1}, true},
        {"tinted and faded", 540, 960, {240, 480, 400, 300}, {0, 0, 1, 1}, {1, 0.5f, 0.25f, 0.6f}, true},
        {"plain colour, see-through", 700, 1244, {13.7f, 21.1f, 600.6f, 400.4f}, {0, 0, 1, 1}, {0, 1, 0, 0.5f},
         false},
    };
    for (const Case& c : cases) {
        open(c.outW, c.outH);
        TextureId tex = renderer().loadTexture(png, "gradient");
        std::string shots[2];
        for (int asTriangles = 0; asTriangles < 2; ++asTriangles) {
            m_list.clear();
            addQuad(m_list, {0, 0, 1080, 1920}, {0.2f, 0.3f, 0.4f, 1});  // something to blend over
            addQuad(m_list, c.rect, c.color, c.textured ? tex : 0);
            for (std::size_t k = 4; k < 8; ++k) {
                Vec2& uv = m_list.vertices[k].uv;
                uv = {c.uv.x + uv.x * c.uv.w, c.uv.y + uv.y * c.uv.h};
            }
            if (asTriangles) {
                Vertex centre = m_list.vertices[4];
                centre.position = {c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2};
                centre.uv = {c.uv.x + c.uv.w / 2, c.uv.y + c.uv.h / 2};
                m_list.vertices.push_back(centre);
                m_list.indices.resize(6);
                for (std::uint32_t k : {8u, 4u, 5u, 8u, 5u, 6u, 8u, 6u, 7u, 8u, 7u, 4u}) m_list.indices.push_back(k);
                m_list.commands.back().indexCount = 12;
            }
            renderer().render(m_list);
            shots[asTriangles] = shot(asTriangles ? "triangles.png" : "copy.png");
        }
        Picture copy(shots[0]), triangles(shots[1]);
        ASSERT_TRUE(copy.ok() && triangles.ok()) << c.what;
        const std::uint32_t ground = copy.rgb(0, 0);
        SDL_Rect inkCopy = copy.bounds([&](std::uint32_t p) { return p != ground; });
        SDL_Rect inkTriangles = triangles.bounds([&](std::uint32_t p) { return p != ground; });
        ASSERT_GT(inkCopy.w, 0) << c.what;
        EXPECT_EQ(inkCopy.x, inkTriangles.x) << c.what;
        EXPECT_EQ(inkCopy.y, inkTriangles.y) << c.what;
        EXPECT_EQ(inkCopy.w, inkTriangles.w) << c.what;
        EXPECT_EQ(inkCopy.h, inkTriangles.h) << c.what;
        // Inside, the same texels in the same colours: SDL's triangles sample up to a texel off its copies (which
        // sample at pixel centres), so compare the average colour, which a wrong part of the page, tint, fade or
        // blend would move.
        auto average = [&](const Picture& p, int channel) {
            double sum = 0;
            for (int y = inkCopy.y; y < inkCopy.y + inkCopy.h; ++y)
                for (int x = inkCopy.x; x < inkCopy.x + inkCopy.w; ++x) sum += p.rgb(x, y) >> (8 * channel) & 0xff;
            return sum / (double(inkCopy.w) * inkCopy.h);
        };
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(average(copy, channel), average(triangles, channel), 4.0)  // one texel along the gradient
                << c.what << ", channel " << channel;
        if (c.outW == 1080) {
            // One texel a pixel: the copy shows each opaque texel exactly where it belongs.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    if (texel(x, y) >> 24 != 0xff) continue;
                    ASSERT_EQ(copy.rgb(100 + x, 200 + y), texel(x, y) & 0xffffff) << x << ", " << y;
                }
        }
    }
}

TEST_F(SdlRendererTest, TurnedPicturesMatchTheSameQuadsDrawnAsTriangles) {
    // A turned quad goes out as SDL's copy with rotation; four triangles round its centre stay triangles. The
    // picture must land in the same place, turned the same way: the same ink within a pixel or two at the edges
    // (the two sample differently), the same colours where the halves of the texture differ most.
    auto texel = [](int x, int y) -> Uint32 { return 0xff000000u | (x < 32 ? 0xff0000u : 0x00ff00u) | Uint32(y * 8); };
    auto png = makePng(64, 32, texel);
    for (float degrees : {30.0f, 90.0f, 180.0f, 300.0f}) {
        TextureId tex = renderer().loadTexture(png, "halves");
        std::string shots[2];
        const RectF rect{340, 800, 400, 200};
        const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        for (int asTriangles = 0; asTriangles < 2; ++asTriangles) {
            m_list.clear();
            addQuad(m_list, rect, {1, 1, 1, 1}, tex);
            const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
            for (Vertex& v : m_list.vertices) {
                const Vec2 d{v.position.x - centre.x, v.position.y - centre.y};
                v.position = {centre.x + d.x * cs - d.y * sn, centre.y + d.x * sn + d.y * cs};
            }
            if (asTriangles) {
                Vertex mid = m_list.vertices[0];
                mid.position = centre;
                mid.uv = {0.5f, 0.5f};
                m_list.vertices.push_back(mid);
                m_list.indices.clear();
                for (std::uint32_t k : {4u, 0u, 1u, 4u, 1u, 2u, 4u, 2u, 3u, 4u, 3u, 0u}) m_list.indices.push_back(k);
                m_list.commands.back().indexCount = 12;
            }
            renderer().render(m_list);
            shots[asTriangles] = shot(asTriangles ? "triangles.png" : "copy.png");
        }
        Picture copy(shots[0]), triangles(shots[1]);
        ASSERT_TRUE(copy.ok() && triangles.ok()) << degrees;
        SDL_Rect inkCopy = copy.bounds([&](std::uint32_t p) { return p != kClearRgb; });
        SDL_Rect inkTriangles = triangles.bounds([&](std::uint32_t p) { return p != kClearRgb; });
        ASSERT_GT(inkCopy.w, 0) << degrees;
        EXPECT_NEAR(inkCopy.x, inkTriangles.x, 2) << degrees;
        EXPECT_NEAR(inkCopy.y, inkTriangles.y, 2) << degrees;
        EXPECT_NEAR(inkCopy.w, inkTriangles.w, 3) << degrees;
        EXPECT_NEAR(inkCopy.h, inkTriangles.h, 3) << degrees;
        // A quarter of the way along the picture's width from either end: the red half, then the green one.
        const float a = degrees * 3.14159265f / 180;
        for (float along : {-0.25f, 0.25f}) {
            const int x = int(std::lround((centre.x + along * rect.w * std::cos(a)) / 2));
            const int y = int(std::lround((centre.y + along * rect.w * std::sin(a)) / 2));
            EXPECT_EQ(red(copy.rgb(x, y)) > 200, along < 0) << degrees << " at " << along;
            EXPECT_EQ(red(copy.rgb(x, y)) > 200, red(triangles.rgb(x, y)) > 200) << degrees << " at " << along;
            EXPECT_EQ(green(copy.rgb(x, y)) > 200, green(triangles.rgb(x, y)) > 200) << degrees << " at " << along;
        }
        renderer().unloadTexture(tex);
    }
}

TEST_F(SdlRendererTest, APictureMatchesItsPiecesUprightAndTurnsAsOne) {
    // A disc with a soft rim (red above, green below), a see-through quad and a text on it: drawn as one picture
    // upright, it is the pixels of the pieces drawn one by one (where it is opaque the very same; on its soft
    // edges within the software blitter's rounding, which differs for a copy one to one); turned, it turns as one
    // (what was above lies to the right at 90 degrees clockwise), and it is not drawn again until its content
    // changes.
    auto png = makePng(64, 64, [](int x, int y) -> Uint32 {
        const float r = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
        const Uint32 alpha = r < 28 ? 255 : r < 32 ? Uint32((32 - r) / 4 * 255) : 0;
        return alpha << 24 | (y < 32 ? 0xff2000u : 0x20ff00u);
    });
    TextureId disc = renderer().loadTexture(png, "disc");
    const RectF area{340, 760, 400, 400};
    auto content = [&](DrawList& list, const char* label) {
        addQuad(list, area, {1, 1, 1, 1}, disc);
        addQuad(list, {440, 900, 200, 60}, {1, 1, 1, 0.5f});
        addText(list, label, {540, 1060}, {300, 100}, textStyle(60));
    };
    content(m_list, "250");
    renderer().render(m_list);
    Picture pieces(shot("pieces.png"));

    auto pictured = [&](float degrees, const char* label) {
        m_list.clear();
        const std::size_t picture = openPicture(m_list, 1, area, degrees);
        content(m_list, label);
        closePicture(m_list, picture);
        renderer().render(m_list);
    };
    pictured(0, "250");
    EXPECT_EQ(renderer().pictureDraws(), 1u);
    Picture upright(shot("upright.png"));
    ASSERT_TRUE(pieces.ok() && upright.ok());
    int worst = 0;
    for (int y = 0; y < upright.height(); ++y)
        for (int x = 0; x < upright.width(); ++x) {
            const std::uint32_t a = upright.rgb(x, y), b = pieces.rgb(x, y);
            worst = std::max({worst, std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
        }
    EXPECT_LE(worst, 3);
    int inside = 0;  // the see-through quad and the disc round it, away from every soft edge
    for (int y = 440; y < 490; ++y)
        for (int x = 200; x < 340; ++x) inside += upright.rgb(x, y) != pieces.rgb(x, y);
    EXPECT_EQ(inside, 0);

    pictured(90, "250");
    EXPECT_EQ(renderer().pictureDraws(), 1u) << "turned, it is the same picture";
    Picture turned(shot("turned.png"));
    const int cx = 270, cy = 480, reach = 70;  // the disc's centre in the 540 x 960 output, and a way out from it
    EXPECT_GT(red(turned.rgb(cx + reach, cy)), 200) << "what was above";
    EXPECT_GT(green(turned.rgb(cx - reach, cy)), 200) << "what was below";
    EXPECT_EQ(turned.rgb(cx, cy - 105), kClearRgb) << "the rim's outside stays see-through";

    pictured(90, "300");
    EXPECT_EQ(renderer().pictureDraws(), 2u) << "a label changed";
    renderer().unloadTexture(renderer().loadTexture(png, "another"));
    pictured(90, "300");
    EXPECT_EQ(renderer().pictureDraws(), 3u) << "a texture let go of may come back with other pixels";
    renderer().forgetPictures();
    pictured(90, "300");
    EXPECT_EQ(renderer().pictureDraws(), 4u) << "the device lost the pictures' pixels";
}

TEST_F(SdlRendererTest, LetterboxesTheCanvasInAWideOutput) {
    open(1000, 1000);  // canvas 562.5 x 1000 px, bars of 218.75 px left and right
    addQuad(m_list, {0, 0, 100, 100}, {1, 0, 0, 1});
    addQuad(m_list, {-500, 800, 1000, 100}, {0, 1, 0, 1});  // reaches into the left bar: must not paint it
    renderer().render(m_list);
    EXPECT_NEAR(renderer().fit().scale, 1000.f / 1920, 1e-6);
    Picture p(shot("letterbox.png"));
    ASSERT_EQ(p.width(), 1000);
    EXPECT_EQ(p.rgb(100, 100), 0x000000u);  // bar
    EXPECT_EQ(p.rgb(900, 100), 0x000000u);  // bar
    EXPECT_EQ(p.rgb(222, 2), 0xff0000u);    // the canvas's top-left corner
    EXPECT_EQ(p.rgb(280, 2), kClearRgb);
    SDL_Rect green = p.bounds([](std::uint32_t c) { return c == 0x00ff00; });
    EXPECT_NEAR(green.x, 219, 1);
    EXPECT_NEAR(green.w, 260, 2);  // from the canvas edge to canvas x = 500
}

TEST_F(SdlRendererTest, AWideOutputCarriesTheBackgroundOnIntoTheSideBars) {
    // The background's left half is red and its right half blue: each bar takes on its own edge of it, shaded.
    auto png = makePng(24, 4, [](int x, int) -> Uint32 { return x < 12 ? 0xffff0000 : 0xff0000ff; });
    open(1000, 1000);
    TextureId tex = renderer().loadTexture(png, "halves");
    ASSERT_NE(tex, 0u);
    addQuad(m_list, {0, 0, 1080, 1920}, {1, 1, 1, 1}, tex);
    addQuad(m_list, {0, 0, 100, 100}, {0, 1, 0, 1});  // drawn over the background: stays in the canvas
    renderer().render(m_list);
    Picture p(shot("sidebars.png"));
    for (int y : {2, 500, 997}) {
        EXPECT_GT(red(p.rgb(100, y)), 120) << y;
        EXPECT_LT(red(p.rgb(100, y)), 220) << "shaded, set apart from the canvas, at " << y;
        EXPECT_LT(blue(p.rgb(100, y)), 40) << y;
        EXPECT_GT(blue(p.rgb(900, y)), 120) << y;
        EXPECT_LT(red(p.rgb(900, y)), 40) << y;
    }
    EXPECT_EQ(p.rgb(300, 500), 0xff0000u);  // the canvas itself, unshaded
    EXPECT_EQ(p.rgb(222, 2), 0x00ff00u);
    EXPECT_EQ(p.rgb(100, 20) & 0x00ff00u, 0u) << "the green square never reaches the bar";
}

// The bars are a soft blur of the background's edges, not its texels stretched: fine stripes along the edge come
// out as one even shade. The blur is made once for a background, not every frame, and again for the next one.
TEST_F(SdlRendererTest, TheSideBarsBlurTheBackgroundOnceForEachBackground) {
    auto stripes = makePng(240, 480, [](int, int y) -> Uint32 { return (y / 4) % 2 ? 0xffffffff : 0xff000000; });
    auto plain = makePng(240, 480, [](int, int) -> Uint32 { return 0xff00ff00; });
    open(1000, 1000);
    TextureId striped = renderer().loadTexture(stripes, "stripes"), lawn = renderer().loadTexture(plain, "lawn");
    ASSERT_NE(striped, 0u);
    ASSERT_NE(lawn, 0u);
    addQuad(m_list, {0, 0, 1080, 1920}, {1, 1, 1, 1}, striped);
    renderer().render(m_list);
    renderer().render(m_list);
    Picture p(shot("blurred.png"));
    int lowest = 255, highest = 0;
    for (int y = 300; y < 700; ++y) {
        lowest = std::min(lowest, red(p.rgb(100, y)));
        highest = std::max(highest, red(p.rgb(100, y)));
    }
    EXPECT_LT(highest - lowest, 30) << "the stripes show through the bar";
    EXPECT_NEAR((highest + lowest) / 2, 85, 25) << "half white, shaded";
    int canvasLowest = 255, canvasHighest = 0;
    for (int y = 300; y < 700; ++y) {
        canvasLowest = std::min(canvasLowest, red(p.rgb(500, y)));
        canvasHighest = std::max(canvasHighest, red(p.rgb(500, y)));
    }
    EXPECT_GT(canvasHighest - canvasLowest, 200) << "the canvas itself keeps its stripes";
    EXPECT_EQ(renderer().sideBlursMade(), 1u) << "once for both frames and the capture's redraw";

    const std::uint64_t made = renderer().sideBlursMade();
    renderer().render(m_list);
    EXPECT_EQ(renderer().sideBlursMade(), made) << "a frame of the same background makes no blur";
    m_list.clear();
    addQuad(m_list, {0, 0, 1080, 1920}, {1, 1, 1, 1}, lawn);
    renderer().render(m_list);
    EXPECT_EQ(renderer().sideBlursMade(), made + 1);
    Picture q(shot("green.png"));
    EXPECT_GT(green(q.rgb(100, 500)), 120);
    EXPECT_LT(red(q.rgb(100, 500)), 40);
}

TEST_F(SdlRendererTest, PlacesTextByAlignmentRotationOutlineAndShadow) {
    struct Case {
        const char* what;
        HAlign h;
        VAlign v;
        float rotation;
        // Expected ink box edges, output pixels; -1 = not checked. The box is 400 x 200 around (270, 480).
        int minX, maxX, minY, maxY;
    };
    const Case cases[] = {
        {"left, top", HAlign::Left, VAlign::Top, 0, 70, -1, 380, -1},
        {"right, bottom", HAlign::Right, VAlign::Bottom, 0, -1, 470, -1, 580},
        {"centre, turned a quarter", HAlign::Center, VAlign::Middle, 90, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        m_list.clear();
        TextStyle s = textStyle(80);
        s.hAlign = c.h;
        s.vAlign = c.v;
        addText(m_list, "Glamora", {540, 960}, {800, 400}, s).rotation = c.rotation;
        renderer().render(m_list);
        Picture p(shot("align.png"));
        SDL_Rect ink = p.bounds(isWhite);
        ASSERT_GT(ink.w, 0) << c.what;
        if (c.minX >= 0) {
            EXPECT_NEAR(ink.x, c.minX, 8) << c.what;
        }
        if (c.maxX >= 0) {
            EXPECT_NEAR(ink.x + ink.w, c.maxX, 8) << c.what;
        }
        if (c.minY >= 0) {
            EXPECT_NEAR(ink.y, c.minY, 14) << c.what;
        }
        if (c.maxY >= 0) {
            EXPECT_NEAR(ink.y + ink.h, c.maxY, 14) << c.what;
        }
        if (c.rotation == 90) {
            EXPECT_GT(ink.h, 2 * ink.w) << c.what;
        } else {
            EXPECT_GT(ink.w, 2 * ink.h) << c.what;
        }
    }

    // Outline in red around white, a green shadow down and to the right.
    m_list.clear();
    TextStyle s = textStyle(100);
    s.outline = 8;
    s.outlineColor = {1, 0, 0, 1};
    s.shadowOffset = {20, 20};
    s.shadowColor = {0, 1, 0, 1};
    addText(m_list, "Wow", {540, 960}, {800, 400}, s);
    renderer().render(m_list);
    Picture p(shot("outline.png"));
    auto isRed = [](std::uint32_t c) { return red(c) > 200 && green(c) < 60 && blue(c) < 60; };
    auto isGreen = [](std::uint32_t c) { return green(c) > 200 && red(c) < 60; };
    SDL_Rect fill = p.bounds(isWhite), outline = p.bounds(isRed), shadow = p.bounds(isGreen);
    ASSERT_GT(fill.w, 0);
    ASSERT_GT(outline.w, 0);
    ASSERT_GT(shadow.w, 0);
    EXPECT_LT(outline.x, fill.x);  // the outline reaches round the fill
    EXPECT_GT(outline.x + outline.w, fill.x + fill.w);
    // 20 canvas units at half scale; the shadow's far edges show, its near ones hide under the text
    EXPECT_NEAR(shadow.x + shadow.w - (outline.x + outline.w), 10, 2);
    EXPECT_NEAR(shadow.y + shadow.h - (outline.y + outline.h), 10, 2);
}

TEST_F(SdlRendererTest, WrapsAtTheBoxWidthAndMeasuresWhatItDraws) {
    TextStyle s = textStyle(60);
    Vec2 line = renderer().measureText("Dress up", s, 0);
    Vec2 longer = renderer().measureText("Dress up for the party", s, 0);
    Vec2 wrapped = renderer().measureText("Dress up for the party", s, 400);
    EXPECT_GT(line.x, 100);
    EXPECT_GT(longer.x, line.x * 2);
    EXPECT_LE(wrapped.x, 400);
    EXPECT_GT(wrapped.y, line.y * 1.8f);  // two lines or more
    EXPECT_NEAR(longer.y, line.y, 1);

    s.wrap = true;
    addText(m_list, "Dress up for the party", {540, 960}, {400, 600}, s);
    renderer().render(m_list);
    Picture p(shot("wrap.png"));
    SDL_Rect ink = p.bounds(isWhite);
    EXPECT_LE(ink.w, 200 + 1);  // the box is 400 canvas units = 200 px wide
    EXPECT_GT(ink.h, line.y / 2 * 1.5f);
}

// A name on its plate: a line that must keep to its box shrinks as far as its smallest size, then is cut with an
// ellipsis; one that fits is drawn as it is.
TEST_F(SdlRendererTest, ALineThatMustFitItsBoxShrinksThenEndsInAnEllipsis) {
    auto inkOf = [this](const char* text, float minSize) {
        m_list.clear();
        TextStyle s = textStyle(80);
        s.minSize = minSize;
        addText(m_list, text, {540, 960}, {600, 150}, s);  // 300 x 75 px
        renderer().render(m_list);
        Picture p(shot("fit.png"));
        return p.bounds(isWhite);
    };
    SDL_Rect shortName = inkOf("Mira", 56), shortFree = inkOf("Mira", 0);
    EXPECT_EQ(shortName.w, shortFree.w);
    EXPECT_EQ(shortName.h, shortFree.h);

    SDL_Rect free = inkOf("Alexandrina Rose", 0), fitted = inkOf("Alexandrina Rose", 40);
    ASSERT_GT(free.w, 300);  // overflows the box unfitted
    EXPECT_LE(fitted.w, 300);
    EXPECT_LT(fitted.h, free.h);  // smaller letters

    // Too wide even at the smallest size: cut, at that size, with "..." inside the box.
    SDL_Rect cut = inkOf("WWWWWWWWWWWWWWWWWW", 56);
    TextStyle smallest = textStyle(56);
    EXPECT_GT(renderer().measureText("WWWWWWWWWWWWWWWWWW", smallest, 0).x, 600);
    EXPECT_LE(cut.w, 300);
    EXPECT_GT(cut.w, 240);
    EXPECT_NEAR(cut.h, inkOf("WWW", 0).h * 56.0f / 80.0f, 4);
}

// A wrapping text that must fit shrinks until its widest word fits a line, and then wraps as usual.
TEST_F(SdlRendererTest, AWrappingTextThatMustFitShrinksUntilItsWidestWordFits) {
    auto inkOf = [this](const char* text, float minSize) {
        m_list.clear();
        TextStyle s = textStyle(80);
        s.wrap = true;
        s.minSize = minSize;
        addText(m_list, text, {540, 960}, {600, 600}, s);  // 300 px wide
        renderer().render(m_list);
        Picture p(shot("fit-wrap.png"));
        return p.bounds(isWhite);
    };
    SDL_Rect free = inkOf("Schaufensterdekoration", 0), fitted = inkOf("Schaufensterdekoration", 30);
    ASSERT_GT(free.w, 300);  // one word wider than the box overflows it
    EXPECT_LE(fitted.w, 300);
    const char* sentence = "Dress up for the big party";
    SDL_Rect shortFree = inkOf(sentence, 0), shortFitted = inkOf(sentence, 30);
    ASSERT_GT(shortFree.h, 60) << "it wraps";
    EXPECT_EQ(shortFitted.w, shortFree.w) << "words that fit keep their size and wrap";
    EXPECT_EQ(shortFitted.h, shortFree.h);
}

// A name typed in a script the game's fonts lack is drawn with the fallback font, as that font draws it.
TEST_F(SdlRendererTest, CharactersTheFontLacksAreDrawnWithTheFallbackFont) {
    auto whiteCount = [this](const char* text, const char* font) {
        m_list.clear();
        TextStyle s = textStyle(100);
        s.font = font;
        addText(m_list, text, {540, 960}, {900, 300}, s);
        renderer().render(m_list);
        Picture p(shot("script.png"));
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) n += isWhite(p.rgb(x, y));
        return n;
    };
    ASSERT_TRUE(std::filesystem::exists(assetDir() + "/fonts/fallback.ttf"));
    int ours = whiteCount("\u7f8e\u73b2", "text"), fallback = whiteCount("\u7f8e\u73b2", "fallback");
    ASSERT_GT(fallback, 500);
    EXPECT_NEAR(ours, fallback, fallback / 20);
    // Latin and Chinese in one line: both drawn, side by side.
    EXPECT_GT(whiteCount("Mei \u7f8e\u73b2", "text"), ours + 100);
}

// Pixels that differ between the white ink of a in ra and of b in rb, aligned at their corners.
int differingInk(const Picture& a, SDL_Rect ra, const Picture& b, SDL_Rect rb) {
    int differing = 0;
    for (int y = 0; y < std::max(ra.h, rb.h); ++y)
        for (int x = 0; x < std::max(ra.w, rb.w); ++x)
            differing += isWhite(a.rgb(ra.x + x, ra.y + y)) != isWhite(b.rgb(rb.x + x, rb.y + y));
    return differing;
}
int inkCount(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += isWhite(p.rgb(x, y));
    return n;
}

// A name in each script the game's fonts lack is drawn by that script's face, shaped with its script and direction:
// the same pixels as the reference drawing of the name in that face alone, and none of the boxes the first
// fallback (which lacks the script) would draw.
TEST_F(SdlRendererTest, NamesInEveryScriptAreShapedByTheirOwnFace) {
    auto draw = [this](const char* text, const char* font) {
        m_list.clear();
        TextStyle s = textStyle(100);
        s.font = font;
        addText(m_list, text, {540, 960}, {900, 300}, s);
        renderer().render(m_list);
        return Picture(shot("script.png"));
    };
    struct Case {
        const char* name;
        const char* face;
    };
    const Case cases[] = {
        {"\u092e\u0947\u0918\u093e", "fallback-devanagari"},  // Megha
        {"\u09ae\u09c7\u0998\u09be", "fallback-bengali"},
        {"\u0bae\u0bc7\u0b95\u0bbe", "fallback-tamil"},
        {"\u0633\u0627\u0631\u0629", "fallback-arabic"},      // Sara, right to left and joined
        {"\u05e9\u05e8\u05d4", "fallback-hebrew"},
        {"\u0e21\u0e32\u0e25\u0e35", "fallback-thai"},        // Malee
        {"\u7f8e\u73b2", "fallback"},
        {"\U0001F451\U0001F338", "fallback-emoji"},        // a crown and a blossom, in one colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ASSERT_TRUE(std::filesystem::exists(assetDir() + "/fonts/" + c.face + ".ttf"));
        const Picture ours = draw(c.name, "text"), reference = draw(c.name, c.face);
        ASSERT_GT(inkCount(reference), 300);
        // The same glyphs, joined and ordered the same way; the line stands on the game font's baseline, so the
        // drawing may sit a few pixels lower or higher than the reference.
        const SDL_Rect a = ours.bounds(isWhite), b = reference.bounds(isWhite);
        EXPECT_NEAR(a.w, b.w, 2) << "as wide as the reference drawing of the shaped name";
        EXPECT_NEAR(a.h, b.h, 2);
        EXPECT_NEAR(inkCount(ours), inkCount(reference), inkCount(reference) / 50);
        EXPECT_LE(differingInk(ours, a, reference, {b.x, b.y, a.w, a.h}), inkCount(reference) / 50)
            << "the same pixels, aligned at their corner";
        if (std::string(c.face) != "fallback") {
            EXPECT_NE(inkCount(draw(c.name, "fallback")), inkCount(ours)) << "the first fallback draws it as boxes";
        }
    }
}

// A name mixing directions is drawn in the order it is read: its pieces, each drawn alone as the reference, stand
// left and right of each other as the reading order puts them (an Arabic name first reads from the right, so the
// Latin part and the number stand on its left; digits after a Hebrew name stay with it).
TEST_F(SdlRendererTest, MixedDirectionNamesAreDrawnInReadingOrder) {
    auto draw = [this](const std::string& text) {
        m_list.clear();
        addText(m_list, text, {540, 960}, {1000, 300}, textStyle(100));
        renderer().render(m_list);
        return Picture(shot("mixed.png"));
    };
    struct Case {
        std::string name, left, right;  // the name, and its pieces as seen from the left
    };
    const Case cases[] = {
        {"\u0633\u0627\u0631\u0629 Zo\u00eb 12", "Zo\u00eb 12", "\u0633\u0627\u0631\u0629"},
        {"Zo\u00eb \u05e9\u05e8\u05d4 12", "Zo\u00eb 12", "\u05e9\u05e8\u05d4"},
        {"Mei \u0633\u0627\u0631\u0629", "Mei", "\u0633\u0627\u0631\u0629"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture whole = draw(c.name), left = draw(c.left), right = draw(c.right);
        const SDL_Rect w = whole.bounds(isWhite), l = left.bounds(isWhite), r = right.bounds(isWhite);
        ASSERT_GT(l.w, 10);
        ASSERT_GT(r.w, 10);
        EXPECT_GT(w.w, l.w + r.w) << "both pieces, a space apart";
        EXPECT_LT(w.w, l.w + r.w + 40);
        // its left columns are the left piece, its right columns the right one
        const SDL_Rect wl = whole.bounds(isWhite, w.x, 0, w.x + l.w, whole.height());
        const SDL_Rect wr = whole.bounds(isWhite, w.x + w.w - r.w, 0, w.x + w.w, whole.height());
        EXPECT_LE(differingInk(whole, wl, left, l), inkCount(left) / 20) << "the left piece";
        EXPECT_LE(differingInk(whole, wr, right, r), inkCount(right) / 20) << "the right piece";
    }
}

// Chinese and Thai have no spaces between words: a line too long for its box breaks between characters (Chinese)
// or between the words of the Thai dictionary, exactly as the same lines drawn one under the other.
TEST_F(SdlRendererTest, ChineseAndThaiWrapWithoutSpaces) {
    auto draw = [this](const std::string& text, float boxWidth, bool wrap) {
        m_list.clear();
        TextStyle s = textStyle(100);
        s.wrap = wrap;
        addText(m_list, text, {540, 960}, {boxWidth, 1200}, s);
        renderer().render(m_list);
        return Picture(shot("wrapped.png"));
    };
    struct Case {
        std::string text, firstLine, lines;
    };
    const std::string sawasdee = "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", khrap = "\u0e04\u0e23\u0e31\u0e1a";
    const Case cases[] = {
        {"\u7f8e\u73b2\u559c\u6b22\u6f02\u4eae\u7684\u8863\u670d", "\u7f8e\u73b2\u559c\u6b22",
         "\u7f8e\u73b2\u559c\u6b22\n\u6f02\u4eae\u7684\u8863\n\u670d"},
        {sawasdee + khrap, sawasdee, sawasdee + "\n" + khrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // the box a little wider than the first line
        const float box = renderer().measureText(c.firstLine, textStyle(100), 0).x + 20;
        ASSERT_LT(box, renderer().measureText(c.text, textStyle(100), 0).x) << "too long for one line";
        const Picture wrapped = draw(c.text, box, true), reference = draw(c.lines, box, false);
        const SDL_Rect a = wrapped.bounds(isWhite), b = reference.bounds(isWhite);
        ASSERT_GT(b.h, 100) << "more than one line";
        EXPECT_LE(a.w, int(box / 2) + 1) << "inside the box";
        EXPECT_EQ(a.w, b.w);
        EXPECT_EQ(a.h, b.h);
        EXPECT_LE(differingInk(wrapped, a, reference, b), inkCount(reference) / 50);
    }
}

TEST_F(SdlRendererTest, KeepsTextTexturesWhileDrawnAndDropsThemLater) {
    TextStyle s = textStyle(60);
    addText(m_list, "Gems 250", {540, 300}, {800, 100}, s);
    for (int frame = 0; frame < 10; ++frame) {
        // Fading a text changes only how it is drawn, not what is cached.
        m_list.commands.back().style.color.a = 1.f - frame * 0.05f;
        renderer().render(m_list);
    }
    EXPECT_EQ(renderer().text().size(), 1u);
    EXPECT_EQ(renderer().text().fontCount(), 1u);
    m_list.clear();
    for (int frame = 0; frame < 200; ++frame) renderer().render(m_list);
    EXPECT_EQ(renderer().text().size(), 1u) << "a small cache keeps a screen's texts for when it comes back";
    EXPECT_EQ(renderer().text().fontCount(), 0u);  // the font at that size goes
    renderer().text().evict(10'000, 120, 0);
    EXPECT_EQ(renderer().text().size(), 0u) << "past the cache's size the texts go";
}

TEST_F(SdlRendererTest, TextsMadeAheadAreTheOnesTheFrameDraws) {
    TextStyle s = textStyle(60);
    addText(m_list, "Party", {540, 300}, {800, 100}, s);
    addText(m_list, "Wedding", {540, 600}, {800, 100}, s);
    addText(m_list, "Scrolled away", {540, 960}, {800, 100}, s);
    m_list.commands.back().clipped = true;
    m_list.commands.back().clip = {0, 1500, 1080, 200};  // the text lies wholly above its clip
    EXPECT_FALSE(renderer().prepareTexts(m_list, 0)) << "no time: nothing made, not ready";
    EXPECT_EQ(renderer().text().size(), 0u);
    EXPECT_TRUE(renderer().prepareTexts(m_list, 1000));
    EXPECT_EQ(renderer().text().size(), 2u) << "the text outside its clip is never rasterised";
    renderer().render(m_list);
    EXPECT_EQ(renderer().text().size(), 2u) << "the frame drew what was made ahead";
    EXPECT_TRUE(renderer().prepareTexts(m_list, 0)) << "all made: ready at no cost";
}

TEST_F(SdlRendererTest, SteadyFramesDoNotAllocate) {
    auto png = makePng(4, 4, [](int, int) -> Uint32 { return 0xff808080; });
    TextureId tex = renderer().loadTexture(png, "grey");
    for (int i = 0; i < 50; ++i) addQuad(m_list, {float(i * 20), float(i * 30), 100, 100}, {1, 1, 1, 1}, tex);
    addText(m_list, "Score 99", {540, 300}, {800, 100}, textStyle(60));
    addQuad(m_list, {0, 1500, 100, 100}, {1, 1, 1, 1}, tex, true, {0, 1500, 50, 50});
    addText(m_list, "Round 2", {540, 1700}, {800, 100}, textStyle(60));
    // A turning picture of a quad and a text.
    const std::size_t wheel = openPicture(m_list, 1, {300, 800, 400, 400});
    addQuad(m_list, {300, 800, 400, 400}, {1, 1, 1, 1}, tex);
    addText(m_list, "500", {500, 900}, {300, 100}, textStyle(60));
    closePicture(m_list, wheel);
    for (int i = 0; i < 3; ++i) renderer().render(m_list);  // warm up: caches and buffers grow once
    test::AllocationCounter counter;
    for (int i = 0; i < 5; ++i) {
        m_list.commands[wheel].rotation = float(i * 10);
        renderer().render(m_list);
    }
    EXPECT_EQ(counter.count(), 0u);
}

TEST_F(SdlRendererTest, BadInputIsLoggedAndSkipped) {
    std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(renderer().loadTexture(garbage, "atlases/broken.png"), 0u);
    EXPECT_EQ(renderer().loadTexture({}, "atlases/empty.png"), 0u);
    EXPECT_EQ(Log::countStartingWith("renderer: cannot decode PNG 'atlases/broken.png'"), 1u);
    EXPECT_EQ(Log::countStartingWith("renderer: texture 'atlases/empty.png' has no bytes"), 1u);

    TextStyle s = textStyle(60);
    s.font = "no-such-font";
    addText(m_list, "Missing", {540, 300}, {800, 100}, s);
    s.font = "../text";
    addText(m_list, "Escaping", {540, 500}, {800, 100}, s);
    addQuad(m_list, {0, 0, 100, 100}, {1, 0, 0, 1}, 77);  // a texture never loaded
    DrawCommand past;
    past.firstIndex = 2;
    past.indexCount = 600;  // past the index list
    m_list.commands.push_back(past);
    addQuad(m_list, {200, 0, 100, 100}, {1, 0, 0, 1});
    m_list.indices.back() = 9999;                       // past the vertex list
    addQuad(m_list, {400, 0, 100, 100}, {0, 1, 0, 1});  // still drawn after all that
    for (int i = 0; i < 3; ++i) {
        m_list.commands[0].style.size = 40.f + 10 * i;  // other sizes of the missing font: still one line
        renderer().render(m_list);
    }
    Picture p(shot("bad.png"));
    EXPECT_EQ(p.rgb(225, 25), 0x00ff00u);
    EXPECT_EQ(p.rgb(25, 25), kClearRgb);
    EXPECT_EQ(Log::countStartingWith("text: cannot open font 'no-such-font'"), 1u);  // once, not per frame
    EXPECT_EQ(Log::countStartingWith("text: font name '../text' is not a plain file name"), 1u);
    EXPECT_GE(Log::countStartingWith("renderer: a draw command reaches past the index list"), 1u);
    EXPECT_GE(Log::countStartingWith("renderer: a draw command names a vertex past the vertex list"), 1u);
    EXPECT_EQ(renderer().measureText("Missing", s, 0).x, 0);
}

TEST_F(SdlRendererTest, TextureSlotsAreReusedAfterUnload) {
    auto png = makePng(1, 1, [](int, int) -> Uint32 { return 0xff00ff00; });
    TextureId a = renderer().loadTexture(png, "a");
    TextureId b = renderer().loadTexture(png, "b");
    EXPECT_NE(a, b);
    renderer().unloadTexture(a);
    renderer().unloadTexture(a);  // twice: harmless
    EXPECT_EQ(renderer().textureSize(a).x, 0);
    addQuad(m_list, {0, 0, 100, 100}, {1, 1, 1, 1}, a);  // drawing an unloaded texture draws nothing
    renderer().render(m_list);
    EXPECT_EQ(Picture(shot("unloaded.png")).rgb(25, 25), kClearRgb);
    EXPECT_EQ(renderer().loadTexture(png, "c"), a);
}

TEST_F(SdlRendererTest, CaptureBeforeAnyFrameOrToABadPathFails) {
    EXPECT_FALSE(renderer().capture((m_dir / "early.png").string()));
    renderer().render(m_list);
    EXPECT_FALSE(renderer().capture((m_dir / "no-such-dir" / "x.png").string()));
}

// A slice's edge computed with fused multiply-adds (as Arm CPUs do) lands a hair past 1; SDL would refuse the whole
// batch of triangles over it, so the picture and everything batched with it vanished on Arm.
TEST_F(SdlRendererTest, TexturedTrianglesWithCoordinatesARoundingErrorPastTheEdgeStillDraw) {
    auto png = makePng(2, 2, [](int, int) -> Uint32 { return 0xffffffff; });
    TextureId tex = renderer().loadTexture(png, "white");
    ASSERT_NE(tex, 0u);
    addQuad(m_list, {100, 100, 300, 300}, {1, 1, 1, 1}, tex);
    m_list.vertices[1].color = {1, 1, 0.99f, 1};  // no longer one colour: drawn as triangles, not copied
    m_list.vertices[1].uv.x = std::nextafter(1.f, 2.f);
    m_list.vertices[2].uv = {std::nextafter(1.f, 2.f), std::nextafter(1.f, 2.f)};
    m_list.vertices[0].uv.y = -std::numeric_limits<float>::denorm_min();
    renderer().render(m_list);
    Picture p(shot("edge.png"));
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(isWhite(p.rgb(125, 125))) << std::hex << p.rgb(125, 125);
    EXPECT_EQ(Log::countStartingWith("renderer: SDL refused"), 0u);
}

}  // namespace
}  // namespace glamora
