#pragma once
// A trigger shape on an element: a box (the element's rect, or a box of its own size, moved by an offset), a
// circle or a convex polygon, in the element's local space (relative to its pivot), so it turns and scales with
// the element. Physics tests enabled colliders on active elements each fixed step and tells the behaviours of both
// elements when a contact begins and ends.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Overlap.h"

namespace glamora {

class Physics;

class Collider final : public Component {
    GLAMORA_COMPONENT(Collider)
public:
    enum class Shape : std::uint8_t { Box, Circle, Polygon };

    Collider();
    ~Collider() override;

    Shape shape() const { return m_shape; }
    void setShape(Shape shape) { m_shape = shape; }
    // Box and circle: moves the shape's centre from the rect's centre.
    Vec2 offset() const { return m_offset; }
    void setOffset(Vec2 offset) { m_offset = offset; }
    // Box: (0, 0) takes the element's rect size.
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size) { m_size = size; }
    // Circle: 0 takes half the rect's shorter side.
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    // Polygon: corners relative to the pivot, convex.
    const std::vector<Vec2>& points() const { return m_points; }
    void setPoints(std::vector<Vec2> points) { m_points = std::move(points); }

    // ---- world space ----
    // Box and polygon corners (out is cleared first); empty for a circle.
    void worldPolygon(std::vector<Vec2>& out) const;
    // A circle's centre and radius (the larger of the two axis scales); radius 0 for the other shapes.
    Circle worldCircle() const;
    bool overlaps(const Collider& other) const;

    void describe(Reflection& r) override;

private:
    friend class Physics;
    Shape m_shape = Shape::Box;
    Vec2 m_offset;
    Vec2 m_size;
    float m_radius = 0;
    std::vector<Vec2> m_points;
    Physics* m_physics = nullptr;  // the system this collider is registered with
};

}  // namespace glamora
