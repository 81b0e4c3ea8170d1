#pragma once
// The shower: washes the lather off. Every bubble that shows when it touches it goes and counts; the stage ends
// when no bubble shows. It also rinses the shower spots, which fade out in 0.5 s and react no more (they are not
// counted). Sounds and sprays its "shower_particle" child while held.
#include "spa/PickUpTool.h"

class ShowerTool : public PickUpTool {
    GLAMORA_COMPONENT(ShowerTool)
public:
    static constexpr float kSpotFadeSeconds = 0.5f;

    std::vector<glamora::Element*> AllSoapBubbles;

    ShowerTool() : PickUpTool(WhileHeld::SoundAndParticles, "SoapBubble", false) {}
    void describe(glamora::Reflection& r) override;
    void onTriggerEnter(glamora::Collider& other) override;

protected:
    const std::vector<glamora::Element*>& targets() const override { return AllSoapBubbles; }
};
