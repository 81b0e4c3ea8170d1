#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/device/Backend.h"
#include "engine/render/RenderWalk.h"
#include "engine/resources/AtlasPage.h"
#include "engine/resources/SpriteRef.h"
#include "backend/headless/HeadlessRenderer.h"
#include "engine/ui/CachedPicture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TestTree.h"
#include "engine/ui/Text.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

// Hands out texture 7 for any page.
class PageRenderer : public Renderer {
public:
    // Any id but 0 would do: 0 marks a command without a texture, so 7 shows that the page was
    // really asked for one.
    TextureId loadTexture(std::span<const std::uint8_t>, std::string_view) override { return 7; }
    void unloadTexture(TextureId) override {}
    void render(const DrawList&) override {}
    bool capture(const std::string&) override { return false; }
    // Text measures as nothing here, so the text tests rely on the boxes they set themselves.
    Vec2 measureText(std::string_view, const TextStyle&, float) override { return {}; }
};

class RenderWalkTest : public ::testing::Test {
protected:
    // A sprite on a 1000 x 500 page.
    SpriteRef sprite(RectF rect, Vec2 offset, Vec2 source, std::array<float, 4> border = {}, float density = 1) {
        auto data = std::make_shared<SpriteData>();
        data->density = density;
        data->name = "test/sprite";
        data->rect = rect;
        data->offset = offset;
        data->sourceSize = source;
        std::copy(border.begin(), border.end(), data->border);
        data->page = page;
        return SpriteRef(data);
    }
    const DrawList& build() {
        Element* roots[] = {canvas.get()};
        walk.build(roots, list);
        return list;
    }
    // The canvas position (y down) of a world point.
    static Vec2 screen(Vec2 world) { return {world.x, kCanvasHeight - world.y}; }
    static void expectNear(Vec2 a, Vec2 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-2f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-2f) << what;
    }
    // Whether one of vertices [first, first + count) lies at p (clipping may start a polygon at any corner).
    static bool hasVertexAt(const DrawList& out, Vec2 p, std::size_t first = 0, std::size_t count = 1000000) {
        for (std::size_t i = first; i < out.vertices.size() && i < first + count; ++i)
            if (std::abs(out.vertices[i].position.x - p.x) < 1e-2f &&
                std::abs(out.vertices[i].position.y - p.y) < 1e-2f)
                return true;
        return false;
    }

    // Declared before the page, which is given its address, so it is destroyed after the page.
    PageRenderer renderer;
    std::shared_ptr<AtlasPage> page =
        std::make_shared<AtlasPage>("test", Vec2{1000, 500}, &renderer, [] { return std::vector<std::uint8_t>{1}; });
    std::unique_ptr<Element> canvas = makeCanvas();
    RenderWalk walk;
    DrawList list;
};

TEST_F(RenderWalkTest, RotatedScaledImageCornersAndTexture) {
    Element& e = addRect(*canvas, "card", {500, 500}, {100, 50});
    e.setRotation(90);
    e.setLocalScale({2, 1, 1});
    e.addComponent<Image>().setSprite(sprite({100, 50, 200, 100}, {0, 0}, {200, 100}));
    const DrawList& out = build();
    ASSERT_EQ(out.commands.size(), 1u);
    EXPECT_EQ(out.commands[0].texture, 7u);
    EXPECT_EQ(out.commands[0].indexCount, 6u);
    ASSERT_EQ(out.vertices.size(), 4u);
    // Local bottom-left (-50, -25), scaled to (-100, -25), turned a quarter counter-clockwise: (25, -100).
    expectNear(out.vertices[0].position, screen({525, 400}), "bottom-left");
    // The opposite corner goes the same way: (50, 25) scales to (100, 25) and turns to (-25, 100).
    // The pair shows that scale is applied before rotation.
    expectNear(out.vertices[2].position, screen({475, 600}), "top-right");
    // Texture coordinates: the page's rect, v down from the page's top.
    EXPECT_NEAR(out.vertices[0].uv.x, 0.1f, 1e-5f);
    // The rect covers y 50 to 150 of a page 500 high, which is 0.1 to 0.3. The bottom-left vertex
    // takes 0.3 because v grows downwards.
    EXPECT_NEAR(out.vertices[0].uv.y, 0.3f, 1e-5f);
    EXPECT_NEAR(out.vertices[2].uv.x, 0.3f, 1e-5f);
    EXPECT_NEAR(out.vertices[2].uv.y, 0.1f, 1e-5f);
}

// Only the trimmed pixels become geometry: one quad of four vertices, with the empty margin
// showing up as position alone.
TEST_F(RenderWalkTest, TrimmedSpriteLandsWhereItsOffsetsSay) {
    // A 100 x 100 source of which the 50 x 20 trimmed pixels start 10 from the left and 30 from the top.
    Element& e = addRect(*canvas, "frock", {300, 300}, {200, 200});  // drawn twice the source size
    e.addComponent<Image>().setSprite(sprite({0, 0, 50, 20}, {10, 30}, {100, 100}));
    const DrawList& out = build();
    ASSERT_EQ(out.vertices.size(), 4u);
    // The rect spans 200..400; the trimmed part x 220..320, y from 400 - 60 = 340 down to 300.
    for (Vec2 corner : {Vec2{220, 300}, Vec2{220, 340}, Vec2{320, 340}, Vec2{320, 300}})
        EXPECT_TRUE(hasVertexAt(out, screen(corner))) << corner.x << ", " << corner.y;
}

// A trimmed picture against the page's left edge, drawn bigger than its source: cutting the rect to its pixels
// lands a hair outside them in floats, and a texture coordinate below 0 made the software renderer drop every
// picture of the frame.
TEST_F(RenderWalkTest, TextureCoordinatesStayOnThePageWhenATrimmedPictureIsCut) {
    auto bigPage = std::make_shared<AtlasPage>("crown", Vec2{3456, 2304}, &renderer,
                                               [] { return std::vector<std::uint8_t>{1}; });
    auto data = std::make_shared<SpriteData>();
    data->name = "test/crown";
    // The rect starts at x = 0, so the slightest rounding to the left gives a negative texture
    // coordinate.
    data->rect = {0, 2097, 332, 102};
    data->offset = {3, 27};
    data->sourceSize = {340, 140};
    data->page = bigPage;
    // None of these sizes is a whole multiple of the 340 x 140 source. At 420 wide the scale is
    // about 1.235, so the trimmed edges fall on fractions that floats have to round.
    for (Vec2 size : {Vec2{420, 174}, Vec2{333, 137}, Vec2{511, 211}, Vec2{97, 41}}) {
        // A new canvas for each size, so the list holds this one picture only.
        canvas = makeCanvas();
        Element& e = addRect(*canvas, "crown", {540, 1780}, size);
        e.addComponent<Image>().setSprite(SpriteRef(data));
        const DrawList& out = build();
        ASSERT_FALSE(out.vertices.empty());
        for (const Vertex& v : out.vertices) {
            // Compared without a tolerance on purpose: a value just under 0 is the very thing this
            // test is there to catch.
            EXPECT_GE(v.uv.x, 0.0f) << size.x;
            EXPECT_LE(v.uv.x, 1.0f) << size.x;
            EXPECT_GE(v.uv.y, 0.0f) << size.x;
            EXPECT_LE(v.uv.y, 1.0f) << size.x;
        }
    }
}

TEST_F(RenderWalkTest, RadialFillAtAQuarterCoversTheTopRightQuadrant) {
    Element& e = addRect(*canvas, "timer", {500, 500}, {100, 100});
    auto& image = e.addComponent<Image>();
    image.setType(Image::Type::Filled);
    image.setFillMethod(Image::FillMethod::Radial);
    image.setFillOrigin(Image::FillOrigin::Top);
    image.setFillAmount(0.25f);
    const DrawList& out = build();
    ASSERT_EQ(out.commands.size(), 1u);
    EXPECT_EQ(out.commands[0].texture, 0u);  // no sprite: plain colour
    // Triangles from the centre: top-middle -> top-right corner -> right-middle.
    float area = 0, minX = 1e9f, maxY = -1e9f;
    // Each three indices make a triangle, and half the cross product of two of its sides is its
    // area. The absolute value makes the winding irrelevant. A quarter fill is two triangles with
    // legs of 50, so 1250 + 1250 = 2500.
    for (std::uint32_t i = 0; i < out.commands[0].indexCount; i += 3) {
        Vec2 a = out.vertices[out.indices[i]].position, b = out.vertices[out.indices[i + 1]].position,
             c = out.vertices[out.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    for (const Vertex& v : out.vertices) {
        minX = std::min(minX, v.position.x);
        // With y down, the largest y is the lowest point drawn.
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_NEAR(area, 2500, 1);                    // a quarter of 100 x 100
    EXPECT_NEAR(minX, 500, 1e-3f);                 // nothing left of the centre
    EXPECT_NEAR(maxY, screen({0, 500}).y, 1e-3f);  // nothing below the centre (y down on screen)

    // Three quarters clockwise from the top leaves out exactly the top-left quadrant.
    image.setFillAmount(0.75f);
    // The new frame goes into the same list; the area has to start from 0 again.
    build();
    area = 0;
    for (std::uint32_t i = 0; i < list.commands[0].indexCount; i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
             c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, 7500, 1);
}

// The part a filled picture shows, by method and origin: the drawn area's bounds in world units.
TEST_F(RenderWalkTest, FilledPicturesShowTheirPart) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        Image::FillOrigin origin;
        bool clockwise;
        float amount;
        RectF shown;  // world x, y, w, h of the rect 400..600 x 400..500
    };
    // The bounds follow from the amount: 0.3 of the 200 width is 60, so a fill from the right
    // starts at 600 - 60 = 540. A radial half clockwise from the left sweeps from nine o'clock
    // over the top to three, which is the upper half, y 450 to 500.
    const Case cases[] = {
        {"horizontal from the left",
         Image::FillMethod::Horizontal,
         Image::FillOrigin::Left,
         true,
         0.3f,
         {400, 400, 60, 100}},
        {"horizontal from the right",
         Image::FillMethod::Horizontal,
         Image::FillOrigin::Right,
         true,
         0.3f,
         {540, 400, 60, 100}},
        {"vertical from the bottom",
         Image::FillMethod::Vertical,
         Image::FillOrigin::Bottom,
         true,
         0.5f,
         {400, 400, 200, 50}},
        {"vertical from the top", Image::FillMethod::Vertical, Image::FillOrigin::Top, true, 0.2f, {400, 480, 200, 20}},
        {"radial half clockwise from the top",
         Image::FillMethod::Radial,
         Image::FillOrigin::Top,
         true,
         0.5f,
         {500, 400, 100, 100}},
        {"radial half anticlockwise from the top",
         Image::FillMethod::Radial,
         Image::FillOrigin::Top,
         false,
         0.5f,
         {400, 400, 100, 100}},
        {"radial half clockwise from the left",
         Image::FillMethod::Radial,
         Image::FillOrigin::Left,
         true,
         0.5f,
         {400, 450, 200, 50}},
        {"full", Image::FillMethod::Radial, Image::FillOrigin::Top, true, 1, {400, 400, 200, 100}},
    };
    Element& e = addRect(*canvas, "bar", {500, 450}, {200, 100});
    auto& image = e.addComponent<Image>();
    image.setType(Image::Type::Filled);
    // One image serves all the cases. Each case sets all four fill properties, so nothing carries
    // over from the one before.
    for (const Case& c : cases) {
        image.setFillMethod(c.method);
        image.setFillOrigin(c.origin);
        image.setFillClockwise(c.clockwise);
        image.setFillAmount(c.amount);
        build();
        ASSERT_FALSE(list.vertices.empty()) << c.what;
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const Vertex& v : list.vertices) {
            // Back to world units with y up, to match the rects in the table.
            Vec2 w{v.position.x, kCanvasHeight - v.position.y};
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        EXPECT_NEAR(x0, c.shown.x, 1e-2f) << c.what;
        EXPECT_NEAR(y0, c.shown.y, 1e-2f) << c.what;
        EXPECT_NEAR(x1 - x0, c.shown.w, 1e-2f) << c.what;
        EXPECT_NEAR(y1 - y0, c.shown.h, 1e-2f) << c.what;
    }
    // An empty fill must add no vertices at all, not a quad without area.
    image.setFillAmount(0);
    build();
    EXPECT_TRUE(list.vertices.empty());
}

TEST_F(RenderWalkTest, PreserveAspectCentresTheSourceInTheRect) {
    Element& e = addRect(*canvas, "avatar", {500, 500}, {400, 100});
    auto& image = e.addComponent<Image>();
    image.setSprite(sprite({0, 0, 100, 100}, {0, 0}, {100, 100}));
    // The square source fits the 400 x 100 rect at the smaller of the two ratios, 1, and so
    // becomes 100 x 100 around the centre (500, 500), leaving 150 free on each side.
    image.setPreserveAspect(true);
    build();
    for (Vec2 corner : {Vec2{450, 450}, Vec2{450, 550}, Vec2{550, 550}, Vec2{550, 450}})
        EXPECT_TRUE(hasVertexAt(list, screen(corner))) << corner.x << ", " << corner.y;
}

TEST_F(RenderWalkTest, TextCommandCarriesItsBoxTurnAndScale) {
    Element& holder = addRect(*canvas, "holder", {300, 300}, {10, 10});
    holder.setLocalScale({2, 2, 1});
    holder.setRotation(90);
    // Child positions count from the parent's lower-left corner, and the holder's pivot is at 5 of
    // its 10 units, so 25 lies 20 to the right.
    Element& e = addRect(holder, "label", {5 + 20, 5}, {120, 40});  // 20 to the right of the holder's pivot
    auto& text = e.addComponent<Text>();
    text.setText("Gems");
    text.setFont("display");
    build();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_EQ(c.style.font, "display");
    // The box stays in the label's own units; the holder's doubling is carried separately in the
    // scale, so it must not be applied to the box as well.
    EXPECT_NEAR(c.boxSize.x, 120, 1e-3f);
    EXPECT_NEAR(c.boxSize.y, 40, 1e-3f);
    EXPECT_NEAR(c.scale, 2, 1e-4f);
    EXPECT_NEAR(c.rotation, -90, 1e-3f);  // a quarter turn anticlockwise is -90 clockwise on screen
    expectNear(c.center, screen({300, 340}), "centre: 20 right of the pivot, doubled, turned up");
}

TEST_F(RenderWalkTest, HorizontalFillAndNineSliceKeepTheirGeometry) {
    Element& bar = addRect(*canvas, "progress", {500, 500}, {200, 20});
    auto& fill = bar.addComponent<Image>();
    fill.setType(Image::Type::Filled);
    fill.setFillMethod(Image::FillMethod::Horizontal);
    fill.setFillOrigin(Image::FillOrigin::Left);
    fill.setFillAmount(0.3f);
    Element& panel = addRect(*canvas, "panel", {500, 1000}, {400, 300});
    auto& sliced = panel.addComponent<Image>();
    // Borders of 20 on a 60 x 60 picture leave a 20 x 20 middle. On the 400 x 300 panel that
    // middle stretches to 360 x 260 while the corners keep their size.
    sliced.setSprite(sprite({0, 0, 60, 60}, {0, 0}, {60, 60}, {20, 20, 20, 20}));
    sliced.setType(Image::Type::Sliced);
    const DrawList& out = build();
    // The bar: x from 400 to 460.
    ASSERT_GE(out.vertices.size(), 4u);
    // 0.3 of the bar's 200 units is 60. The bar comes first in the tree, so it owns vertices 0 to
    // 3 and the panel's patches follow from 4.
    EXPECT_NEAR(out.vertices[0].position.x, 400, 1e-3f);
    EXPECT_NEAR(out.vertices[2].position.x, 460, 1e-3f);
    // The panel: nine patches, the corners 20 units whatever the size.
    ASSERT_EQ(out.vertices.size(), 4u + 9 * 4);
    EXPECT_TRUE(hasVertexAt(out, screen({300, 850}), 4, 4)) << "panel bottom-left";
    EXPECT_TRUE(hasVertexAt(out, screen({320, 870}), 4, 4)) << "corner patch top-right";
    // The ninth patch starts at vertex 4 + 8 * 4 = 36. It covers x 680 to 700 and y 1130 to 1150,
    // the panel's top-right corner.
    EXPECT_TRUE(hasVertexAt(out, screen({680, 1130}), 4 + 8 * 4, 4)) << "last corner patch bottom-left";
}

// A picture of the 2x set has twice the pixels, borders included: it draws where the plain one does, its corners
// the same 20 units, from twice the texels; its native size is the plain one's.
TEST_F(RenderWalkTest, AnImageOfTheTwoTimesSetDrawsAsThePlainOne) {
    Element& plainPanel = addRect(*canvas, "plain", {500, 1000}, {400, 300});
    auto& plain = plainPanel.addComponent<Image>();
    plain.setSprite(sprite({0, 0, 60, 60}, {0, 0}, {60, 60}, {20, 20, 20, 20}));
    plain.setType(Image::Type::Sliced);
    Element& densePanel = addRect(*canvas, "dense", {500, 1000}, {400, 300});
    auto& dense = densePanel.addComponent<Image>();
    dense.setSprite(sprite({0, 0, 120, 120}, {0, 0}, {120, 120}, {40, 40, 40, 40}, 2));
    dense.setType(Image::Type::Sliced);
    const DrawList& out = build();
    ASSERT_EQ(out.vertices.size(), 2u * 9 * 4);
    for (std::size_t i = 0; i < 9 * 4; ++i) {
        expectNear(out.vertices[9 * 4 + i].position, out.vertices[i].position, "the same corners and patches");
        EXPECT_NEAR(out.vertices[9 * 4 + i].uv.x, 2 * out.vertices[i].uv.x, 1e-5f) << "twice the texels, vertex " << i;
    }

    Element& picture = addRect(*canvas, "picture", {100, 100}, {10, 10});
    auto& image = picture.addComponent<Image>();
    image.setSprite(sprite({0, 0, 60, 40}, {4, 4}, {200, 100}, {}, 2));
    image.setNativeSize();
    EXPECT_EQ(picture.size(), (Vec2{100, 50}));
}

TEST_F(RenderWalkTest, ScrollViewClipsItsContentAndNestedClipsIntersect) {
    Element& outer = addRect(*canvas, "outer", {500, 500}, {400, 400});  // x 300..700, y 300..700
    outer.addComponent<ScrollView>();
    Element& inner = addRect(outer, "inner", {300, 200}, {400, 100});  // x 400..800, y 450..550
    inner.addComponent<ScrollView>();
    addRect(inner, "item", {50, 50}, {50, 50}).addComponent<Image>();
    addRect(*canvas, "free", {100, 100}, {50, 50}).addComponent<Image>();
    const DrawList& out = build();
    // Only the two images draw; the scroll views add no commands of their own. Both images are
    // plain colour, yet they stay in separate commands because one is clipped and the other is
    // not.
    ASSERT_EQ(out.commands.size(), 2u);
    const DrawCommand& item = out.commands[0];
    ASSERT_TRUE(item.clipped);
    // The intersection x 400..700, y 450..550, in canvas units (y down).
    EXPECT_FLOAT_EQ(item.clip.x, 400);
    // From the larger left edge, 400, to the smaller right edge, 700.
    EXPECT_FLOAT_EQ(item.clip.w, 300);
    // With y down, the clip's upper edge comes from the higher world value, 550.
    EXPECT_FLOAT_EQ(item.clip.y, kCanvasHeight - 550);
    EXPECT_FLOAT_EQ(item.clip.h, 100);
    EXPECT_FALSE(out.commands[1].clipped);
}

// What lies wholly outside the canvas never reaches the renderer; what touches it by a pixel still does.
TEST_F(RenderWalkTest, PicturesAndTextsWhollyOffTheCanvasAreCulled) {
    struct Case {
        const char* name;
        Vec2 center;
        float rotation;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", {540, 960}, 0, true},
        {"left, wholly", {-60, 960}, 0, false},
        {"left, one unit in", {-49, 960}, 0, true},
        {"above, wholly", {540, 1980}, 0, false},
        {"right, wholly", {1140, 960}, 0, false},
        {"below, wholly", {540, -51}, 0, false},
        {"below, its corner turned in", {540, -60}, 45, true},  // half diagonal ~70.7 > 60
    };
    for (const Case& c : cases) {
        canvas = makeCanvas();
        Element& e = addRect(*canvas, "card", c.center, {100, 100});
        e.setRotation(c.rotation);
        e.addComponent<Image>();
        EXPECT_EQ(build().commands.size(), c.drawn ? 1u : 0u) << c.name;
    }
    // A text runs past its box, so it is culled only well away: its box grown by its width and a line each way.
    for (auto [x, drawn] : {std::pair{-150.0f, true}, std::pair{-400.0f, false}}) {
        canvas = makeCanvas();
        addRect(*canvas, "label", {x, 960}, {100, 50}).addComponent<Text>().setText("Hello");
        EXPECT_EQ(build().commands.size(), drawn ? 1u : 0u) << "text at x " << x;
    }
}

TEST_F(RenderWalkTest, ARowOutsideItsScrollViewportIsCulled) {
    Element& view = addRect(*canvas, "view", {500, 500}, {400, 400});  // x 300..700, y 300..700
    view.addComponent<ScrollView>();
    addRect(view, "shown", {200, 200}, {100, 100}).addComponent<Image>();
    addRect(view, "below", {200, -100}, {100, 100}).addComponent<Image>();  // y 150..250 of the canvas
    addRect(view, "partly", {200, -40}, {100, 100}).addComponent<Image>();  // y 210..310: its top in view
    const DrawList& out = build();
    EXPECT_EQ(out.commands.size(), 1u) << "the visible rows share one command";
    EXPECT_EQ(out.indices.size(), 12u) << "two rows of two triangles each";
}

TEST_F(RenderWalkTest, SortOrderOverrideDrawsAboveLaterSiblings) {
    Element& gems = addRect(*canvas, "gems", {100, 100}, {10, 10});
    // The colours name the pictures in the vertex list: gems red, their child yellow, the panel
    // blue.
    gems.addComponent<Image>().setColor({1, 0, 0, 1});
    auto& layer = gems.addComponent<Canvas>();
    layer.setOverrideSorting(true);
    layer.setSortOrder(5);
    // The child has no Canvas of its own and must take the order of the one above it, or it would
    // end up beneath the panel.
    addRect(gems, "gem", {5, 5}, {4, 4}).addComponent<Image>().setColor({1, 1, 0, 1});
    addRect(*canvas, "panel", {100, 100}, {10, 10}).addComponent<Image>().setColor({0, 0, 1, 1});
    const DrawList& out = build();
    ASSERT_EQ(out.vertices.size(), 12u);
    // Panel first (order 0), then the gems and their child (order 5).
    EXPECT_EQ(out.vertices[0].color.b, 1);
    // Four vertices per image, so 4 starts the second picture drawn and 8 the third. Green is 0 in
    // red and 1 in yellow, which tells the gems from their child.
    EXPECT_EQ(out.vertices[4].color.g, 0);
    EXPECT_EQ(out.vertices[8].color.g, 1);
    // Back at order 0 the tree order holds again.
    layer.setOverrideSorting(false);
    build();
    EXPECT_EQ(list.vertices[0].color.r, 1);
    EXPECT_EQ(list.vertices[8].color.b, 1);
}

TEST_F(RenderWalkTest, GroupAlphaMultipliesAndInactiveOrDisabledPartsVanish) {
    Element& panel = addRect(*canvas, "panel", {500, 500}, {100, 100});
    // Alphas multiply down the tree: 0.5 * 0.5 * 0.8 = 0.2 for the image. The label's own colour
    // is left opaque, so it ends at 0.25.
    panel.addComponent<CanvasGroup>().setAlpha(0.5f);
    Element& inner = addRect(panel, "inner", {50, 50}, {50, 50});
    inner.addComponent<CanvasGroup>().setAlpha(0.5f);
    Image& image = inner.addComponent<Image>();
    image.setColor({1, 1, 1, 0.8f});
    Text& label = inner.addComponent<Text>();
    label.setText("Win!");
    const DrawList& out = build();
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_NEAR(out.vertices[0].color.a, 0.2f, 1e-5f);
    // This refers into the list, so it is read before the next build refills the commands.
    const DrawCommand& text = out.commands[1];
    EXPECT_EQ(text.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(text.text, "Win!");
    EXPECT_NEAR(text.style.color.a, 0.25f, 1e-5f);
    expectNear(text.center, screen({500, 500}), "text centre");
    // Disabling one component leaves the others on the element drawing: only the label's command
    // remains.
    image.setEnabled(false);
    build();
    EXPECT_EQ(list.commands.size(), 1u);
    // Deactivating an element takes its whole subtree with it, so the label on the child goes too.
    panel.setActive(false);
    build();
    EXPECT_TRUE(list.commands.empty());
}

// Texts are drawn in the current language; a translated single line may shrink and be cut to its box, the
// English source and a text never looked up keep their layout's settings.
TEST_F(RenderWalkTest, TextsAreDrawnTranslatedAndATranslatedLineKeepsToItsBox) {
    Element& box = addRect(*canvas, "box", {500, 500}, {300, 80});
    Text& label = box.addComponent<Text>();
    label.setText("Save");
    label.setWrap(false);
    label.setFontSize(50);
    struct Case {
        const char* language;
        bool translate;
        const char* drawn;
        float minSize;
    };
    const Case cases[] = {
        {"en", true, "Save", 0}, {"pseudo", true, "[Šàṽé ]", 30}, {"pseudo", false, "Save", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        messages::setLanguage(c.language);
        label.setTranslate(c.translate);
        const DrawList& out = build();
        ASSERT_EQ(out.commands.size(), 1u);
        EXPECT_EQ(out.commands[0].text, c.drawn);
        EXPECT_FLOAT_EQ(out.commands[0].style.minSize, c.minSize);
    }
    messages::setLanguage("en");
}

TEST_F(RenderWalkTest, SteadyFramesReuseTheirBuffers) {
    for (int i = 0; i < 20; ++i) addRect(*canvas, "tile", {50.0f * i, 100}, {40, 40}).addComponent<Image>();
    build();
    // Taken after the first build, which has already grown the buffers to fit this scene.
    const Vertex* vertices = list.vertices.data();
    const std::uint32_t* indices = list.indices.data();
    const DrawCommand* commands = list.commands.data();
    // The scene doesn't change, so the buffers never need to grow. A walk that gave its storage up
    // and allocated it anew each frame could move the data and fail the pointer checks.
    for (int frame = 0; frame < 3; ++frame) build();
    EXPECT_EQ(list.vertices.data(), vertices);
    EXPECT_EQ(list.indices.data(), indices);
    EXPECT_EQ(list.commands.data(), commands);
    // Twenty tiles with four vertices each: each build replaces the last frame and does not add to
    // it.
    EXPECT_EQ(list.vertices.size(), 80u);
}

// A wheel: a turning disc with a label and a gem on it, and a pin after it that is not part of the wheel.
struct WheelTree {
    Element* holder;
    Element* disc;
    Text* label;
};
WheelTree addWheel(Element& canvas) {
    Element& holder = testing::addRect(canvas, "holder", {540, 900}, {800, 800});
    Element& disc = testing::addRect(holder, "disc", {400, 400}, {600, 600});
    disc.addComponent<Image>().setColor({1, 0, 0, 1});
    Element& segment = testing::addRect(disc, "segment", {300, 450}, {200, 80});
    segment.setRotation(-45);
    Text& label = segment.addComponent<Text>();
    label.setText("100");
    testing::addRect(segment, "gem", {100, 80}, {40, 40}).addComponent<Image>().setColor({0, 1, 0, 1});
    testing::addRect(holder, "pin", {400, 760}, {60, 80}).addComponent<Image>().setColor({0, 0, 1, 1});
    return {&holder, &disc, &label};
}

// Turns a canvas point (y down) clockwise on screen about centre.
Vec2 turnOnScreen(Vec2 p, Vec2 centre, float degrees) {
    const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    const Vec2 d{p.x - centre.x, p.y - centre.y};
    return {centre.x + cs * d.x - sn * d.y, centre.y + sn * d.x + cs * d.y};
}

TEST_F(RenderWalkTest, APictureIsItsPartOfTheTreeUprightShownTurnedAsThePiecesWouldBe) {
    // However the disc turns, and under a mirrored parent too, the picture's content is the one drawn upright, and
    // the picture turned about the disc's pivot puts every corner where the pieces drawn one by one put it.
    struct Case {
        float rotation;
        float parentScaleX;
    };
    for (const Case c : {Case{0, 1}, Case{30, 1}, Case{-100, 1}, Case{725, 1}, Case{30, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " deg, parent x scale " << c.parentScaleX);
        canvas = makeCanvas();
        WheelTree wheel = addWheel(*canvas);
        wheel.holder->setLocalScale({c.parentScaleX, 1, 1});
        const DrawList upright = build();
        wheel.disc->setRotation(c.rotation);
        const DrawList pieces = build();  // no picture yet: every piece drawn turned
        auto& picture = wheel.disc->addComponent<CachedPicture>();
        const DrawList& out = build();

        // The picture, then its content (the disc, the label and the gem), then the pin on top.
        ASSERT_EQ(out.commands.size(), 5u);
        const DrawCommand& shown = out.commands[0];
        ASSERT_EQ(shown.kind, DrawCommand::Kind::Picture);
        EXPECT_EQ(shown.picture, picture.id());
        ASSERT_EQ(shown.contentCount, out.commands.size() - 2);
        expectNear(shown.center, screen(wheel.disc->worldPosition()), "turned about the pivot");
        const float left = 540 - 300 * c.parentScaleX;
        EXPECT_NEAR(shown.area.x, std::min(left, 540 + 300 * c.parentScaleX), 1e-2f);
        EXPECT_NEAR(shown.area.y, kCanvasHeight - 900 - 300, 1e-2f);
        EXPECT_NEAR(shown.area.w, 600, 1e-2f);
        EXPECT_NEAR(shown.area.h, 600, 1e-2f);
        const DrawCommand& pin = out.commands.back();
        EXPECT_EQ(pin.kind, DrawCommand::Kind::Triangles);
        EXPECT_EQ(pin.indexCount, 6u) << "the pin is drawn over the picture, not into it";

        ASSERT_EQ(out.vertices.size(), upright.vertices.size());
        for (std::size_t i = 0; i < out.vertices.size(); ++i) {
            const Vec2 p = out.vertices[i].position;
            if (i + 4 < out.vertices.size()) {  // the content: upright, and where the turned picture puts it
                expectNear(p, upright.vertices[i].position, "content upright");
                expectNear(turnOnScreen(p, shown.center, shown.rotation), pieces.vertices[i].position, "turned");
            } else {
                expectNear(p, pieces.vertices[i].position, "the pin as before");
            }
        }
        ASSERT_EQ(out.commands[2].kind, DrawCommand::Kind::Text);
        ASSERT_EQ(upright.commands[1].kind, DrawCommand::Kind::Text);
        EXPECT_NEAR(out.commands[2].rotation, upright.commands[1].rotation, 1e-3f);
        expectNear(out.commands[2].center, upright.commands[1].center, "the label upright");
    }
}

TEST_F(RenderWalkTest, AnUprightPictureDrawsItsContentExactlyAsThePieces) {
    // Upright, the turn back is no turn at all: the very same numbers, so the very same pixels.
    WheelTree wheel = addWheel(*canvas);
    wheel.disc->setLocalScale({1.1f, 1.1f, 1});
    const DrawList pieces = build();
    wheel.disc->addComponent<CachedPicture>();
    const DrawList& out = build();
    ASSERT_EQ(out.vertices.size(), pieces.vertices.size());
    for (std::size_t i = 0; i < out.vertices.size(); ++i) {
        EXPECT_EQ(out.vertices[i].position.x, pieces.vertices[i].position.x);
        EXPECT_EQ(out.vertices[i].position.y, pieces.vertices[i].position.y);
    }
}

TEST_F(RenderWalkTest, APictureWithNothingToShowIsLeftOut) {
    WheelTree wheel = addWheel(*canvas);
    wheel.disc->addComponent<CachedPicture>();
    auto& group = wheel.disc->addComponent<CanvasGroup>();
    group.setAlpha(0);
    EXPECT_EQ(build().commands.size(), 1u) << "the pin alone";
    group.setAlpha(1);
    wheel.disc->getComponent<Image>()->setEnabled(false);
    wheel.label->setText("");
    wheel.disc->find("segment")->setActive(false);
    ASSERT_EQ(build().commands.size(), 1u);
    EXPECT_EQ(list.commands[0].kind, DrawCommand::Kind::Triangles);
}

TEST_F(RenderWalkTest, APictureIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    // The headless renderer keeps what each picture holds, as a renderer with pixels does.
    HeadlessRenderer headless;
    WheelTree wheel = addWheel(*canvas);
    wheel.disc->addComponent<CachedPicture>();
    auto frame = [&] { headless.render(build()); };
    frame();
    EXPECT_EQ(headless.pictureDraws(), 1u);
    EXPECT_EQ(headless.lastFrame().pictures, 1u);
    for (int i = 1; i <= 30; ++i) {
        wheel.disc->setRotation(7.5f * float(i));
        frame();
    }
    EXPECT_EQ(headless.pictureDraws(), 1u) << "turning is the same picture";
    EXPECT_EQ(headless.lastTexts(), std::vector<std::string>{"100"}) << "its texts are still the frame's";
    wheel.label->setText("250");
    frame();
    EXPECT_EQ(headless.pictureDraws(), 2u) << "a label changed";
    wheel.disc->setLocalScale({1.1f, 1.1f, 1});
    frame();
    EXPECT_EQ(headless.pictureDraws(), 3u) << "a swell changes the picture's size";
    wheel.holder->setAnchoredPosition({500, 900});
    frame();
    EXPECT_EQ(headless.pictureDraws(), 4u) << "moved";
    headless.unloadTexture(7);
    frame();
    EXPECT_EQ(headless.pictureDraws(), 5u) << "a texture let go of may come back with other pixels";
}

}  // namespace
}  // namespace glamora
