/*
 * Adds a fixed kStep per step and returns the running total.
 */
#include "spa/SteamTool.h"

void SteamTool::describe(glamora::Reflection& r) {
    RubTool::describe(r);
    r.field("MaskImage", &SteamTool::MaskImage);
}

float SteamTool::step() {
    counter += kStep;
    return counter;
}
