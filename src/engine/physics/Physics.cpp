/*
 * Finds overlapping pairs once per step and turns changes into enter and exit calls. step() first
 * gathers the world shapes into m_bodies and m_points, then compares each pair with the contacts
 * kept from the step before, and only then tells the behaviours. No behaviour is called until the
 * contact list is settled, so callbacks do not disturb the pair loops. Contacts hold plain
 * pointers and are purged in removeCollider(), while notices hold handles that are checked before
 * use.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Element.h"
#include "engine/physics/Collider.h"

namespace glamora {

namespace {

Physics* s_current = nullptr;

// Needs at least one point, as the first seeds both corners.
RectF boundsOf(const Vec2* points, std::size_t count) {
    Vec2 lo = points[0], hi = points[0];
    for (std::size_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Inclusive, so boxes that only touch still reach the exact tests.
bool boundsMeet(const RectF& a, const RectF& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

Physics::Physics() : m_previous(s_current) {
    s_current = this;
}

Physics::~Physics() {
    // Colliders that outlive this object must not call back into it from their destructors.
    for (Collider* c : m_colliders) c->m_physics = nullptr;
    if (s_current == this) s_current = m_previous;
}

Physics* Physics::current() {
    return s_current;
}

void Physics::addCollider(Collider& collider) {
    collider.m_physics = this;
    m_colliders.push_back(&collider);
}

void Physics::removeCollider(Collider& collider) {
    std::erase(m_colliders, &collider);
    // Contacts hold raw pointers, so they must leave together with the collider.
    std::erase_if(m_contacts, [&](const Contact& c) { return c.a == &collider || c.b == &collider; });
    collider.m_physics = nullptr;
}

bool Physics::isTouching(const Collider& a, const Collider& b) const {
    return std::any_of(m_contacts.begin(), m_contacts.end(),
                       [&](const Contact& c) { return (c.a == &a && c.b == &b) || (c.a == &b && c.b == &a); });
}

bool Physics::overlap(const Body& a, const Body& b) const {
    if (!boundsMeet(a.bounds, b.bounds)) return false;
    // A circle has no points here, so its span is empty and goes unused.
    std::span<const Vec2> pa(m_points.data() + a.firstPoint, a.pointCount);
    std::span<const Vec2> pb(m_points.data() + b.firstPoint, b.pointCount);
    bool aRound = a.collider->shape() == Collider::Shape::Circle;
    bool bRound = b.collider->shape() == Collider::Shape::Circle;
    if (aRound && bRound) return overlapCircles(a.circle, b.circle);
    if (aRound) return overlapPolygonCircle(pb, a.circle);
    if (bRound) return overlapPolygonCircle(pa, b.circle);
    return overlapPolygons(pa, pb);
}

void Physics::step() {
    // World shapes of every collider taking part, computed once per step.
    m_bodies.clear();
    m_points.clear();
    for (Collider* c : m_colliders) {
        if (!c->isActiveAndEnabled()) continue;
        // firstPoint is an index because m_points may move while it grows.
        Body body{c, m_points.size(), 0, {}, {}};
        if (c->shape() == Collider::Shape::Circle) {
            body.circle = c->worldCircle();
            float r = body.circle.radius;
            body.bounds = {body.circle.center.x - r, body.circle.center.y - r, 2 * r, 2 * r};
        } else {
            c->worldPolygon(m_scratch);
            // Left out of the bodies, so a contact it had ends this step.
            if (m_scratch.size() < 3) continue;
            m_points.insert(m_points.end(), m_scratch.begin(), m_scratch.end());
            body.pointCount = m_scratch.size();
            body.bounds = boundsOf(m_points.data() + body.firstPoint, body.pointCount);
        }
        m_bodies.push_back(body);
    }

    // Ended contacts are told first, then the new ones, each in the order the colliders were made.
    for (Contact& contact : m_contacts) contact.stillTouching = false;
    // With 3 contacts from before, new ones land at index 3 and up, which later tells begun from
    // known.
    const std::size_t known = m_contacts.size();
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < m_bodies.size(); ++j) {
            Collider* a = m_bodies[i].collider;
            Collider* b = m_bodies[j].collider;
            if (&a->element() == &b->element() || !overlap(m_bodies[i], m_bodies[j])) continue;
            // New contacts go behind the known ones, so only those need searching.
            std::size_t k = 0;
            while (k < known &&
                   !((m_contacts[k].a == a && m_contacts[k].b == b) || (m_contacts[k].a == b && m_contacts[k].b == a)))
                ++k;
            if (k < known)
                m_contacts[k].stillTouching = true;
            else
                m_contacts.push_back({a, b, true});
        }
    }
    m_notices.clear();
    for (std::size_t i = 0; i < known; ++i)
        if (!m_contacts[i].stillTouching) m_notices.push_back({m_contacts[i].a, m_contacts[i].b, false});
    for (std::size_t i = known; i < m_contacts.size(); ++i)
        m_notices.push_back({m_contacts[i].a, m_contacts[i].b, true});
    // Erasing shifts the indices, so it waits until both notice loops have used known. It comes
    // before the callbacks, so isTouching() already gives this step's answer inside them.
    std::erase_if(m_contacts, [](const Contact& c) { return !c.stillTouching; });

    // Behaviours may disable, destroy or add colliders while they hear; each notice re-checks both sides.
    for (std::size_t i = 0; i < m_notices.size(); ++i) {
        Collider* a = m_notices[i].a.get();
        Collider* b = m_notices[i].b.get();
        // An earlier callback may have destroyed either side.
        if (!a || !b) continue;
        bool begins = m_notices[i].begins;
        notify(*a, *b, begins);
        // Fetched again, since the first side's behaviours may have destroyed either collider.
        if ((b = m_notices[i].b.get()) && (a = m_notices[i].a.get())) notify(*b, *a, begins);
    }
}

void Physics::notify(Collider& self, Collider& other, bool begins) {
    m_receivers.clear();
    for (const auto& component : self.element().components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) m_receivers.emplace_back(behaviour);
    // A behaviour may add or remove components while it hears, so the receivers are gathered first.
    for (std::size_t i = 0; i < m_receivers.size(); ++i) {
        Behaviour* behaviour = m_receivers[i].get();
        // Checked at the moment of the call, so a behaviour switched off by an earlier receiver
        // hears nothing.
        if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
        if (begins)
            behaviour->onTriggerEnter(other);
        else
            behaviour->onTriggerExit(other);
    }
}

}  // namespace glamora
