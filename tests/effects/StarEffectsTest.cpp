// The showcase's star effects: stars burst at random points of their area from a fixed pool that never grows and
// allocates nothing once warm; the background effects take turns with a cross-fade. Both stop with their screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/BackgroundEffects.h"
#include "effects/StarSpawner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ParticleEffect.h"
#include "support/AllocationCounter.h"
#include "support/GameFixture.h"

namespace {

// Four stars over a 400 x 300 area, five a second: faster than the stars finish (0.6 s each), so the pool runs dry.
const char* kStars = R"({ "format": 1, "elements": [
  { "name": "Stars", "rect": { "size": [400, 300] },
    "components": [ { "type": "StarSpawner", "rate": 8 } ],
    "children": [ { "repeat": 4, "element": { "name": "Star_{i}", "components": [
      { "type": "ParticleEffect", "rate": 0, "burst": 6, "lifetime": 0.6, "speed": 40, "maxParticles": 6 } ] } } ] } ] })";

const char* kBackdrop = R"({ "format": 1, "elements": [
  { "name": "Backdrop", "components": [ { "type": "BackgroundEffects", "interval": 4, "fade": 1 } ],
    "children": [
      { "name": "Snow", "components": [ { "type": "ParticleEffect", "rate": 20 } ] },
      { "name": "Hearts", "components": [ { "type": "ParticleEffect", "rate": 20 } ] },
      { "name": "Sparkles", "components": [ { "type": "ParticleEffect", "rate": 20 } ] } ] } ] })";

class StarEffectsTest : public glamora::test::GameFixture {
protected:
    glamora::ParticleEffect& effect(const std::string& path) {
        return *get(path).getComponent<glamora::ParticleEffect>();
    }
    float alpha(const std::string& path) { return get(path).getComponent<glamora::CanvasGroup>()->alpha(); }
};

TEST_F(StarEffectsTest, StarsBurstInsideTheAreaFromAPoolThatNeverGrows) {
    ASSERT_TRUE(loadLayout(kStars));
    step();
    auto& spawner = *get("Stars").getComponent<StarSpawner>();
    ASSERT_EQ(spawner.poolSize(), 4u);

    stepSeconds(2);  // warm: every star has burst at least once
    int before = spawner.spawned();
    EXPECT_GE(before, 4);
    {
        // Ten seconds of the spawner and its stars, frame by frame, without the rest of the engine's frame.
        std::vector<glamora::ParticleEffect*> stars;
        for (int i = 0; i < 4; ++i) stars.push_back(&effect("Stars/Star_" + std::to_string(i)));
        glamora::test::AllocationCounter counter;
        for (int frame = 0; frame < 600; ++frame) {
            spawner.update(1.0f / 60);
            for (auto* star : stars) star->update(1.0f / 60);
        }
        EXPECT_EQ(counter.count(), 0u);
    }
    EXPECT_EQ(spawner.poolSize(), 4u);
    // Busy stars are never taken again: about one star per 0.6 s lifetime each, far fewer than 8 a second.
    int burst = spawner.spawned() - before;
    EXPECT_GT(burst, 40);
    EXPECT_LE(burst, 4 * 10 / 0.6 + 4);

    // Every star stands within the area (the element's rect about its centre pivot).
    for (int i = 0; i < 4; ++i) {
        glamora::Vec2 at = get("Stars/Star_" + std::to_string(i)).worldPosition() - get("Stars").worldPosition();
        EXPECT_LE(std::abs(at.x), 200.0f);
        EXPECT_LE(std::abs(at.y), 150.0f);
    }
}

TEST_F(StarEffectsTest, StarsStopWithTheirScreen) {
    ASSERT_TRUE(loadLayout(kStars));
    step();
    stepSeconds(1);
    get("Stars").setActive(false);
    int spawned = get("Stars").getComponent<StarSpawner>()->spawned();
    stepSeconds(2);
    EXPECT_EQ(get("Stars").getComponent<StarSpawner>()->spawned(), spawned);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(effect("Stars/Star_" + std::to_string(i)).isPlaying());
}

TEST_F(StarEffectsTest, BackgroundEffectsTakeTurnsWithACrossFade) {
    ASSERT_TRUE(loadLayout(kBackdrop));
    step();
    auto& backdrop = *get("Backdrop").getComponent<BackgroundEffects>();
    ASSERT_EQ(backdrop.count(), 3u);
    EXPECT_EQ(backdrop.current(), 0);
    EXPECT_TRUE(effect("Backdrop/Snow").isPlaying());
    EXPECT_FALSE(effect("Backdrop/Hearts").isPlaying());
    EXPECT_FLOAT_EQ(alpha("Backdrop/Snow"), 1);
    EXPECT_FLOAT_EQ(alpha("Backdrop/Hearts"), 0);

    // Half-way through the first cross-fade: both show, the old one no longer emits.
    stepSeconds(3.5f);
    EXPECT_FALSE(effect("Backdrop/Snow").isPlaying());
    EXPECT_TRUE(effect("Backdrop/Hearts").isPlaying());
    EXPECT_GT(alpha("Backdrop/Snow"), 0.2f);
    EXPECT_LT(alpha("Backdrop/Snow"), 0.8f);
    EXPECT_NEAR(alpha("Backdrop/Snow") + alpha("Backdrop/Hearts"), 1.0f, 0.1f);

    stepSeconds(1);
    EXPECT_EQ(backdrop.current(), 1);
    EXPECT_FLOAT_EQ(alpha("Backdrop/Snow"), 0);
    EXPECT_FLOAT_EQ(alpha("Backdrop/Hearts"), 1);

    // Round and round: Sparkles, then Snow again.
    stepSeconds(8);
    EXPECT_EQ(backdrop.current(), 0);
    EXPECT_TRUE(effect("Backdrop/Snow").isPlaying());
    EXPECT_FALSE(effect("Backdrop/Sparkles").isPlaying());
}

TEST_F(StarEffectsTest, BackgroundEffectsStopWithTheirScreen) {
    ASSERT_TRUE(loadLayout(kBackdrop));
    step();
    stepSeconds(3.5f);  // mid-fade
    get("Backdrop").setActive(false);
    stepSeconds(10);
    get("Backdrop").setActive(true);
    step();
    // The fade cut short is undone: the effect that was showing stays, the incoming one waits hidden again.
    auto& backdrop = *get("Backdrop").getComponent<BackgroundEffects>();
    EXPECT_EQ(backdrop.current(), 0);
    EXPECT_FLOAT_EQ(alpha("Backdrop/Snow"), 1);
    EXPECT_FLOAT_EQ(alpha("Backdrop/Hearts"), 0);
    EXPECT_FALSE(effect("Backdrop/Hearts").isPlaying());
    stepSeconds(4);
    EXPECT_EQ(backdrop.current(), 1);
}

}  // namespace
