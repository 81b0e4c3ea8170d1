#pragma once
// A backdrop that changes its mood: the children of this element are background particle effects (each with a
// ParticleEffect and a CanvasGroup); one plays at a time and every `interval` seconds the next one fades in while
// the current one fades out over `fade` seconds, in child order, round and round. Stops with its screen.
#include "platform/scene.h"
#include "platform/ui.h"

class BackgroundEffects : public glamora::Behaviour {
    GLAMORA_COMPONENT(BackgroundEffects)
public:
    float interval = 6;  // seconds each effect is shown, fades included
    float fade = 1;      // seconds of the cross-fade

    // The effect showing now (index among the effects), or -1 when there are none.
    int current() const { return m_effects.empty() ? -1 : static_cast<int>(m_current); }
    std::size_t count() const { return m_effects.size(); }

    void describe(glamora::Reflection& r) override;
    // Collects the effects; only the first plays, the others wait hidden.
    void start() override;
    // Starts the cycle again from the effect showing now.
    void onEnable() override;
    // Ends a cross-fade half-way: only the effect showing stays.
    void onDisable() override;

private:
    glamora::Sequence Cycle();
    void show(std::size_t index, float alpha);

    std::vector<glamora::ParticleEffect*> m_effects;
    std::size_t m_current = 0;
    bool m_started = false;
};
