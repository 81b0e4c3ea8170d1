#pragma once
// The engine's tween system: every running Tween, advanced once per frame at the tweens point of the frame loop.
// A tween belongs to its target element: it is dropped silently (no completion) once the target is destroyed, and
// kill(target) stops the target's tweens without completing them. The start value is read when the delay has run
// out, so tweens queued one after another on the same property chain naturally.
//
// The static starters work on the engine's instance (the one most recently constructed and still alive).
// Every end of a tween (completed, killed, dropped) is reported to the scheduler given to reportEndsTo, which lets
// the sequences awaiting it go on (see Sequence.h).
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace glamora {

class Scheduler;

enum class TweenState : std::uint8_t {
    Running,    // waiting out its delay or animating
    Completed,  // also: no longer known (it ended in an earlier frame)
    Killed,     // killed, or dropped with its target, this frame
};

class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    static Tweens& current();
    static bool exists();

    // ---- starters (on the current instance) ----
    static Tween& move(Element& target, Vec2 world, float duration);
    static Tween& moveX(Element& target, float worldX, float duration);
    static Tween& moveY(Element& target, float worldY, float duration);
    static Tween& anchorPos(Element& target, Vec2 anchored, float duration);
    static Tween& anchorPosX(Element& target, float x, float duration);
    static Tween& anchorPosY(Element& target, float y, float duration);
    static Tween& scale(Element& target, Vec3 scale, float duration);
    static Tween& rotate(Element& target, float degrees, float duration);
    // The opacity of the element's Image or CanvasGroup, and the Image's fill amount.
    static Tween& imageAlpha(Element& target, float alpha, float duration);
    static Tween& groupAlpha(Element& target, float alpha, float duration);
    static Tween& fillAmount(Element& target, float amount, float duration);
    // Any float: get() is read when the tween starts, set() is called every frame with the eased value.
    static Tween& value(Element& target, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration);

    // Stops the target's tweens without completing them.
    static void kill(const Element& target);
    static bool isTweening(const Element& target);
    TweenState state(std::uint64_t id) const;
    void reportEndsTo(Scheduler* scheduler) { m_scheduler = scheduler; }

    // ---- the frame loop ----
    void update(float dt);
    void clear();
    std::size_t activeCount() const;

private:
    Tween& add(Element& target, Tween::Property property, Vec3 to, float duration);
    bool begin(Tween& tween);
    void apply(Tween& tween, float progress);
    void end(Tween& tween, bool completed);

    std::vector<std::unique_ptr<Tween>> m_tweens;
    std::uint64_t m_nextId = 1;
    Tweens* m_previous = nullptr;
    Scheduler* m_scheduler = nullptr;
};

}  // namespace glamora
