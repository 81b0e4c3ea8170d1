/*
 * Steps a particle effect by hand in frames of 0.02 s and compares counts, positions and blended
 * values with figures worked out from its settings. Each test sets the public fields first and
 * then calls play or restart, which sets off the burst at once; births from the rate follow in
 * update. The last test also checks when the effect asks for its next frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/TestTree.h"

namespace glamora {
namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    // Adding 0.5 rounds to the nearest whole number of frames, since the quotient may fall just
    // short of it: one second gives 50 frames.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) effect.update(0.02f);
    }
    // Must stand before the effect, whose initializer builds on it; the effect is only a reference
    // into this tree.
    std::unique_ptr<Element> canvas = testing::makeCanvas();
    ParticleEffect& effect = testing::addRect(*canvas, "stars", {500, 500}, {10, 10}).addComponent<ParticleEffect>();
};

TEST_F(ParticleEffectTest, RateBurstAndLifetime) {
    effect.rate = 20;
    effect.burst = 5;
    effect.lifetime = 2;
    effect.play();
    EXPECT_EQ(effect.particles().size(), 5u);
    // One second at 20 a second adds 20 to the burst of 5.
    run(1);
    EXPECT_EQ(effect.particles().size(), 25u);
    effect.stop();
    run(0.5f);
    EXPECT_EQ(effect.particles().size(), 25u);  // stopping lets the living finish
    // By now 3.1 seconds have passed. The youngest were born at about 1 second and live for 2, so
    // none is left.
    run(1.6f);
    EXPECT_TRUE(effect.particles().empty());
    EXPECT_FALSE(effect.isAlive());
}

TEST_F(ParticleEffectTest, MotionGravityAndBlending) {
    effect.rate = 0;
    effect.burst = 1;
    effect.speed = 100;
    effect.direction = 0;  // to the right
    effect.spread = 0;
    effect.gravity = 50;
    effect.lifetime = 2;
    effect.startScale = 1;
    effect.endScale = 3;
    effect.startColor = {1, 1, 1, 1};
    effect.endColor = {1, 0, 0, 0};
    effect.play();
    // Halfway through the life of 2 seconds, so scale and colour stand midway: 1 to 3 gives 2, and
    // green and alpha give 0.5.
    run(1);
    ASSERT_EQ(effect.particles().size(), 1u);
    const auto& p = effect.particles()[0];
    EXPECT_NEAR(p.position.x, 100, 0.01f);
    EXPECT_NEAR(p.velocity.y, -50, 0.01f);
    EXPECT_LT(p.position.y, -20);  // fallen about g t^2 / 2 = 25
    EXPECT_NEAR(effect.scaleOf(p), 2, 0.01f);
    EXPECT_NEAR(effect.colorOf(p).g, 0.5f, 0.01f);
    EXPECT_NEAR(effect.colorOf(p).a, 0.5f, 0.01f);
}

TEST_F(ParticleEffectTest, CapRestartAndTimedLoops) {
    effect.rate = 1000;
    effect.maxParticles = 30;
    effect.play();
    run(1);
    EXPECT_EQ(effect.particles().size(), 30u);
    effect.restart();
    EXPECT_TRUE(effect.particles().empty());

    effect.rate = 10;
    effect.duration = 0.5f;
    effect.lifetime = 10;
    effect.loop = false;
    effect.restart();
    // Births stop after half a second, 10 * 0.5 = 5, and a life of 10 seconds keeps them all
    // present for the count.
    run(2);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_EQ(effect.particles().size(), 5u);
    effect.loop = true;
    effect.restart();
    run(2);
    EXPECT_TRUE(effect.isPlaying());
    // Looping goes on for the full 2 seconds, 10 * 2 = 20, which stays below the cap of 30 set
    // above.
    EXPECT_EQ(effect.particles().size(), 20u);
}

TEST_F(ParticleEffectTest, AtItsFrameRateItMovesInStepsAndAsksForTheNext) {
    // Frames of 0.02 s: by default the sparkles move every frame and ask for the next at once; at 20 steps a
    // second they move every third frame by the time since their last step (the frames between change nothing),
    // and ask for the frame of their next step. Stopped with none left, they ask for nothing.
    struct Case {
        float frameRate;
        std::vector<double> asked;  // after each of three frames
        std::vector<bool> moved;
    };
    // At 20 steps a second a step is due after 0.05 s. Frames end at 0.02, 0.04 and 0.06, leaving
    // 0.03, then 0.01; the third moves by the whole 0.06 and waits a full 0.05 again.
    const Case cases[] = {{0, {0, 0, 0}, {true, true, true}}, {20, {0.03, 0.01, 0.05}, {false, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameRate);
        effect.frameRate = c.frameRate;
        effect.rate = 0;
        effect.burst = 1;
        effect.speed = 100;
        effect.lifetime = 1;
        effect.restart();
        const Vec2 start = effect.particles().at(0).position;
        float ageBefore = 0;
        for (std::size_t frame = 0; frame < 3; ++frame) {
            const Vec2 before = effect.particles().at(0).position;
            effect.update(0.02f);
            const ParticleEffect::Particle& p = effect.particles().at(0);
            EXPECT_EQ(p.position.x != before.x || p.position.y != before.y, c.moved[frame]) << frame;
            EXPECT_NEAR(effect.nextChangeIn(), c.asked[frame], 1e-6) << frame;
            if (c.moved[frame]) {
                EXPECT_NEAR(p.age - ageBefore, c.frameRate > 0 ? 0.06f : 0.02f, 1e-5f) << frame;
                ageBefore = p.age;
            }
        }
        EXPECT_NEAR(length(effect.particles().at(0).position - start), 100 * 0.06f, 1e-3f) << "the same way either way";
        // Longer than the life of 1 second, and with a rate of 0 nothing is born to replace the
        // particle.
        effect.update(2);
        EXPECT_TRUE(effect.particles().empty());
        EXPECT_EQ(effect.nextChangeIn(), Behaviour::kNoChange);
    }
}

}  // namespace
}  // namespace glamora
