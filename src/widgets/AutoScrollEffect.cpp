#include "widgets/AutoScrollEffect.h"

#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"

void AutoScrollEffect::describe(glamora::Reflection& r) {
    r.openTypeToContent();
    r.field("isVerticle", &AutoScrollEffect::isVerticle);
    r.field("isHorizontal", &AutoScrollEffect::isHorizontal);
    r.field("time", &AutoScrollEffect::time);
}

void AutoScrollEffect::start() {
    using namespace glamora;
    if (!isVerticle && !isHorizontal) return;
    auto* scroll = element().getComponent<ScrollView>();
    Element* content = scroll ? scroll->content() : nullptr;
    if (!content || content->childCount() == 0) return;
    // Positions are computed from the rects on demand, so they are current without a layout pass.
    Element* middle = content->child(content->childCount() / 2);

    // Only the chosen axis counts: the other coordinate of both world points is 0 before they are converted.
    auto along = [&](Vec2 world) { return isVerticle ? Vec2{0, world.y} : Vec2{world.x, 0}; };
    Vec2 from = element().worldToLocal(along(content->worldPosition()));
    Vec2 to = element().worldToLocal(along(middle->worldPosition()));
    content->setAnchoredPosition(from - to);
    Tweens::anchorPos(*content, {0, 0}, time);
}
