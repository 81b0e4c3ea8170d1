/*
 * Turns a collider's local shape into world-space corners or a circle and picks the overlap test
 * for a pair of shapes. Each call reads the element's rect and matrix afresh, so nothing here goes
 * stale when the element moves. Creating a collider registers it with the current Physics, and
 * destroying it takes it out again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/Element.h"
#include "engine/physics/Physics.h"

namespace glamora {

Collider::Collider() {
    if (Physics* physics = Physics::current()) physics->addCollider(*this);
}

Collider::~Collider() {
    // Goes through the stored pointer, not current(), as a newer Physics may have become current
    // since.
    if (m_physics) m_physics->removeCollider(*this);
}

void Collider::worldPolygon(std::vector<Vec2>& out) const {
    out.clear();
    const Element& e = element();
    Affine m = e.localToWorldMatrix();
    switch (m_shape) {
        case Shape::Box: {
            RectF r = e.localRect();
            // Both sides must be positive: a size of (50, 0) takes the whole rect size, not just
            // the missing height.
            Vec2 size = (m_size.x > 0 && m_size.y > 0) ? m_size : Vec2{r.w, r.h};
            Vec2 c{r.x + r.w / 2 + m_offset.x, r.y + r.h / 2 + m_offset.y};
            Vec2 h = size * 0.5f;
            for (Vec2 corner : {Vec2{c.x - h.x, c.y - h.y}, Vec2{c.x - h.x, c.y + h.y}, Vec2{c.x + h.x, c.y + h.y},
                                Vec2{c.x + h.x, c.y - h.y}})
                out.push_back(m.apply(corner));
            break;
        }
        case Shape::Polygon:
            for (Vec2 p : m_points) out.push_back(m.apply(p));
            break;
        case Shape::Circle:
            break;
    }
}

Circle Collider::worldCircle() const {
    if (m_shape != Shape::Circle) return {};
    const Element& e = element();
    RectF r = e.localRect();
    Affine m = e.localToWorldMatrix();
    float radius = m_radius > 0 ? m_radius : std::min(r.w, r.h) / 2;
    // A circle stays a circle under uneven scale: radius 10 on an element scaled 2 by 1 becomes
    // 20.
    float scale = std::max(length({m.a, m.b}), length({m.c, m.d}));
    return {m.apply({r.x + r.w / 2 + m_offset.x, r.y + r.h / 2 + m_offset.y}), radius * scale};
}

bool Collider::overlaps(const Collider& other) const {
    if (m_shape == Shape::Circle && other.m_shape == Shape::Circle)
        return overlapCircles(worldCircle(), other.worldCircle());
    std::vector<Vec2> a, b;
    worldPolygon(a);
    other.worldPolygon(b);
    // A circle's own corner list is empty, so a mixed pair passes the other shape's corners.
    if (m_shape == Shape::Circle) return overlapPolygonCircle(b, worldCircle());
    if (other.m_shape == Shape::Circle) return overlapPolygonCircle(a, other.worldCircle());
    return overlapPolygons(a, b);
}

void Collider::describe(Reflection& r) {
    r.openTypeToContent();
    r.enumField("shape", &Collider::m_shape,
                {{"Box", Shape::Box}, {"Circle", Shape::Circle}, {"Polygon", Shape::Polygon}});
    r.field("offset", &Collider::m_offset);
    r.field("size", &Collider::m_size);
    r.field("radius", &Collider::m_radius);
    r.field("points", &Collider::m_points);
}

}  // namespace glamora
