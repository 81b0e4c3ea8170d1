/*
 * Turns changes of element activity and of the enabled flag into lifecycle hooks, and ties timed
 * sequences to their behaviour. refreshActivity() may be called at any time: it compares the
 * present state with the last one reported and calls a hook when they differ.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace glamora {

Behaviour::~Behaviour() {
    stopAllSequences();
}

SequenceId Behaviour::startSequence(Sequence sequence, SequenceLife life) {
    // From here the coroutine frame belongs to this function, so each refusal below has to destroy
    // it before returning an empty id.
    auto handle = sequence.release();
    if (!handle) return {};
    if (!Engine::exists() || m_destroyed) {
        handle.destroy();
        return {};
    }
    if (!element().activeInHierarchy()) {
        // Its element is inactive: the sequence would die at once, so it never starts.
        Log::warning(std::string("Behaviour ") + typeName() + ": a sequence was started on an inactive element");
        handle.destroy();
        return {};
    }
    return Engine::get().scheduler().start(*this, handle, life);
}

void Behaviour::stopSequence(SequenceId id) {
    if (Engine::exists()) Engine::get().scheduler().stop(id);
}

void Behaviour::stopAllSequences() {
    if (Engine::exists()) Engine::get().scheduler().stopOwnedBy(*this);
}

SequenceId Behaviour::invoke(float seconds, std::function<void()> fn) {
    return startSequence(invokeSequence(seconds, std::move(fn)));
}

// Both parameters are taken by value, so they live in the coroutine frame until the wait is over.
Sequence Behaviour::invokeSequence(float delay, std::function<void()> fn) {
    co_await seconds(delay);
    fn();
}

void Behaviour::refreshActivity() {
    if (m_destroyed) return;
    Element& e = element();
    if (!e.isLive()) return;
    bool elementActive = e.activeInHierarchy();
    if (elementActive && !m_awoken) {
        m_awoken = true;
        awake();
        if (m_destroyed) return;
        // awake() may have switched the element off, so the activity is read again.
        elementActive = e.activeInHierarchy();
    }
    bool active = elementActive && enabled();
    if (active == m_wasActive) return;
    // Stored before the hooks, so a nested call from inside one sees the new state and does not
    // report it twice.
    m_wasActive = active;
    if (active) {
        onEnable();
    } else {
        if (!elementActive && Engine::exists()) Engine::get().scheduler().stopOwnedByOnDeactivation(*this);
        onDisable();
    }
}

}  // namespace glamora
