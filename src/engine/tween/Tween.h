#pragma once
// One running animation of an element's property, configured fluently where it is started:
//
//     Tweens::anchorPosX(panel, 91, 0.3f).setEase(Ease::OutQuad).setDelay(0.1f).onComplete([this] { ... });
//
// The reference is valid until the tween completes or is killed; configure it in the statement that starts it.
// A sequence awaits it until it completes (see Sequence.h for a killed one):
//
//     co_await Tweens::anchorPosY(card, 0, 0.3f).setEase(Ease::OutBack);
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/tween/Ease.h"

namespace glamora {

class Element;

class Tween {
public:
    // What a tween drives. The position kinds move the pivot; the axis kinds leave the other axis alone.
    enum class Property : std::uint8_t {
        WorldPosition,
        WorldX,
        WorldY,
        AnchoredPosition,
        AnchoredX,
        AnchoredY,
        Scale,
        Rotation,  // the kinds up to here move, scale or turn (isMotion)
        ImageAlpha,
        GroupAlpha,
        FillAmount,
        Value,  // any float through a getter and a setter
    };

    Tween& setEase(Ease ease) {
        m_ease = ease;
        return *this;
    }
    Tween& setDelay(float seconds) {
        m_delay = seconds;
        return *this;
    }
    Tween& onComplete(std::function<void()> action) {
        m_onComplete = std::move(action);
        return *this;
    }
    // A value tween that moves, scales or turns something (a shake, a pulse): reduced motion sets it to its end
    // at once, as it does the position, scale and rotation kinds.
    Tween& setMotion() {
        m_motion = true;
        return *this;
    }
    // The way out of a swell whose next tween brings the element back (a pulse): reduced motion holds it at its
    // start instead, so the element does not jump out and back.
    Tween& setReturns() {
        m_returns = true;
        return *this;
    }
    // A move the player steers while it runs (held to zoom, let go to stop it): where it stops is hers to choose,
    // so reduced motion leaves it moving.
    Tween& setSteered() {
        m_steered = true;
        return *this;
    }
    // Whether reduced motion keeps this tween still, and where: at its end, or at its start when it returns.
    bool isMotion() const { return !m_steered && (m_motion || m_property <= Property::Rotation); }

    // Awaited by a sequence: it goes on right after the completion action, in the frame the tween completes. To
    // await it later than the statement that starts it, keep its completion() (the reference does not last).
    WaitTween operator co_await() const { return completion(); }
    WaitTween completion() const { return {m_id}; }

    std::uint64_t id() const { return m_id; }
    Property property() const { return m_property; }
    Element* target() const { return m_target.get(); }
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    Ease ease() const { return m_ease; }

private:
    friend class Tweens;

    std::uint64_t m_id = 0;
    Property m_property = Property::Value;
    Handle<Element> m_target;
    Vec3 m_from;
    Vec3 m_to;
    float m_duration = 0;
    float m_delay = 0;
    float m_elapsed = 0;
    Ease m_ease = Ease::OutQuad;
    bool m_started = false;
    bool m_finished = false;  // completed or killed; removed at the end of the update
    bool m_completed = false;
    bool m_motion = false;
    bool m_returns = false;
    bool m_steered = false;
    std::function<void()> m_onComplete;
    std::function<float()> m_get;
    std::function<void(float)> m_set;
};

}  // namespace glamora
