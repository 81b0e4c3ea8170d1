#pragma once
// A parameterless event. Listeners connect with an owner; raising calls, in connection order, every listener whose
// owner is still alive, and skips (and drops) those whose owner has been destroyed. A listener connected while the
// event is being raised is called from the next raise on.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace glamora {

class Event {
public:
    void connect(const Object& owner, std::function<void()> listener) {
        m_listeners.push_back({owner.lifeToken(), std::move(listener)});
    }
    // Connects a listener that lives as long as the event.
    void connectForever(std::function<void()> listener) { m_listeners.push_back({{}, std::move(listener), true}); }
    // Drops every listener of this owner.
    void disconnect(const Object& owner);
    void raise();
    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    struct Listener {
        std::weak_ptr<const void> owner;
        std::function<void()> call;
        bool forever = false;
    };
    void prune();
    std::vector<Listener> m_listeners;
    int m_raising = 0;
};

}  // namespace glamora
