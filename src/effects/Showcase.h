#pragma once
// The star showcase screens (the content bundles' "ShowcaseScene" and "Winter Gala"): a dressed doll on a
// stage with the star effects around her. The screen itself is all layout; this controller only takes the player
// home, the way every screen does (the click, then the loading screen on to the main menu).
#include "platform/scene.h"

class Showcase : public glamora::Behaviour {
    GLAMORA_COMPONENT(Showcase)
public:
    // ---- operations (buttons) ----
    void Click_Home();

    void describe(glamora::Reflection& r) override;
};
