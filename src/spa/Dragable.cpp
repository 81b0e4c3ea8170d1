/*
 * Shows the image of each soap bubble the dragged element touches.
 */
#include "spa/Dragable.h"

void Dragable::onTriggerEnter(glamora::Collider& other) {
    if (other.element().name() != "SoapBubble") return;
    if (auto* bubble = other.element().getComponent<glamora::Image>()) bubble->setEnabled(true);
}
