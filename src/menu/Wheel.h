#pragma once
// The prize wheel on the main menu's wheel panel; the component sits on the turning element. Every spin costs one
// completed rewarded video: the spin button opens the watch-video window, and only the facade's
// OnRewardedVideoLoadedSuccfully starts the wheel. It speeds up to MaxSpeed over a random 3..duration seconds, slows
// to a stop over duration seconds (both linear), and pays the "Gems" amount of the segment the pin entered last.
//
// BtnSpin shows BtnOn for the whole cycle (window open or wheel turning) and BtnOff when idle; the spin button does
// nothing while it shows BtnOn. A stop with no touched segment, or on a segment whose "Gems" text is not a whole
// number, pays nothing and says so in the log.
#include <cstdint>
#include <optional>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace glamora {
class Image;
}

class Wheel : public glamora::Behaviour {
    GLAMORA_COMPONENT(Wheel)
public:
    // ---- layout fields ----
    glamora::Element* Pin = nullptr;    // carries a box trigger area and the Pin component
    float speed = 0;                    // degrees per second, now
    float MaxSpeed = 720;               // degrees per second at the top of a spin
    float duration = 5;                 // seconds of slow-down; the longest speed-up
    glamora::Element* wheel = nullptr;  // the turning element (this one, from the start)
    bool IsStop = false;
    glamora::Image* BtnSpin = nullptr;
    glamora::SpriteRef BtnOn;
    glamora::SpriteRef BtnOff;
    std::int32_t rewaredGems = 0;
    glamora::Element* WatchVideoWindow = nullptr;
    glamora::Element* GemsParticle = nullptr;
    glamora::Element* Gems = nullptr;  // the gem counter; its child "Text" shows the balance through its GemCounter
    // The picture of the gems that fly from the wheel into the counter after a win; none fly without it.
    glamora::SpriteRef FlyingGem;

    // ---- operations bound to controls ----
    // The spin button, with the window's watch button as argument.
    void OnPointerClick(glamora::Element* watchButton);
    void ClickOnWatchVideo();
    void CloseWatchWidow();
    void Click_SpinnerBack(glamora::Element* panel);

    void describe(glamora::Reflection& r) override;
    void start() override;
    void fixedUpdate(float dt) override;
    void update(float dt) override;
    double nextChangeIn() const override { return IsStop || speed == 0 ? kNoChange : 0; }

private:
    // Listens to the facade's rewarded-video event once the facade exists.
    void attachToAds();
    // The reaction to a completed rewarded video: starts Spin unless a spin is under way.
    void startSpin();
    // One spin, top to bottom: speed up, slow down, stop, pay, and the wheel's and the counter's swell.
    glamora::Sequence Spin();
    // target swells to size and settles back, each way over seconds; with coins, the coins sound at its largest.
    glamora::Sequence Pulse(glamora::Handle<glamora::Element> target, float size, float seconds, bool coins);
    // The whole number on the last touched segment, or nothing (logged) when there is none.
    std::optional<std::int32_t> touchedAmount() const;
    // A few gem pictures fly from the wheel's middle into the counter, one after another, beside the stop's show
    // (nothing waits for them); each goes when it arrives. The counter already shows the stored balance.
    void flyGems();
    void setPinTrigger(bool enabled);
    bool cycleUnderWay() const;

    float m_stepRotation = 0;  // the rotation of the last physics step
    bool m_attached = false;
    bool m_spinning = false;
};
