/*
 * Gives RubTool a step that fades the dull skin, and a hand-over that shows the next button.
 */
#include "spa/SkinShinerTool.h"

void SkinShinerTool::describe(glamora::Reflection& r) {
    RubTool::describe(r);
    r.field("ShinerRemoverImage", &SkinShinerTool::ShinerRemoverImage);
}

float SkinShinerTool::step() {
    maskOpacity += kStep;
    ShinerRemoverImage->setAlpha(1 - maskOpacity);
    return maskOpacity;
}

void SkinShinerTool::handOn() {
    NextButton->element().setActive(true);
}
