/*
 * Fades touched spots without counting them and passes touched bubbles to PickUpTool.
 */
#include "spa/ShowerTool.h"

#include "platform/tween.h"

void ShowerTool::describe(glamora::Reflection& r) {
    PickUpTool::describe(r);
    r.field("AllSoapBubbles", &ShowerTool::AllSoapBubbles);
}

void ShowerTool::onTriggerEnter(glamora::Collider& other) {
    glamora::Element& touched = other.element();
    if (touched.name() == "showerSpot") {
        glamora::Tweens::imageAlpha(touched, 0.0f, kSpotFadeSeconds);
        // Switched off at once, not after the fade, so another touch cannot start the fade again.
        other.setEnabled(false);
        return;
    }
    if (isTarget(touched)) workOn(touched);
}
