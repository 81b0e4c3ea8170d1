/*
 * Connects the awaiters to the engine's scheduler, which parks the coroutine handle they pass and
 * resumes it later; where await_suspend returns a bool, false lets the coroutine go on at once.
 */
#include "engine/core/Sequence.h"

#include "engine/Engine.h"
#include "engine/core/Scheduler.h"
#include "engine/tween/Tweens.h"

namespace glamora {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<Sequence::promise_type> Sequence::release() {
    auto h = m_handle;
    // Emptied so that the destructor leaves alone the frame the caller now owns.
    m_handle = {};
    return h;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    Engine::get().scheduler().waitSeconds(h, seconds);
}
void WaitNextFrame::await_suspend(std::coroutine_handle<> h) const {
    Engine::get().scheduler().waitNextFrame(h);
}
void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    Engine::get().scheduler().waitEndOfFrame(h);
}
bool Sequence::Awaiter::await_suspend(std::coroutine_handle<> h) const {
    return Engine::get().scheduler().waitSequence(h, child);
}

bool suspendOnGroup(std::coroutine_handle<> h, WaitMode mode, WaitItem* items, std::size_t count) {
    Engine& engine = Engine::get();
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].kind != WaitItem::Kind::Tween) continue;
        TweenState state = engine.tweens().state(items[i].tween);
        items[i].ended = state != TweenState::Running;
        // A killed tween has both flags set, so waitGroup counts its item as ended but not
        // completed.
        items[i].killed = state == TweenState::Killed;
    }
    return engine.scheduler().waitGroup(h, mode, items, count);
}

// Reads the result of the sequence running now, so it belongs in await_resume; 0 when none runs.
std::size_t waitResult() {
    return Engine::get().scheduler().groupResult();
}

// The scheduler keeps context as a bare pointer, so it must stay valid while the wait lasts.
void suspendUntil(std::coroutine_handle<> h, bool (*test)(const void*), const void* context) {
    Engine::get().scheduler().waitUntil(h, test, context);
}

}  // namespace glamora
