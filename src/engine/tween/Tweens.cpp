/*
 * Runs the tweens: a starter queues one through add(), update() carries it frame by frame, and
 * end() closes it. update() adds the frame's time to a tween, waits out its delay, lets begin()
 * read the start value and has apply() write the blend of start and end to the element.
 * Completing, killing and losing the target all go through end(), which marks the tween, runs the
 * completion action if it completed, and tells the scheduler. Marked tweens stay in the list until
 * update() sweeps them, so callbacks may start or kill tweens while the list is being walked.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/core/Motion.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace glamora {

namespace {

Tweens* s_current = nullptr;

// Not clamped: a back ease hands in a t beyond 1. OutBack at half time gives about 1.088, so a
// move from 0 to 100 stands near 108.8 before it settles.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The newest instance becomes the current one and remembers the one it replaces, which the
// destructor puts back.
Tweens::Tweens() : m_previous(s_current) {
    s_current = this;
}

Tweens::~Tweens() {
    if (s_current == this) s_current = m_previous;
}

// The starters need an instance and assert here; kill() and isTweening() do nothing or answer
// false without one.
Tweens& Tweens::current() {
    assert(s_current && "no tween system: create an Engine (or a Tweens) first");
    return *s_current;
}

bool Tweens::exists() {
    return s_current != nullptr;
}

// ---- starters ----

Tween& Tweens::add(Element& target, Tween::Property property, Vec3 to, float duration) {
    // Held by pointer, so the reference handed to the caller stays good when the list grows.
    auto tween = std::make_unique<Tween>();
    // Ids count up from 1, so 0, the id of a default Tween, is never handed out.
    tween->m_id = m_nextId++;
    tween->m_property = property;
    tween->m_target = Handle<Element>(&target);
    tween->m_to = to;
    // A negative duration counts as 0: the tween reaches its end in the first update after its
    // delay.
    tween->m_duration = std::max(duration, 0.0f);
    m_tweens.push_back(std::move(tween));
    return *m_tweens.back();
}

Tween& Tweens::move(Element& target, Vec2 world, float duration) {
    return current().add(target, Tween::Property::WorldPosition, {world.x, world.y, 0}, duration);
}
Tween& Tweens::moveX(Element& target, float worldX, float duration) {
    return current().add(target, Tween::Property::WorldX, {worldX, 0, 0}, duration);
}
// The y goes into the x slot, where begin() and apply() keep the value of every single-axis kind.
Tween& Tweens::moveY(Element& target, float worldY, float duration) {
    return current().add(target, Tween::Property::WorldY, {worldY, 0, 0}, duration);
}
Tween& Tweens::anchorPos(Element& target, Vec2 anchored, float duration) {
    return current().add(target, Tween::Property::AnchoredPosition, {anchored.x, anchored.y, 0}, duration);
}
Tween& Tweens::anchorPosX(Element& target, float x, float duration) {
    return current().add(target, Tween::Property::AnchoredX, {x, 0, 0}, duration);
}
Tween& Tweens::anchorPosY(Element& target, float y, float duration) {
    return current().add(target, Tween::Property::AnchoredY, {y, 0, 0}, duration);
}
Tween& Tweens::scale(Element& target, Vec3 scale, float duration) {
    return current().add(target, Tween::Property::Scale, scale, duration);
}
// The angle is blended as a plain number, not along the shorter way round: from 350 to 10 it is at
// 180 halfway.
Tween& Tweens::rotate(Element& target, float degrees, float duration) {
    return current().add(target, Tween::Property::Rotation, {degrees, 0, 0}, duration);
}
Tween& Tweens::imageAlpha(Element& target, float alpha, float duration) {
    return current().add(target, Tween::Property::ImageAlpha, {alpha, 0, 0}, duration);
}
Tween& Tweens::groupAlpha(Element& target, float alpha, float duration) {
    return current().add(target, Tween::Property::GroupAlpha, {alpha, 0, 0}, duration);
}
Tween& Tweens::fillAmount(Element& target, float amount, float duration) {
    return current().add(target, Tween::Property::FillAmount, {amount, 0, 0}, duration);
}
Tween& Tweens::value(Element& target, std::function<float()> get, std::function<void(float)> set, float to,
                     float duration) {
    // The getter and setter can be set after add(), because nothing calls them before the next
    // update(). The target is not written to by the tween itself; it decides how long the tween
    // lives and which kill() reaches it.
    Tween& tween = current().add(target, Tween::Property::Value, {to, 0, 0}, duration);
    tween.m_get = std::move(get);
    tween.m_set = std::move(set);
    return tween;
}

// Also stops tweens still waiting out their delay. They are only marked here and leave the list at
// the end of the next update().
void Tweens::kill(const Element& target) {
    if (!s_current) return;
    // A sequence that goes on because of a kill may start tweens: walk by index.
    for (std::size_t i = 0; i < s_current->m_tweens.size(); ++i)
        if (Tween& tween = *s_current->m_tweens[i]; tween.m_target.get() == &target) s_current->end(tween, false);
}

// The difference between completed and killed is known only until the sweep in update(); an id no
// longer in the list counts as completed.
TweenState Tweens::state(std::uint64_t id) const {
    for (const auto& tween : m_tweens)
        if (tween->m_id == id)
            return !tween->m_finished ? TweenState::Running
                                      : (tween->m_completed ? TweenState::Completed : TweenState::Killed);
    return TweenState::Completed;
}

void Tweens::end(Tween& tween, bool completed) {
    // The first end wins. A completion action that kills its own target's tweens comes back here
    // and changes nothing, because the mark is set before the action runs.
    if (tween.m_finished) return;
    tween.m_finished = true;
    tween.m_completed = completed;
    // The completion action runs first, then whatever awaits the tween: both where the action always ran.
    if (completed && tween.m_onComplete) {
        // Moved out of the tween, so what the action captured is let go as soon as it has run,
        // before the scheduler is told.
        auto action = std::move(tween.m_onComplete);
        action();
    }
    if (m_scheduler) m_scheduler->tweenEnded(tween.m_id, completed);
}

bool Tweens::isTweening(const Element& target) {
    if (!s_current) return false;
    // A tween waiting out its delay counts; one already marked finished does not, even while its
    // own completion action runs.
    for (const auto& tween : s_current->m_tweens)
        if (!tween->m_finished && tween->m_target.get() == &target) return true;
    return false;
}

// ---- the frame loop ----

void Tweens::update(float dt) {
    // Tweens started by a completion action join the list behind this frame's and run from the next frame on.
    const std::size_t count = m_tweens.size();
    for (std::size_t i = 0; i < count && i < m_tweens.size(); ++i) {
        Tween& tween = *m_tweens[i];
        if (tween.m_finished) continue;
        Element* target = tween.m_target.get();
        // No completion action runs for a lost target, but the scheduler still hears of the end,
        // so a sequence awaiting the tween is not left hanging.
        if (!target || target->isDestroyed()) {
            end(tween, false);
            continue;
        }
        // One clock serves delay and animation, so time beyond the delay already counts as
        // progress. With delay 0.1 and duration 0.3, 0.25 elapsed gives t = 0.5; OutQuad makes
        // that 0.75, and a move from 0 to 91 stands at 68.25.
        tween.m_elapsed += dt;
        if (tween.m_elapsed < tween.m_delay) continue;
        // Reading the start only now lets tweens chain: one queued behind another on the same
        // property, delayed by its duration, comes later in the list and so finds the value the
        // first has just left.
        if (!tween.m_started && !begin(tween)) {
            end(tween, false);
            continue;
        }
        float t = tween.m_duration > 0 ? (tween.m_elapsed - tween.m_delay) / tween.m_duration : 1.0f;
        // Reduced motion: a moving tween stands at its end (a returning one at its start) from its first frame, and
        // ends when it would have.
        if (motion::reduced() && tween.isMotion())
            apply(tween, tween.m_returns ? 0.0f : 1.0f);
        else
            apply(tween, t >= 1 ? 1.0f : evaluateEase(tween.m_ease, t));
        // The action (and a sequence awaiting the tween) may start, kill or complete other tweens; the list holds
        // tweens by pointer, so this one stays valid while they run.
        if (t >= 1) end(tween, true);
    }
    // The one place in the frame loop where tweens leave the list; erasing any earlier would shift
    // the indices the loops walk by.
    std::erase_if(m_tweens, [](const std::unique_ptr<Tween>& tween) { return tween->m_finished; });
}

// Drops the tweens without end(): no completion action runs and the scheduler is not told.
void Tweens::clear() {
    m_tweens.clear();
}

std::size_t Tweens::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& tween) { return !tween->m_finished; }));
}

// Reads the start value; false (with a log line) when the target lacks what the tween drives.
bool Tweens::begin(Tween& tween) {
    // Needs a living target, which update() has checked just before.
    Element& e = *tween.m_target.get();
    Vec3& from = tween.m_from;
    tween.m_started = true;
    switch (tween.m_property) {
        // The single-axis kinds keep the animated axis in x.
        case Tween::Property::WorldPosition:
        // WorldX stores y as well, but apply() reads only x for it.
        case Tween::Property::WorldX: {
            Vec2 p = e.worldPosition();
            from = {p.x, p.y, 0};
            return true;
        }
        case Tween::Property::WorldY:
            from = {e.worldPosition().y, 0, 0};
            return true;
        case Tween::Property::AnchoredPosition:
        case Tween::Property::AnchoredX: {
            Vec2 p = e.anchoredPosition();
            from = {p.x, p.y, 0};
            return true;
        }
        case Tween::Property::AnchoredY:
            from = {e.anchoredPosition().y, 0, 0};
            return true;
        case Tween::Property::Scale:
            from = e.localScale();
            return true;
        case Tween::Property::Rotation:
            from = {e.rotation(), 0, 0};
            return true;
        case Tween::Property::ImageAlpha:
        case Tween::Property::FillAmount:
            if (auto* image = e.getComponent<Image>()) {
                from.x = tween.m_property == Tween::Property::ImageAlpha ? image->alpha() : image->fillAmount();
                return true;
            }
            Log::warning("tween: " + e.path() + " has no Image to animate");
            // false makes update() end the tween as killed, so its completion action does not run.
            return false;
        case Tween::Property::GroupAlpha:
            if (auto* group = e.getComponent<CanvasGroup>()) {
                from.x = group->alpha();
                return true;
            }
            Log::warning("tween: " + e.path() + " has no CanvasGroup to fade");
            return false;
        case Tween::Property::Value:
            from.x = tween.m_get ? tween.m_get() : 0.0f;
            return true;
    }
    return false;
}

// k is eased progress: 0 is the start value, 1 the end value.
void Tweens::apply(Tween& tween, float k) {
    Element& e = *tween.m_target.get();
    const Vec3& a = tween.m_from;
    const Vec3& b = tween.m_to;
    float x = lerp(a.x, b.x, k);
    switch (tween.m_property) {
        case Tween::Property::WorldPosition:
            e.setWorldPosition({x, lerp(a.y, b.y, k)});
            break;
        case Tween::Property::WorldX:
            // The other axis is read afresh each frame, so a moveX and a moveY can run on one
            // element together without undoing each other.
            e.setWorldPosition({x, e.worldPosition().y});
            break;
        case Tween::Property::WorldY:
            e.setWorldPosition({e.worldPosition().x, x});
            break;
        case Tween::Property::AnchoredPosition:
            e.setAnchoredPosition({x, lerp(a.y, b.y, k)});
            break;
        case Tween::Property::AnchoredX:
            e.setAnchoredPosition({x, e.anchoredPosition().y});
            break;
        case Tween::Property::AnchoredY:
            e.setAnchoredPosition({e.anchoredPosition().x, x});
            break;
        case Tween::Property::Scale:
            e.setLocalScale({x, lerp(a.y, b.y, k), lerp(a.z, b.z, k)});
            break;
        case Tween::Property::Rotation:
            e.setRotation(x);
            break;
        case Tween::Property::ImageAlpha:
            // Looked up each frame: if the component goes away midway, the tween runs on without
            // effect and still completes.
            if (auto* image = e.getComponent<Image>()) image->setAlpha(x);
            break;
        case Tween::Property::FillAmount:
            if (auto* image = e.getComponent<Image>()) image->setFillAmount(x);
            break;
        case Tween::Property::GroupAlpha:
            if (auto* group = e.getComponent<CanvasGroup>()) group->setAlpha(x);
            break;
        case Tween::Property::Value:
            if (tween.m_set) tween.m_set(x);
            break;
    }
}

}  // namespace glamora
