/*
 * Turns drag events inside the face area into stage progress.
 */
#include "spa/RubTool.h"

void RubTool::onTriggerEnter(glamora::Collider& other) {
    if (other.element().name() == m_areaName) startMasking = true;
}

void RubTool::onTriggerExit(glamora::Collider& other) {
    if (other.element().name() == m_areaName) startMasking = false;
}

void RubTool::onDragged() {
    if (!startMasking) return;
    float progress = step();
    // The bar takes its value from step(), so the derived tool holds the progress itself.
    ProgressBarFill->setFillAmount(progress);
    if (progress >= 1) completeStage(m_scroll);
}
