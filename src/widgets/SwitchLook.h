#pragma once
// The track picture of an on-off switch follows its knob: the "on" picture while the knob is nearer its on
// position, the "off" picture otherwise, so the track changes as the knob glides past the middle. The switch's
// own logic only moves the knob (MainScene.SoundOnOff / MusicOnOff); this sits on the track's Image.
#include "platform/resources.h"
#include "platform/scene.h"

class SwitchLook : public glamora::Behaviour {
    GLAMORA_COMPONENT(SwitchLook)
public:
    glamora::Element* knob = nullptr;
    float onX = 91;    // the knob's anchored x when on
    float offX = 189;  // and when off
    glamora::SpriteRef onSprite;
    glamora::SpriteRef offSprite;

    void describe(glamora::Reflection& r) override;
    void update(float dt) override;
};
