#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/device/Backend.h"
#include "engine/ui/TextSize.h"

namespace glamora {
namespace {

// Measures like a plain monospaced face: each character half the size wide, each line 1.25 sizes tall, words
// wrapped greedily at the width. Counts its measures.
class MonoRenderer : public Renderer {
public:
    TextureId loadTexture(std::span<const std::uint8_t>, std::string_view) override { return 1; }
    void unloadTexture(TextureId) override {}
    void render(const DrawList&) override {}
    bool capture(const std::string&) override { return false; }
    Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) override {
        ++measures;
        const float letter = style.size / 2;
        float widest = 0, line = 0;
        int lines = 1;
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = std::min(text.find(' ', start), text.size());
            float word = static_cast<float>(end - start) * letter;
            float joined = line > 0 ? line + letter + word : word;
            if (wrapWidth > 0 && line > 0 && joined > wrapWidth) {
                ++lines;
                joined = word;
            }
            line = joined;
            widest = std::max(widest, line);
            start = end + 1;
        }
        return {widest, lines * style.size * 1.25f};
    }
    int measures = 0;
};

class TextSizeTest : public ::testing::Test {
protected:
    void TearDown() override { textsize::setScale(1); }
    TextStyle style(float size, bool wrap) {
        TextStyle s;
        s.font = "text";
        s.size = size;
        s.wrap = wrap;
        return s;
    }
    MonoRenderer renderer;
};

TEST_F(TextSizeTest, TextsGrowAsFarAsTheirBoxesAllowAndNeverShrinkBelowTheirOwnSize) {
    struct Case {
        const char* name;
        float factor;
        const char* text;
        float size;
        bool wrap;
        Vec2 box;
        float grown;
    };
    const std::vector<Case> cases = {
        {"room to spare", 1.5f, "Done", 40, false, {400, 100}, 60},
        {"the middle size", 1.25f, "Done", 40, false, {400, 100}, 50},
        {"as laid out at 100%", 1.0f, "Done", 40, false, {400, 100}, 40},
        // 10 letters: 60 units make 300 wide, 50 make 250; the box takes 260.
        {"held by the width", 1.5f, "Contact us", 40, false, {260, 100}, 52},
        // One line is 1.25 sizes tall: 70 high holds 56.
        {"held by the height", 1.5f, "Done", 40, false, {400, 70}, 56},
        // Two lines at 40 fill 100; a larger size needs a third line or more height: it stays.
        {"a wrapped text held by its lines", 1.5f, "Every spin is paid", 40, true, {200, 100}, 40},
        // Already wider than its box at its own size: it may keep that width, but not grow past it.
        {"already too wide", 1.5f, "Necklace 3 +4", 38, false, {200, 100}, 38},
    };
    for (const Case& c : cases) {
        textsize::setScale(c.factor);
        TextStyle out = textsize::grown(style(c.size, c.wrap), c.text, c.box, renderer);
        EXPECT_FLOAT_EQ(out.size, c.grown) << c.name;
        EXPECT_EQ(out.font, "text") << c.name << ": the rest of the style is kept";
    }
}

TEST_F(TextSizeTest, ASteadyFrameMeasuresNothing) {
    textsize::setScale(1.5f);
    const TextStyle s = style(40, true);
    const float first = textsize::grown(s, "Text size: 150%", {300, 120}, renderer).size;
    const int measured = renderer.measures;
    EXPECT_GT(measured, 0);
    EXPECT_FLOAT_EQ(textsize::grown(s, "Text size: 150%", {300, 120}, renderer).size, first);
    EXPECT_EQ(renderer.measures, measured);
    // Another box is another measure.
    textsize::grown(s, "Text size: 150%", {200, 120}, renderer);
    EXPECT_GT(renderer.measures, measured);
}

}  // namespace
}  // namespace glamora
