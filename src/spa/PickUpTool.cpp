/*
 * Decides whether a touched target counts, sets its new state and ends the stage when the list is
 * done.
 */
#include "spa/PickUpTool.h"

namespace {
bool shown(const glamora::Element& target) {
    auto* image = target.getComponent<glamora::Image>();
    return target.activeInHierarchy() && image && image->enabled();
}
}  // namespace

bool PickUpTool::checkAllItemActaive() const {
    for (const glamora::Element* target : targets())
        if (shown(*target) != m_lathers) return false;
    return true;
}

void PickUpTool::workOn(glamora::Element& target) {
    auto* image = target.getComponent<glamora::Image>();
    if (image->enabled() != m_lathers) {
        counter += 1;
        ProgressBarFill->setFillAmount(counter / static_cast<float>(targets().size()));
    }
    // Must come before the check below, which reads this state; otherwise the last target would
    // still look undone.
    image->setEnabled(m_lathers);
    if (checkAllItemActaive()) completeStage(m_scroll);
}
