#include <gtest/gtest.h>

#include "backend/sdl/CanvasFit.h"

namespace glamora {
namespace {

TEST(CanvasFit, FitsThePortraitCanvasAndCentresIt) {
    struct Case {
        float w, h, scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {1080, 1920, 1, 0, 0},              // the reference size
        {540, 960, 0.5f, 0, 0},             // the default window
        {1920, 1080, 0.5625f, 656.25f, 0},  // landscape: bars left and right
        {1080, 2400, 1, 0, 240},            // a tall phone: bars above and below
        {0, 0, 1, 0, 0},                    // a minimised window
    };
    for (const Case& c : cases) {
        CanvasFit fit = CanvasFit::of(c.w, c.h);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY) << c.w << "x" << c.h;
        Vec2 p = fit.toCanvas(fit.toOutput({123, 456}));
        EXPECT_NEAR(p.x, 123, 1e-3);
        EXPECT_NEAR(p.y, 456, 1e-3);
    }
}

}  // namespace
}  // namespace glamora
