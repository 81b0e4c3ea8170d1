/*
 * Checks evaluateEase() in three ways: against values worked out by hand, at and beyond both ends
 * of the progress range, and by scanning the back curves for their extremes. The function is
 * called directly with a curve and a progress value, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace glamora {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KnownValuesOfEachCurve) {
    // The in-out values come from two half-size pieces: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
    // and at 0.75 it is the mirror image, 1 - 0.125 = 0.875.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        // back: t^2 ((s + 1) t - s) with s = 1.70158
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBack, 0.5f, 1 - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << int(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsProgress) {
    // Relies on the enum running from 0 without gaps and on InOutBack being its last value; a
    // curve added after it would be skipped here.
    for (int i = 0; i <= int(Ease::InOutBack); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-6f) << i;
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-6f) << i;
        EXPECT_NEAR(evaluateEase(e, -2), 0, 1e-6f) << i;
        EXPECT_NEAR(evaluateEase(e, 3), 1, 1e-6f) << i;
    }
}

TEST(Ease, BackCurvesOvershootByAboutTenPercent) {
    float lowest = 1, highest = 0, inOutHighest = 0;
    // Dividing an integer counter keeps both ends exact, where adding 0.001f repeatedly would
    // drift.
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        lowest = std::min(lowest, evaluateEase(Ease::InBack, t));
        highest = std::max(highest, evaluateEase(Ease::OutBack, t));
        inOutHighest = std::max(inOutHighest, evaluateEase(Ease::InOutBack, t));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.005f);
    EXPECT_NEAR(highest, 1.1f, 0.005f);
    // Two half-height copies of the plain back curve would peak near 1.05, so 1.1 requires
    // InOutBack to use a stronger overshoot factor.
    EXPECT_NEAR(inOutHighest, 1.1f, 0.01f);
}

}  // namespace
}  // namespace glamora
