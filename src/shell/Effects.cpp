#include "shell/Effects.h"

#include "platform/scene.h"
#include "platform/tween.h"

void Effects::describe(glamora::Reflection& r) {
    r.field("time", &Effects::time);
    r.field("delay", &Effects::delay);
}

void Effects::onEnable() {
    using namespace glamora;
    // A pop-in still running from the last showing must not fight the new one.
    Tweens::kill(element());
    element().setLocalScale({0, 0, 0});
    Tweens::scale(element(), {1, 1, 0}, time).setDelay(delay).setEase(Ease::OutBack);
}
