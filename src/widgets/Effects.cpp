#include "widgets/Effects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"

void Effects::describe(glamora::Reflection& r) {
    r.openTypeToContent();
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

void Effects::Shake(glamora::Element& target) {
    using namespace glamora;
    if (Tweens::isTweening(target)) return;
    const Vec2 home = target.anchoredPosition();
    // Three swings that die away, back home at the end.
    auto t = std::make_shared<float>(0.0f);
    Element* moved = &target;
    Tweens::value(
        target, [t] { return *t; },
        [t, moved, home](float now) {
            *t = now;
            float swing = std::sin(now * 3 * 2 * std::numbers::pi_v<float>) * (1 - now);
            moved->setAnchoredPosition({home.x + kShakeWidth * swing, home.y});
        },
        1.0f, kShakeSeconds)
        .setMotion()
        .setEase(Ease::Linear)
        .onComplete([moved, home] { moved->setAnchoredPosition(home); });
}

namespace {

// Up to `scale` and back, `times` over: sin² over that many half-waves, home at the end; a target already moving
// is left to its move.
void swell(glamora::Element& target, float scale, float secondsEach, int times) {
    using namespace glamora;
    if (Tweens::isTweening(target)) return;
    const Vec3 rest = target.localScale();
    auto t = std::make_shared<float>(0.0f);
    Element* swelled = &target;
    Tweens::value(
        target, [t] { return *t; },
        [t, swelled, rest, scale, times](float now) {
            *t = now;
            float s = std::sin(now * float(times) * std::numbers::pi_v<float>);
            float k = 1 + (scale - 1) * s * s;
            swelled->setLocalScale({rest.x * k, rest.y * k, rest.z});
        },
        1.0f, float(times) * secondsEach)
        .setMotion()
        .setEase(Ease::Linear)
        .onComplete([swelled, rest] { swelled->setLocalScale(rest); });
}

}  // namespace

void Effects::Pulse(glamora::Element& target) {
    swell(target, kPulseScale, kPulseSeconds, 2);
}

void Effects::Celebrate(glamora::Element& unlocked, const glamora::Element* padlock) {
    using namespace glamora;
    Element* burst = unlocked.find(kBurstPrefab);
    if (!burst) burst = Engine::get().scenes().loader().instantiate(kBurstPrefab, unlocked);
    if (burst) {
        burst->setActive(false);  // a burst shown before starts again
        burst->setActive(true);
        burst->setAsLastSibling();  // drawn over the card or button
    }
    swell(unlocked, kSwellScale, kSwellSeconds, 1);

    const Image* lock = padlock ? padlock->getComponent<Image>() : nullptr;
    if (!lock || !lock->sprite()) return;
    Element& going = unlocked.createChild("PadlockGoing");
    going.setSize(padlock->size());
    going.setWorldPosition(padlock->worldCenter());
    auto& image = going.addComponent<Image>();
    image.setSprite(lock->sprite());
    image.setColor(lock->color());
    image.setPreserveAspect(lock->preserveAspect());
    image.setRaycastTarget(false);
    if (burst) burst->setAsLastSibling();
    Handle<Element> gone(&going);
    // A small padlock grows much, a card's whole lock a little: neither spreads far over its neighbours.
    const float grown = 1 + kPadlockGrowth / std::max({1.0f, padlock->size().x, padlock->size().y});
    Tweens::scale(going, {grown, grown, 1}, kPadlockSeconds).setEase(Ease::OutQuad);
    Tweens::imageAlpha(going, 0, kPadlockSeconds).setEase(Ease::InQuad).onComplete([gone] {
        if (gone) gone->destroy();
    });
}

float Effects::Glow(float seconds) {
    if (glamora::motion::reduced()) return 1;
    return 0.65f + 0.35f * std::sin(seconds * 4.0f);
}
