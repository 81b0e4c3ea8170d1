/*
 * Gives RubTool a step whose progress doubles as the mask's opacity.
 */
#include "spa/MaskTool.h"

void MaskTool::describe(glamora::Reflection& r) {
    RubTool::describe(r);
    r.field("MaskImage", &MaskTool::MaskImage);
}

float MaskTool::step() {
    maskOpacity += kStep;
    MaskImage->setAlpha(maskOpacity);
    return maskOpacity;
}
