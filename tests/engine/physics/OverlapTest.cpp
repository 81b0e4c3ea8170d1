/*
 * Checks the overlap tests for polygons and circles on plain coordinates, without elements or
 * colliders. Shapes that just touch count as overlapping, and a polygon with fewer than three
 * corners overlaps nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/Overlap.h"

namespace glamora {
namespace {

// Takes the centre and half the size, and turns the corners about the centre, counter-clockwise
// with y up. The corners come out in clockwise order.
std::vector<Vec2> box(Vec2 c, Vec2 half, float degrees = 0) {
    float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    std::vector<Vec2> out;
    // A half size of {10, 10} turned by 45 degrees puts the first corner at (0, -14.14) from the
    // centre: a diamond reaching 14.14 along each axis.
    for (Vec2 p : {Vec2{-half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}, Vec2{half.x, -half.y}})
        out.push_back({c.x + p.x * cs - p.y * sn, c.y + p.x * sn + p.y * cs});
    return out;
}

TEST(Overlap, PolygonPairs) {
    struct Case {
        const char* what;
        std::vector<Vec2> a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"apart", box({0, 0}, {10, 10}), box({30, 0}, {10, 10}), false},
        {"crossing", box({0, 0}, {10, 10}), box({15, 0}, {10, 10}), true},
        {"touching edges", box({0, 0}, {10, 10}), box({20, 0}, {10, 10}), true},
        {"one inside the other", box({0, 0}, {50, 50}), box({5, 5}, {2, 2}), true},
        // A diamond near a square's corner: their bounding boxes meet, the shapes do not.
        {"diamond off a corner", box({0, 0}, {10, 10}), box({22, 22}, {10, 10}, 45), false},
        {"diamond into a corner", box({0, 0}, {10, 10}), box({16, 16}, {10, 10}, 45), true},
        // Clockwise and counter-clockwise windings read the same.
        {"reversed winding", std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, box({12, 5}, {3, 3}), true},
        {"too few corners", std::vector<Vec2>{{0, 0}, {10, 10}}, box({5, 5}, {10, 10}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlapPolygons(c.a, c.b), c.overlap) << c.what;
        // The answer must not depend on which polygon supplies the first axes to test.
        EXPECT_EQ(overlapPolygons(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

TEST(Overlap, CircleCases) {
    const auto square = box({0, 0}, {10, 10});
    struct Case {
        const char* what;
        Circle circle;
        bool overlap;
    };
    // The corner cases come down to the distance from (10, 10): a centre at (14, 14) is 5.66 away
    // and misses with radius 5, while (13, 13) is 4.24 away and hits.
    const Case cases[] = {
        {"beside an edge", {{14, 0}, 5}, true},
        {"clear of an edge", {{16, 0}, 5}, false},
        // Diagonally off a corner: inside the edge-normal bands but away from the corner itself.
        {"off a corner", {{14, 14}, 5}, false},
        {"on a corner", {{13, 13}, 5}, true},
        {"inside", {{1, 1}, 1}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(overlapPolygonCircle(square, c.circle), c.overlap) << c.what;
    // The distance 9 equals 5 + 4, so the circles just touch; 0.1 more separates them.
    EXPECT_TRUE(overlapCircles({{0, 0}, 5}, {{9, 0}, 4}));
    EXPECT_FALSE(overlapCircles({{0, 0}, 5}, {{9.1f, 0}, 4}));
}

}  // namespace
}  // namespace glamora
