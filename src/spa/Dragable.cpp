/*
 * Trigger contacts enable a bubble's image, unless the washer reports its stage done.
 */
#include "spa/Dragable.h"

#include "spa/ShowerTool.h"

void Dragable::describe(glamora::Reflection& r) {
    DragFollower::describe(r);
    r.field("washer", &Dragable::washer);
}

void Dragable::onTriggerEnter(glamora::Collider& other) {
    if (other.element().name() != "SoapBubble") return;
    // A washer without a ShowerTool blocks nothing, just like an unset one.
    if (auto* shower = washer ? washer->getComponent<ShowerTool>() : nullptr; shower && shower->stageDone()) return;
    if (auto* bubble = other.element().getComponent<glamora::Image>()) bubble->setEnabled(true);
}
