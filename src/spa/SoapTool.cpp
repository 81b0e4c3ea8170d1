/*
 * Passes a touched bubble to PickUpTool, which counts it only if it was hidden.
 */
#include "spa/SoapTool.h"

void SoapTool::describe(glamora::Reflection& r) {
    PickUpTool::describe(r);
    r.field("AllSoapBubbles", &SoapTool::AllSoapBubbles);
}

void SoapTool::onTriggerEnter(glamora::Collider& other) {
    if (isTarget(other.element())) workOn(other.element());
}
