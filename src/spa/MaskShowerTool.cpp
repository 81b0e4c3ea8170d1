/*
 * Gives RubTool a step that fades three pictures together.
 */
#include "spa/MaskShowerTool.h"

void MaskShowerTool::describe(glamora::Reflection& r) {
    RubTool::describe(r);
    r.field("MaskImage", &MaskShowerTool::MaskImage);
    r.field("faceSpot1", &MaskShowerTool::faceSpot1);
    r.field("faceSpot2", &MaskShowerTool::faceSpot2);
}

float MaskShowerTool::step() {
    // Both values move by the same amount in opposite directions, so counter stays at about 1 -
    // maskOpacity.
    maskOpacity += kStep;
    counter -= kStep;
    for (glamora::Image* picture : {MaskImage, faceSpot1, faceSpot2}) picture->setAlpha(counter);
    return maskOpacity;
}
