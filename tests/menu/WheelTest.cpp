// The prize wheel on a small fixture: a disc with hand-placed segments under a fixed pin, a facade to complete
// rewarded videos, a spin button and a gem counter. It checks what a stop pays (the segment the pin entered last,
// added to the stored balance and shown), that a stop with nothing readable pays nothing without harm, and the
// length of the speed-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/AdsManager.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/Wheel.h"
#include "services/AdNetworks.h"
#include "support/AdFixture.h"
#include "support/StoreWriteKiller.h"

namespace {

// A convex wedge of the disc between two angles (degrees counter-clockwise from +x), from radius 100 to 350.
std::string wedge(float from, float to) {
    auto point = [](float r, float degrees) {
        float a = degrees * 3.14159265f / 180.0f;
        return "[" + std::to_string(r * std::cos(a)) + ", " + std::to_string(r * std::sin(a)) + "]";
    };
    float mid = (from + to) / 2;
    return "[" + point(100, from) + ", " + point(350, from) + ", " + point(350, mid) + ", " + point(350, to) + ", " +
           point(100, to) + "]";
}

struct Segment {
    std::string name;
    float from, to;  // degrees, at rotation 0
    std::string gems;
};

// The pin stands at 90 degrees (straight up), over the rim.
std::string wheelLayout(const std::vector<Segment>& segments, float maxSpeed, float duration) {
    std::string children;
    for (const Segment& s : segments) {
        if (!children.empty()) children += ",";
        children += R"({ "name": ")" + s.name + R"(", "rect": { "size": [10, 10] },
            "components": [ { "type": "Collider", "shape": "Polygon", "points": )" +
                    wedge(s.from, s.to) + R"( } ],
            "children": [ { "name": "Gems", "components": [ { "type": "Text", "text": ")" +
                    s.gems + R"(" } ] } ] })";
    }
    return R"({ "format": 1, "elements": [
      { "name": "Ads", "components": [ { "type": "AdsManager" } ] },
      { "name": "Canvas", "rect": { "anchor": "stretch", "size": [0, 0] }, "children": [
        { "name": "WheelRoot", "children": [
          { "name": "Disc", "rect": { "size": [700, 700] }, "components": [
              { "type": "Wheel", "wheel": ".", "Pin": "../Pin", "speed": 0, "MaxSpeed": )" +
           std::to_string(maxSpeed) + R"(, "duration": )" + std::to_string(duration) +
           R"(, "BtnSpin": "/Canvas/BtnSpin",
                "BtnOn": "t/on", "BtnOff": "t/off", "WatchVideoWindow": "/Canvas/Window",
                "GemsParticle": "/Canvas/GemsParticle", "Gems": "/Canvas/Gems", "FlyingGem": "t/on" } ],
            "children": [ )" +
           children + R"( ] },
          { "name": "Pin", "rect": { "pos": [0, 320], "size": [10, 40] },
            "components": [ { "type": "Collider", "enabled": false }, { "type": "Pin" } ] } ] },
        { "name": "BtnSpin", "rect": { "pos": [0, -600], "size": [300, 120] },
          "components": [ { "type": "Image", "sprite": "t/off" },
            { "type": "Button", "onClick": [ { "target": "/Canvas/WheelRoot/Disc", "call": "Wheel.OnPointerClick",
                                             "arg": "/Canvas/Window/btnWatchVideo" } ] } ] },
        { "name": "Window", "active": false, "children": [
          { "name": "btnWatchVideo", "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
        { "name": "GemsParticle", "active": false },
        { "name": "Gems", "rect": { "pos": [300, 800] },
          "children": [ { "name": "Text", "components": [ { "type": "Text", "text": "" }, { "type": "GemCounter" } ] } ] } ] } ] })";
}

class WheelTest : public glamora::test::AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        writeAsset("atlases/t.json", R"({"image": "t.png", "width": 8, "height": 4, "sprites": {
            "t/on": {"x": 0, "y": 0, "w": 4, "h": 4}, "t/off": {"x": 4, "y": 0, "w": 4, "h": 4}}})");
        writeAsset("atlases/t.png", "");
        restart();
    }

    Wheel& openWheel(const std::vector<Segment>& segments, float maxSpeed, float duration) {
        EXPECT_TRUE(loadLayout(wheelLayout(segments, maxSpeed, duration), "Menu"));
        step();
        Wheel* wheel = get("Canvas/WheelRoot/Disc").getComponent<Wheel>();
        EXPECT_NE(wheel, nullptr);
        EXPECT_NE(AdsManager::instance, nullptr);
        return *wheel;
    }
    // A rewarded video completes, as the facade tells every screen that listens.
    void completeRewardedVideo() { AdsManager::instance->RewardUser(); }
    std::string counter() { return get("Canvas/Gems/Text").getComponent<glamora::Text>()->text(); }
    bool pinTriggerOn() { return get("Canvas/WheelRoot/Pin").getComponent<glamora::Collider>()->enabled(); }

};

TEST_F(WheelTest, PaysTheSegmentThePinEnteredLastAndShowsTheBalance) {
    // Wide segment A is under the pin from the start; B trails it by 15..30 degrees and turns under the pin while
    // A still covers it. MaxSpeed 7 with duration 3 turns the disc 21 degrees in all.
    Wheel& wheel = openWheel({{"A", 60, 120, "250"}, {"B", 60, 75, "100"}}, 7, 3);
    prefs().setInt("TOTAL_GEMS", 400);
    completeRewardedVideo();
    EXPECT_FALSE(wheel.IsStop);
    EXPECT_TRUE(pinTriggerOn());
    stepSeconds(6.2f);

    EXPECT_TRUE(wheel.IsStop);
    EXPECT_FALSE(pinTriggerOn());
    EXPECT_NEAR(wheel.wheel->rotation(), 21, 0.5);
    EXPECT_EQ(wheel.rewaredGems, 100);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 500);
    EXPECT_EQ(counter(), "500");
    EXPECT_TRUE(get("Canvas/GemsParticle").activeInHierarchy());
    EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOff);
    stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(wheel.wheel->localScale().x, 1.0f);  // the pulse has gone back
}

// The back key closes the panel while the wheel turns: the spin runs its course meanwhile, as its tweens do, and
// the wheel stops and pays once the panel is shown again; the next video spins it again.
// The wheel's reward, killed at each durable write of it: paid once or not at all.
TEST_F(WheelTest, AKillAtAnyWriteOfTheRewardPaysItOnceOrNotAtAll) {
    using glamora::test::StoreWriteKiller;
    using Left = StoreWriteKiller::Left;
    StoreWriteKiller::Installed killing;
    restart();  // the store opens through the killing layer
    openWheel({{"A", 60, 120, "250"}, {"B", 60, 75, "100"}}, 7, 3);
    prefs().setInt("TOTAL_GEMS", 400);
    auto run = StoreWriteKiller::killAtEachWrite(
        "the wheel's reward",
        [&] {
            completeRewardedVideo();
            stepSeconds(6.2f);
        },
        [&] {
            int gems = prefs().getInt("TOTAL_GEMS", -1);
            return gems == 400 ? Left::Before : gems == 500 ? Left::After : Left::Other;
        },
        [&] { prefs().setInt("TOTAL_GEMS", 400); });
    EXPECT_EQ(run.other, 0);
    EXPECT_GT(run.before, 0);
}

TEST_F(WheelTest, ClosingThePanelMidSpinNeitherLosesTheSpinNorTheNextOne) {
    Wheel& wheel = openWheel({{"A", 60, 120, "250"}, {"B", 60, 75, "100"}}, 7, 3);
    prefs().setInt("TOTAL_GEMS", 400);
    completeRewardedVideo();
    stepSeconds(1);
    wheel.Click_SpinnerBack(&get("Canvas/WheelRoot"));
    stepSeconds(1);
    get("Canvas/WheelRoot").setActive(true);
    stepSeconds(5);
    EXPECT_TRUE(wheel.IsStop);
    EXPECT_GT(wheel.rewaredGems, 0);
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 400 + wheel.rewaredGems);
    EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOff);
    completeRewardedVideo();
    EXPECT_FALSE(wheel.IsStop);
}

TEST_F(WheelTest, AStopWithNothingReadablePaysNothingAndEndsTheCycle) {
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        const char* log;
    };
    const Case cases[] = {
        {"no segment reaches the pin", {{"Far", 200, 260, "100"}}, "Wheel: the wheel stopped before the pin"},
        {"letters", {{"Top", 60, 120, "lots"}}, "Wheel: segment Top reads \"lots\""},
        {"empty", {{"Top", 60, 120, ""}}, "Wheel: segment Top reads \"\""},
        {"a fraction", {{"Top", 60, 120, "12.5"}}, "Wheel: segment Top reads \"12.5\""},
        {"a leading space", {{"Top", 60, 120, " 100"}}, "Wheel: segment Top reads \" 100\""},
        {"beyond 32 bits", {{"Top", 60, 120, "99999999999"}}, "Wheel: segment Top reads \"99999999999\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Wheel& wheel = openWheel(c.segments, 0, 3);
        prefs().setInt("TOTAL_GEMS", 70);
        click("Canvas/BtnSpin");
        EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOn);
        completeRewardedVideo();
        stepSeconds(6.1f);
        EXPECT_TRUE(wheel.IsStop);
        EXPECT_EQ(wheel.rewaredGems, 0);
        EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 70);
        EXPECT_EQ(logCount(c.log), 1u);
        EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOff);
        EXPECT_FALSE(get("Canvas/GemsParticle").activeInHierarchy());
        // The next spin works as ever.
        click("Canvas/BtnSpin");
        EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOn);
    }
}

TEST_F(WheelTest, WatchButtonGivesUpWhenNoVideoIsThereAfterAll) {
    // Right after the facade starts nothing has loaded yet: the window opens with the button taken away, and a
    // press that finds no video takes it away again.
    Wheel& wheel = openWheel({{"Top", 60, 120, "50"}}, 100, 3);
    auto* watch = get("Canvas/Window/btnWatchVideo").getComponent<glamora::Button>();
    click("Canvas/BtnSpin");
    EXPECT_TRUE(get("Canvas/Window").activeInHierarchy());
    EXPECT_FALSE(watch->interactable());
    watch->setInteractable(true);
    wheel.ClickOnWatchVideo();
    EXPECT_FALSE(watch->interactable());
    EXPECT_TRUE(get("Canvas/Window").activeInHierarchy());
    EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOn);
    wheel.CloseWatchWidow();
    EXPECT_FALSE(get("Canvas/Window").activeInHierarchy());
    EXPECT_EQ(wheel.BtnSpin->sprite(), wheel.BtnOff);
}

TEST_F(WheelTest, TurnsSmoothlyBetweenPhysicsSteps) {
    // Physics steps every 0.02 s, frames every 1/60 s: drawn only at the steps the wheel would jump 12 degrees on
    // five frames and stand still on the sixth.
    Wheel& wheel = openWheel({{"Top", 60, 120, "50"}}, 600, 3);
    wheel.speed = 600;
    step();
    float last = wheel.wheel->rotation();
    for (int frame = 0; frame < 30; ++frame) {
        step();
        float now = wheel.wheel->rotation();
        EXPECT_NEAR(now - last, 10.0f, 0.5f) << "frame " << frame;
        last = now;
    }
}

TEST_F(WheelTest, SpeedUpTakesARandomThreeToDurationSeconds) {
    struct Case {
        float duration;
        std::uint64_t seed;
    };
    const Case cases[] = {{3, 1}, {3, 2}, {3, 77}, {6, 1}, {6, 2}, {6, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration) + ", seed " + std::to_string(c.seed));
        TearDown();
        SetUp();
        Wheel& wheel = openWheel({{"Top", 60, 120, "50"}}, 100, c.duration);
        glamora::Random::seed(c.seed);
        completeRewardedVideo();
        int frames = 0;
        while (wheel.speed < wheel.MaxSpeed && frames < 60 * 10) {
            step();
            ++frames;
        }
        float seconds = frames / 60.0f;
        if (c.duration == 3) {
            EXPECT_NEAR(seconds, 3.0f, 1.0f / 60);
        } else {
            EXPECT_GE(seconds, 3.0f - 1.0f / 60);
            EXPECT_LE(seconds, c.duration + 1.0f / 60);
        }
        // Then the slow-down takes duration seconds, linear: half-way it is at half speed.
        stepSeconds(c.duration / 2);
        EXPECT_NEAR(wheel.speed, 50, 100.0f / 60 / c.duration * 2);
        stepSeconds(c.duration / 2 + 0.05f);
        EXPECT_TRUE(wheel.IsStop);
        EXPECT_EQ(wheel.speed, 0);
    }
}

TEST_F(WheelTest, AWinFliesGemsFromTheWheelIntoTheCounterAndTheyGo) {
    Wheel& wheel = openWheel({{"Top", 60, 120, "100"}}, 0, 3);
    prefs().setInt("TOTAL_GEMS", 400);
    completeRewardedVideo();
    for (int frame = 0; frame < 60 * 10 && !wheel.IsStop; ++frame) step();
    ASSERT_TRUE(wheel.IsStop);
    auto flying = [this] {
        std::vector<glamora::Element*> gems;
        for (const auto& child : get("Canvas").children())
            if (child->name() == "FlyingGem" && !child->isDestroyed()) gems.push_back(child.get());
        return gems;
    };
    // They leave from the wheel's middle and head for the counter; the counter shows the stored balance already.
    std::vector<glamora::Element*> gems = flying();
    ASSERT_FALSE(gems.empty());
    EXPECT_EQ(counter(), "500");
    const glamora::Vec2 target = get("Canvas/Gems").worldPosition();
    auto distance = [&target](glamora::Element* gem) {
        glamora::Vec2 at = gem->worldPosition();
        return std::hypot(at.x - target.x, at.y - target.y);
    };
    const float start = distance(gems.front());
    EXPECT_GT(start, 500.0f);
    stepSeconds(0.4f);
    EXPECT_LT(distance(gems.front()), start);
    stepSeconds(1.0f);
    EXPECT_TRUE(flying().empty()) << "every gem goes once it has arrived";
    EXPECT_EQ(counter(), "500");
    EXPECT_EQ(prefs().getInt("TOTAL_GEMS", 0), 500);
}

// A stop that pays nothing flies no gems.
TEST_F(WheelTest, AStopThatPaysNothingFliesNoGems) {
    Wheel& wheel = openWheel({{"Top", 60, 120, "lots"}}, 0, 3);
    completeRewardedVideo();
    for (int frame = 0; frame < 60 * 10 && !wheel.IsStop; ++frame) step();
    ASSERT_TRUE(wheel.IsStop);
    step();
    for (const auto& child : get("Canvas").children()) EXPECT_NE(child->name(), "FlyingGem");
}

TEST_F(WheelTest, AStopPulsesTheWheelAndTheCounterThenPlaysTheCoins) {
    // The stop's show: the wheel swells to 1.1 over 0.2 s and back over 0.2 s, the counter to 1.07 over 0.1 s and
    // back over 0.1 s, both out-quad, and the coins sound when the counter has swelled.
    for (const char* clip : {"click", "coins"}) addClip(clip);
    ASSERT_TRUE(loadLayout(R"({ "format": 1, "elements": [ { "name": "SoundManager",
        "components": [ { "type": "SoundManager", "soundAudioSource": "Effects", "musicAudioSource": "Music",
          "Clip_ButtonClick": "click", "Clip_CoinsCollect": "coins" } ],
        "children": [ { "name": "Effects", "components": [ { "type": "AudioSource" } ] },
                      { "name": "Music", "components": [ { "type": "AudioSource" } ] } ] } ] })",
                           "Boot"));
    step();
    Wheel& wheel = openWheel({{"Top", 60, 120, "100"}}, 0, 3);
    completeRewardedVideo();
    for (int frame = 0; frame < 60 * 10 && !wheel.IsStop; ++frame) step();
    ASSERT_TRUE(wheel.IsStop);
    EXPECT_EQ(soundCount("click"), 1u);  // the pin's one tick, as it came on over the segment
    EXPECT_EQ(soundCount("coins"), 0u);

    glamora::Element& counterElement = get("Canvas/Gems");
    std::vector<float> wheelScale, counterScale;
    std::vector<std::size_t> coins;
    for (int frame = 0; frame < 30; ++frame) {
        step();
        wheelScale.push_back(wheel.wheel->localScale().x);
        counterScale.push_back(counterElement.localScale().x);
        coins.push_back(soundCount("coins"));
    }
    auto peak = [](const std::vector<float>& v) {
        return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
    };
    int wheelPeak = peak(wheelScale), counterPeak = peak(counterScale);
    EXPECT_NEAR(wheelScale[wheelPeak], 1.1f, 1e-4f);
    EXPECT_NEAR(wheelPeak + 1, 12, 1) << "frames of 1/60 s to the wheel's peak";
    EXPECT_NEAR(counterScale[counterPeak], 1.07f, 1e-4f);
    EXPECT_NEAR(counterPeak + 1, 6, 1) << "frames of 1/60 s to the counter's peak";
    // Out-quad: half-way up the wheel has made three quarters of its swell (linear would be half).
    EXPECT_NEAR(wheelScale[5], 1.075f, 0.01f);
    EXPECT_EQ(coins[counterPeak - 1], 0u);
    EXPECT_EQ(coins[counterPeak], 1u);
    EXPECT_EQ(coins.back(), 1u);
    EXPECT_FLOAT_EQ(counterScale[counterPeak + 7], 1.0f);
    EXPECT_FLOAT_EQ(wheelScale[wheelPeak + 13], 1.0f);
}

}  // namespace
