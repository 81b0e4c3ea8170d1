/*
 * Shrinks a touched pimple first and passes it to PickUpTool for counting afterwards.
 */
#include "spa/PimpRemoverTool.h"

#include "platform/tween.h"

void PimpRemoverTool::describe(glamora::Reflection& r) {
    PickUpTool::describe(r);
    r.field("AllPimps", &PimpRemoverTool::AllPimps);
}

void PimpRemoverTool::onTriggerEnter(glamora::Collider& other) {
    if (!isTarget(other.element())) return;
    // The tool or the pimple may be gone when the shrink ends, so the callback tests both handles
    // before using them.
    glamora::Handle<glamora::Element> pimple(&other.element());
    glamora::Handle<PimpRemoverTool> self(this);
    glamora::Tweens::scale(other.element(), {0, 0, 0}, kShrinkSeconds).onComplete([self, pimple] {
        if (self && pimple) self->workOn(*pimple);
    });
}

void PimpRemoverTool::SnapTo(glamora::Element& target) {
    scrollList(target, ListScroll::Snap);
}
