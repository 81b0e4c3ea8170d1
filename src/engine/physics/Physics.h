#pragma once
// Trigger contacts. Every collider registers itself with the engine's Physics when it is created. After each fixed
// step's fixedUpdate, step() tests every pair of enabled colliders on active elements in world space and calls
// onTriggerEnter / onTriggerExit(other) on the enabled behaviours of both elements: once when an overlap begins,
// once when it ends. A collider that is disabled or whose element is deactivated ends its contacts at the next
// step (both sides hear the exit); a destroyed collider's contacts end silently, as there is no other side left
// to name. Colliders on the same element never touch each other.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Overlap.h"

namespace glamora {

class Collider;
class Behaviour;

class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The engine's instance (the one most recently constructed and still alive), or nullptr.
    static Physics* current();

    void step();

    std::size_t contactCount() const { return m_contacts.size(); }
    bool isTouching(const Collider& a, const Collider& b) const;

private:
    friend class Collider;
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);

    struct Contact {
        Collider* a;
        Collider* b;
        bool stillTouching;
    };
    // A collider taking part in this step, with its world shape.
    struct Body {
        Collider* collider;
        std::size_t firstPoint, pointCount;  // into m_points; 0 points for a circle
        Circle circle;
        RectF bounds;
    };
    struct Notice {
        Handle<Collider> a, b;
        bool begins;
    };

    bool overlap(const Body& a, const Body& b) const;
    void notify(Collider& self, Collider& other, bool begins);

    std::vector<Collider*> m_colliders;
    std::vector<Contact> m_contacts;
    Physics* m_previous = nullptr;
    // Reused every step.
    std::vector<Body> m_bodies;
    std::vector<Vec2> m_points;
    std::vector<Vec2> m_scratch;
    std::vector<Notice> m_notices;
    std::vector<Handle<Behaviour>> m_receivers;
};

}  // namespace glamora
