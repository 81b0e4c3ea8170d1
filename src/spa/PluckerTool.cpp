/*
 * Passes a touched hair straight to PickUpTool for counting, with no animation before it.
 */
#include "spa/PluckerTool.h"

void PluckerTool::describe(glamora::Reflection& r) {
    PickUpTool::describe(r);
    r.field("AllPluckHair", &PluckerTool::AllPluckHair);
}

void PluckerTool::onTriggerEnter(glamora::Collider& other) {
    if (isTarget(other.element())) workOn(other.element());
}
