#pragma once
// The look of a grid tab of the dress-up screen: the tab of the grid on show cannot be pressed and shows the chosen
// picture; the other one shows the normal picture. The screen only swaps the tabs' usability; this sits on the
// tab's Image and follows its Button.
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

class TabLook : public glamora::Behaviour {
    GLAMORA_COMPONENT(TabLook)
public:
    // ---- layout fields ----
    glamora::SpriteRef normalSprite;
    glamora::SpriteRef chosenSprite;

    void describe(glamora::Reflection& r) override {
        r.field("normalSprite", &TabLook::normalSprite);
        r.field("chosenSprite", &TabLook::chosenSprite);
    }
    void update(float) override {
        auto* image = element().getComponent<glamora::Image>();
        auto* button = element().getComponent<glamora::Button>();
        if (image && button) image->setSprite(button->interactable() ? normalSprite : chosenSprite);
    }
};
