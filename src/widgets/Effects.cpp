#include "widgets/Effects.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/scene.h"
#include "platform/tween.h"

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

void Effects::Pulse(glamora::Element& target) {
    using namespace glamora;
    if (Tweens::isTweening(target)) return;
    const Vec3 rest = target.localScale();
    // Up and back, twice: sin² over two half-waves, home at the end.
    auto t = std::make_shared<float>(0.0f);
    Element* swelled = &target;
    Tweens::value(
        target, [t] { return *t; },
        [t, swelled, rest](float now) {
            *t = now;
            float s = std::sin(now * 2 * std::numbers::pi_v<float>);
            float k = 1 + (kPulseScale - 1) * s * s;
            swelled->setLocalScale({rest.x * k, rest.y * k, rest.z});
        },
        1.0f, 2 * kPulseSeconds)
        .setMotion()
        .setEase(Ease::Linear)
        .onComplete([swelled, rest] { swelled->setLocalScale(rest); });
}

float Effects::Glow(float seconds) {
    if (glamora::motion::reduced()) return 1;
    return 0.65f + 0.35f * std::sin(seconds * 4.0f);
}
