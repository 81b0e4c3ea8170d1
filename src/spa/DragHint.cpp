/*
 * ShowFor numbers each run and starts Glide as a sequence, which loops until its number is
 * outdated, the tool is gone or the tool has been dragged.
 */
#include "spa/DragHint.h"

#include "spa/DragFollower.h"

namespace {
const DragFollower* followerOf(const glamora::Element& tool) {
    for (const auto& c : tool.components())
        if (auto* follower = dynamic_cast<const DragFollower*>(c.get())) return follower;
    return nullptr;
}
}  // namespace

void DragHint::describe(glamora::Reflection& r) {
    r.field("finger", &DragHint::finger);
    r.field("over", &DragHint::over);
}

void DragHint::ShowFor(glamora::Element& tool, float arriveSeconds) {
    startSequence(Glide(glamora::Handle<glamora::Element>(&tool), arriveSeconds, ++m_run));
}

glamora::Sequence DragHint::Glide(glamora::Handle<glamora::Element> tool, float arriveSeconds, int run) {
    using glamora::Tweens;
    co_await glamora::seconds(arriveSeconds);
    // The handle is read again for every pass, since the tool can vanish during a wait; a tool
    // without a DragFollower gets no hint.
    auto shown = [&] {
        const glamora::Element* t = tool.get();
        const DragFollower* follower = t ? followerOf(*t) : nullptr;
        return run == m_run && follower && !follower->wasDragged();
    };
    // Tested only between passes of 0.9 + 0.2 + 0.5 = 1.6 s, so a drag in mid-glide still lets
    // that pass finish.
    while (shown()) {
        finger->setActive(true);
        finger->setWorldPosition(tool.get()->worldCenter());
        auto* picture = finger->getComponent<glamora::Image>();
        picture->setAlpha(0);
        Tweens::imageAlpha(*finger, kShownAlpha, kFadeSeconds);
        Tweens::move(*finger, over->worldPosition(), kGlideSeconds).setEase(glamora::Ease::InOutSine);
        co_await glamora::seconds(kGlideSeconds);
        Tweens::imageAlpha(*finger, 0, kFadeSeconds);
        co_await glamora::seconds(kFadeSeconds + kRestSeconds);
    }
    // A newer run uses the same finger, so an outdated one must not hide it.
    if (run == m_run) finger->setActive(false);
}
