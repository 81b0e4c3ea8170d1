#pragma once
// Overlap tests between world-space trigger shapes: convex polygons (boxes are four-cornered polygons) and circles,
// by the separating-axis test. Shapes that only touch count as overlapping.
#include <span>

#include "engine/core/Math.h"

namespace glamora {

struct Circle {
    Vec2 center;
    float radius = 0;
};

// Polygons are convex, in either winding order, with at least three corners (fewer never overlap anything).
bool overlapPolygons(std::span<const Vec2> a, std::span<const Vec2> b);
bool overlapPolygonCircle(std::span<const Vec2> polygon, Circle circle);
bool overlapCircles(Circle a, Circle b);

}  // namespace glamora
