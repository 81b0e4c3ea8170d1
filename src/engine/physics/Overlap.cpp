/*
 * Finds whether two convex shapes overlap by looking for an axis on which their projections stay
 * apart; one such axis proves a gap. Polygons offer their edge normals, and a circle adds the axis
 * to the nearest corner. Axes are not normalised, because both projections on an axis are
 * stretched alike.
 */
#include "engine/physics/Overlap.h"

#include <limits>

namespace glamora {

namespace {

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

struct Interval {
    // Starts inside out, so the first projected point sets both ends.
    float min = std::numeric_limits<float>::max();
    float max = std::numeric_limits<float>::lowest();
};

Interval project(std::span<const Vec2> polygon, Vec2 axis) {
    Interval out;
    for (Vec2 p : polygon) {
        float d = dot(p, axis);
        if (d < out.min) out.min = d;
        if (d > out.max) out.max = d;
    }
    return out;
}

bool separated(Interval a, Interval b) {
    return a.max < b.min || b.max < a.min;
}

// True when one of the polygon's edge normals separates it from the other shape's projection.
template <class ProjectOther>
bool edgeNormalSeparates(std::span<const Vec2> polygon, ProjectOther projectOther) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        // The modulo closes the outline. Winding only flips the normal, which changes no answer.
        Vec2 edge = polygon[(i + 1) % polygon.size()] - polygon[i];
        Vec2 axis{-edge.y, edge.x};
        if (axis.x == 0 && axis.y == 0) continue;  // repeated corner
        if (separated(project(polygon, axis), projectOther(axis))) return true;
    }
    return false;
}

Interval projectCircle(Circle c, Vec2 axis) {
    float center = dot(c.center, axis);
    // The reach grows with the axis as dot() does: radius 5 on axis (0, 2) reaches 10.
    float r = c.radius * length(axis);
    return {center - r, center + r};
}

}  // namespace

bool overlapPolygons(std::span<const Vec2> a, std::span<const Vec2> b) {
    if (a.size() < 3 || b.size() < 3) return false;
    if (edgeNormalSeparates(a, [&](Vec2 axis) { return project(b, axis); })) return false;
    if (edgeNormalSeparates(b, [&](Vec2 axis) { return project(a, axis); })) return false;
    return true;
}

bool overlapPolygonCircle(std::span<const Vec2> polygon, Circle circle) {
    if (polygon.size() < 3) return false;
    if (edgeNormalSeparates(polygon, [&](Vec2 axis) { return projectCircle(circle, axis); })) return false;
    // The remaining candidate axis runs from the circle's centre to the polygon's nearest corner.
    Vec2 nearest = polygon[0];
    float best = std::numeric_limits<float>::max();
    for (Vec2 p : polygon) {
        Vec2 d = p - circle.center;
        float d2 = dot(d, d);
        if (d2 < best) best = d2, nearest = p;
    }
    Vec2 axis = nearest - circle.center;
    // The centre sits on a corner, so there is no axis to test and the shapes meet.
    if (axis.x == 0 && axis.y == 0) return true;
    return !separated(project(polygon, axis), projectCircle(circle, axis));
}

bool overlapCircles(Circle a, Circle b) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    // Squares save the root: radii 3 and 2 at distance 5 give 25 <= 25, a touch.
    return dot(d, d) <= r * r;
}

}  // namespace glamora
