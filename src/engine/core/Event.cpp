#include "engine/core/Event.h"

#include <algorithm>

namespace glamora {

void Event::disconnect(const Object& owner) {
    auto token = owner.lifeToken();
    for (auto& l : m_listeners)
        if (!l.forever && !l.owner.owner_before(token) && !token.owner_before(l.owner)) l.call = nullptr;
    if (m_raising == 0) prune();
}

void Event::raise() {
    // Listeners connected while raising wait for the next raise; ones disconnected are skipped.
    ++m_raising;
    std::size_t count = m_listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_listeners[i].call) continue;
        if (!m_listeners[i].forever && m_listeners[i].owner.expired()) {
            m_listeners[i].call = nullptr;
            continue;
        }
        auto call = m_listeners[i].call;  // the listener may disconnect itself
        call();
    }
    --m_raising;
    if (m_raising == 0) prune();
}

void Event::prune() {
    std::erase_if(m_listeners, [](const Listener& l) { return !l.call || (!l.forever && l.owner.expired()); });
}

}  // namespace glamora
