// Frame lengths: exact virtual steps, real time clamped.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Clock.h"

namespace glamora {
namespace {

TEST(Clock, VirtualStepsAreExactAndRealTimeIsClamped) {
    Clock steps = Clock::virtualTime(1.0f / 30);
    EXPECT_FLOAT_EQ(steps.nextDelta(), 1.0f / 30);
    steps.setStep(0.25f);
    EXPECT_FLOAT_EQ(steps.nextDelta(), 0.25f);

    // The argument is the longest frame it will report. The first call has no earlier one to
    // measure from and gives 1/60 s; the 80 ms sleep then comes back as 0.05 s, not 0.08 s.
    Clock real = Clock::realTime(0.05f);
    EXPECT_FLOAT_EQ(real.nextDelta(), 1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_FLOAT_EQ(real.nextDelta(), 0.05f) << "a stall is clamped";
    float quick = real.nextDelta();
    EXPECT_GE(quick, 0.0f);
    EXPECT_LE(quick, 0.05f);
}

}  // namespace
}  // namespace glamora
