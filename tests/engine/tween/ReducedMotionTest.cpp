#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Motion.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/TestTree.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

// Each case runs with reduced motion on and puts it back off, whatever happens.
class ReducedMotionTest : public ::testing::Test {
protected:
    void SetUp() override { motion::setReduced(true); }
    void TearDown() override { motion::setReduced(false); }
    // Updates in frames of dt until the tween ends; the number of frames it took.
    int framesUntilDone(std::uint64_t id, float dt = 1.0f / 60) {
        int frames = 0;
        while (tweens.state(id) == TweenState::Running && frames < 10000) tweens.update(dt), ++frames;
        return frames;
    }

    Tweens tweens;
    std::unique_ptr<Element> canvas = makeCanvas();
    Element& panel = addRect(*canvas, "panel", {100, 200}, {50, 50});
};

// What each kind of tween shows on its first frame under reduced motion, and that it still ends on the very frame
// (and with the completion) it ends on with full motion: the timed flows that await it keep their timing.
TEST_F(ReducedMotionTest, MovesStandAtTheirEndFadesRunAndEveryTweenEndsOnTime) {
    auto& image = panel.addComponent<Image>();
    float custom = 0;
    struct Case {
        std::string name;
        std::function<Tween&()> start;
        std::function<float()> read;
        float firstFrame;  // the value after the first frame under reduced motion
    };
    const std::vector<Case> cases = {
        {"move", [&]() -> Tween& { return Tweens::move(panel, {700, 900}, 0.5f); },
         [&] { return panel.worldPosition().x; }, 700},
        {"anchorPosY", [&]() -> Tween& { return Tweens::anchorPosY(panel, 0, 0.5f); },
         [&] { return panel.anchoredPosition().y; }, 0},
        {"scale", [&]() -> Tween& { return Tweens::scale(panel, {3, 3, 1}, 0.5f); },
         [&] { return panel.localScale().x; }, 3},
        {"rotate", [&]() -> Tween& { return Tweens::rotate(panel, 90, 0.5f); }, [&] { return panel.rotation(); },
         90},
        // The way out of a pulse holds at its start, so the element does not jump out and back.
        {"returning scale", [&]() -> Tween& { return Tweens::scale(panel, {1.5f, 1.5f, 1}, 0.5f).setReturns(); },
         [&] { return panel.localScale().x; }, 1},
        // A zoom the player holds keeps moving: where it stops is hers.
        {"steered move",
         [&]() -> Tween& { return Tweens::anchorPosX(panel, 700, 0.5f).setSteered().setEase(Ease::Linear); },
         [&] { return panel.anchoredPosition().x; }, 100 + 600 * (1.0f / 60) / 0.5f},
        // A value an effect marks as motion (a shake) stands at its end, where the element rests.
        {"motion value",
         [&]() -> Tween& {
             return Tweens::value(panel, [&] { return custom; }, [&](float v) { custom = v; }, 1, 0.5f)
                 .setMotion()
                 .setEase(Ease::Linear);
         },
         [&] { return custom; }, 1},
        // Fades, fills and plain values (a count, the wheel's speed) are not motion.
        {"imageAlpha", [&]() -> Tween& { return Tweens::imageAlpha(panel, 0, 0.5f).setEase(Ease::Linear); },
         [&] { return image.alpha(); }, 1 - (1.0f / 60) / 0.5f},
        {"value",
         [&]() -> Tween& {
             return Tweens::value(panel, [&] { return custom; }, [&](float v) { custom = v; }, 1, 0.5f)
                 .setEase(Ease::Linear);
         },
         [&] { return custom; }, (1.0f / 60) / 0.5f},
    };
    for (const Case& c : cases) {
        int frames[2] = {0, 0};
        for (bool reduced : {false, true}) {
            motion::setReduced(reduced);
            panel.setAnchoredPosition({100, 200});
            panel.setLocalScale({1, 1, 1});
            panel.setRotation(0);
            image.setAlpha(1);
            custom = 0;
            int completed = 0;
            Tween& tween = c.start().setDelay(0.1f).onComplete([&] { ++completed; });
            const std::uint64_t id = tween.id();
            for (int i = 0; i < 6; ++i) tweens.update(1.0f / 60);  // the delay, as with full motion
            if (reduced) {
                tweens.update(1.0f / 60);
                EXPECT_NEAR(c.read(), c.firstFrame, 1e-3f) << c.name;
                frames[reduced] = 7 + framesUntilDone(id);
            } else {
                frames[reduced] = 6 + framesUntilDone(id);
            }
            EXPECT_EQ(completed, 1) << c.name << (reduced ? " reduced" : " full");
        }
        EXPECT_EQ(frames[true], frames[false]) << c.name << " ends on the same frame";
    }
}

// A burst keeps its particles, their count and their lifetimes; they stand where they would be halfway through
// their flight and only fade.
TEST_F(ReducedMotionTest, ParticlesStandStillAndFade) {
    auto& effect = panel.addComponent<ParticleEffect>();
    effect.rate = 0;
    effect.burst = 3;
    effect.speed = 100;
    effect.direction = 0;
    effect.spread = 0;
    effect.gravity = 50;
    effect.spin = 90;
    effect.lifetime = 1;
    effect.startScale = 0;
    effect.endScale = 2;
    effect.startColor = {1, 1, 1, 1};
    effect.endColor = {1, 1, 1, 0};
    effect.play();
    ASSERT_EQ(effect.particles().size(), 3u);
    const ParticleEffect::Particle born = effect.particles()[0];
    EXPECT_NEAR(born.position.x, 50, 1e-3f);  // 100 units a second, half of a one-second life
    for (int i = 0; i < 25; ++i) effect.update(0.02f);
    const ParticleEffect::Particle& later = effect.particles()[0];
    EXPECT_FLOAT_EQ(later.position.x, born.position.x);
    EXPECT_FLOAT_EQ(later.position.y, born.position.y);
    EXPECT_FLOAT_EQ(later.rotation, born.rotation);
    EXPECT_FLOAT_EQ(effect.scaleOf(later), 1);
    EXPECT_LT(effect.colorOf(later).a, effect.colorOf(born).a);  // it fades as it would
    for (int i = 0; i < 26; ++i) effect.update(0.02f);
    EXPECT_TRUE(effect.particles().empty());
}

}  // namespace
}  // namespace glamora
