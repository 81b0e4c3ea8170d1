/*
 * Compares the knob's distance to its two end positions every frame and picks the track's sprite
 * from that.
 */
#include "widgets/SwitchLook.h"

#include <cmath>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

void SwitchLook::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.field("knob", &SwitchLook::knob);
    r.field("onX", &SwitchLook::onX);
    r.field("offX", &SwitchLook::offX);
    r.field("onSprite", &SwitchLook::onSprite);
    r.field("offSprite", &SwitchLook::offSprite);
}

void SwitchLook::update(float /*dt*/) {
    auto* track = element().getComponent<glamora::Image>();
    if (!track) return;
    float x = knob->anchoredPosition().x;
    // With 91 and 189 the middle is 140: x = 120 is 29 from on and 69 from off, so on; a tie is on
    // too.
    const glamora::SpriteRef& look = std::abs(x - onX) <= std::abs(x - offX) ? onSprite : offSprite;
    if (!(track->sprite() == look)) track->setSprite(look);
}
