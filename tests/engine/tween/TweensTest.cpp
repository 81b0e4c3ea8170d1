/*
 * Drives tweens by hand with fixed time steps and reads the animated properties back from a small
 * element tree. The starters are called as static functions with a target element, and the
 * fixture's tweens object advances what they started when update() is called; no real time passes.
 * The tests cover values along the way, delays, the order of completions, and the ways a tween
 * ends early: killed, target destroyed, or component absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TestTree.h"

namespace glamora {
namespace {

using testing::addRect;
using testing::makeCanvas;

class TweensTest : public ::testing::Test {
protected:
    // Takes equal steps until the time is used up. The 1e-4 margin keeps rounding in the running
    // sum from adding a step, so run(0.5f) makes 50 updates of 0.01 s.
    void run(float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) tweens.update(dt);
    }

    Tweens tweens;
    // Owns the tree. It must be declared before panel, whose initializer adds an element to it and
    // keeps a reference.
    std::unique_ptr<Element> canvas = makeCanvas();
    Element& panel = addRect(*canvas, "panel", {100, 200}, {50, 50});
};

// Each property reached through its starter: halfway through a one-second tween with a known ease, the property
// reads start + (end - start) * ease(0.5).
TEST_F(TweensTest, HalfwayValueFollowsTheEaseForEveryProperty) {
    // Image alpha, fill amount and group alpha live on these components, so they are attached
    // before a tween looks for them.
    auto& image = panel.addComponent<Image>();
    auto& group = panel.addComponent<CanvasGroup>();
    float custom = 10;
    struct Case {
        std::string name;
        // Returns a reference so that setEase() reaches the running tween. The lambdas spell out
        // -> Tween& because a deduced return type would drop the reference.
        std::function<Tween&()> start;
        std::function<float()> read;
        float from, to;
        bool clamped = false;  // the property keeps to 0..1, so a back ease's overshoot stops at the bounds
    };
    const std::vector<Case> cases = {
        {"anchorPosX", [&]() -> Tween& { return Tweens::anchorPosX(panel, 300, 1); },
         [&] { return panel.anchoredPosition().x; }, 100, 300},
        {"anchorPosY", [&]() -> Tween& { return Tweens::anchorPosY(panel, 0, 1); },
         [&] { return panel.anchoredPosition().y; }, 200, 0},
        {"anchorPos",
         [&]() -> Tween& {
             return Tweens::anchorPos(panel, {500, 600}, 1);
         },
         [&] { return panel.anchoredPosition().y; }, 200, 600},
        {"move",
         [&]() -> Tween& {
             return Tweens::move(panel, {700, 900}, 1);
         },
         [&] { return panel.worldPosition().x; }, 100, 700},
        {"moveY", [&]() -> Tween& { return Tweens::moveY(panel, 1000, 1); }, [&] { return panel.worldPosition().y; },
         200, 1000},
        {"moveX", [&]() -> Tween& { return Tweens::moveX(panel, 0, 1); }, [&] { return panel.worldPosition().x; }, 100,
         0},
        {"scale",
         [&]() -> Tween& {
             return Tweens::scale(panel, {3, 3, 1}, 1);
         },
         [&] { return panel.localScale().y; }, 1, 3},
        {"rotate", [&]() -> Tween& { return Tweens::rotate(panel, 90, 1); }, [&] { return panel.rotation(); }, 0, 90},
        {"imageAlpha", [&]() -> Tween& { return Tweens::imageAlpha(panel, 0, 1); }, [&] { return image.alpha(); }, 1,
         0},
        {"groupAlpha", [&]() -> Tween& { return Tweens::groupAlpha(panel, 0.2f, 1); }, [&] { return group.alpha(); }, 1,
         0.2f, true},
        {"fillAmount", [&]() -> Tween& { return Tweens::fillAmount(panel, 0, 1); }, [&] { return image.fillAmount(); },
         1, 0, true},
        {"value",
         [&]() -> Tween& {
             return Tweens::value(
                 panel, [&] { return custom; }, [&](float v) { custom = v; }, 30, 1);
         },
         [&] { return custom; }, 10, 30},
    };
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InCubic, Ease::OutBack}) {
        for (const Case& c : cases) {
            // Reset the element between cases.
            panel.setAnchoredPosition({100, 200});
            panel.setLocalScale({1, 1, 1});
            panel.setRotation(0);
            image.setAlpha(1);
            image.setFillAmount(1);
            group.setAlpha(1);
            custom = 10;

            // The ease is set before the first update, so it shapes the whole run.
            c.start().setEase(ease);
            run(0.5f);
            // For anchorPosX with OutQuad this is 100 + 200 * 0.75 = 250.
            float expected = c.from + (c.to - c.from) * evaluateEase(ease, 0.5f);
            // Fill amount from 1 to 0 with OutBack would reach 1 - 1.0877 = -0.0877 at halfway;
            // the property stops at 0, and so must the expectation.
            if (c.clamped) expected = std::clamp(expected, 0.0f, 1.0f);
            EXPECT_NEAR(c.read(), expected, 0.02f * std::abs(c.to - c.from) + 1e-4f) << c.name << " ease " << int(ease);
            // Brings the total to 1.1 s, past the duration of 1 s, so the tween has ended and
            // cannot disturb the next case.
            run(0.6f);
            EXPECT_NEAR(c.read(), c.to, 1e-3f) << c.name << " ends on its target";
            EXPECT_EQ(tweens.activeCount(), 0u) << c.name;
        }
    }
}

// The tween must write y alone on each update. If it wrote back a whole position remembered from
// its start, x would return to 100.
TEST_F(TweensTest, AxisTweensLeaveTheOtherAxisAlone) {
    Tweens::anchorPosY(panel, 500, 1);
    run(0.5f);
    panel.setAnchoredPosition({42, panel.anchoredPosition().y});  // someone else moves x meanwhile
    run(0.6f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 42);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().y, 500);
}

TEST_F(TweensTest, NoEaseGivenMeansOutQuad) {
    Tween& t = Tweens::anchorPosX(panel, 200, 1);
    EXPECT_EQ(t.ease(), Ease::OutQuad);
    run(0.5f);
    // OutQuad is at 0.75 halfway, so 100 to 200 reads 175; a linear tween would read 150.
    EXPECT_NEAR(panel.anchoredPosition().x, 175, 0.5f);
}

TEST_F(TweensTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    Tweens::anchorPosX(panel, 200, 1).setDelay(0.5f).setEase(Ease::Linear);
    run(0.4f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 100);
    panel.setAnchoredPosition({0, 200});  // moved during the delay: the tween starts from here
    run(0.1f);
    run(0.5f);
    // Half of the way from 0 to 200 is 100. Had the start been read when the tween was created,
    // the value would be 150, halfway from 100 to 200.
    EXPECT_NEAR(panel.anchoredPosition().x, 100, 1.5f);
    run(0.6f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 200);
}

TEST_F(TweensTest, CompletionsRunInStartOrderAfterTheFinalValueAndChainsStartNextFrame) {
    Element& other = addRect(*canvas, "other", {0, 0}, {10, 10});
    std::vector<std::string> log;
    Tweens::anchorPosX(panel, 300, 0.2f).onComplete([&] {
        log.push_back("panel at " + std::to_string(int(panel.anchoredPosition().x)));
        Tweens::anchorPosX(panel, 0, 0.2f).onComplete([&] { log.push_back("panel back"); });
    });
    Tweens::anchorPosX(other, 50, 0.2f).onComplete([&] { log.push_back("other"); });
    // One step longer than both durations, so both tweens finish in the same update and their
    // completions have to follow the order of starting.
    tweens.update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"panel at 300", "other"}));
    // The 0.05 s left over from the first tween is not passed on to the one started in its
    // completion.
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 300);  // the chained tween has not moved it yet
    tweens.update(0.1f);
    tweens.update(0.1f);
    EXPECT_EQ(log.back(), "panel back");
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 0);
}

// The property stays where the kill found it and does not jump to its end. The other element's
// completion adds 100, so the final sum tells the targets apart: exactly 100 means neither of the
// panel's two completions ran.
TEST_F(TweensTest, KillStopsTheTargetsTweensWithoutCompletingThem) {
    Element& other = addRect(*canvas, "other", {0, 0}, {10, 10});
    int completed = 0;
    Tweens::anchorPosX(panel, 300, 1).onComplete([&] { ++completed; });
    Tweens::scale(panel, {2, 2, 1}, 1).onComplete([&] { ++completed; });
    Tweens::anchorPosX(other, 50, 1).onComplete([&] { completed += 100; });
    run(0.5f);
    float stoppedAt = panel.anchoredPosition().x;
    EXPECT_TRUE(Tweens::isTweening(panel));
    Tweens::kill(panel);
    EXPECT_FALSE(Tweens::isTweening(panel));
    run(1);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, stoppedAt);
    EXPECT_EQ(completed, 100);
}

TEST_F(TweensTest, DestroyedTargetDropsItsTweensSilently) {
    auto doomed = std::make_unique<Element>("doomed");
    int completed = 0;
    Tweens::anchorPosX(*doomed, 300, 0.5f).onComplete([&] { ++completed; });
    // The setter counts its own calls, so a single write after the element is gone would change
    // the total, just as a completion would.
    Tweens::value(
        *doomed, [] { return 0.0f; }, [&](float) { ++completed; }, 1, 0.5f);
    tweens.update(0.1f);
    // The live tween has already called the setter, so the count is compared with this value and
    // not with zero.
    int afterFirstFrame = completed;
    doomed.reset();
    run(1);
    EXPECT_EQ(completed, afterFirstFrame);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// The panel has no Image here, since each test gets a new fixture. The tween leaves the active
// list without running its completion.
TEST_F(TweensTest, TweenOnMissingImageIsDroppedWithoutTouchingAnything) {
    int completed = 0;
    Tweens::imageAlpha(panel, 0, 0.2f).onComplete([&] { ++completed; });
    run(0.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// With a duration of 0, progress cannot be found by dividing by it; a single update must set the
// end value and run the completion once.
TEST_F(TweensTest, ZeroDurationLandsOnTheFirstUpdate) {
    int completed = 0;
    Tweens::anchorPosX(panel, 7, 0).onComplete([&] { ++completed; });
    tweens.update(0.016f);
    EXPECT_FLOAT_EQ(panel.anchoredPosition().x, 7);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace glamora
