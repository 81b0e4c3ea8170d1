/*
 * Halves a triangle at the midpoint of its longest side, and the halves again, until the sides are
 * within the limit or the depth cap is reached, then appends each piece as three vertices and
 * three indices. Existing output is kept, so several triangles can share one batch.
 */
#include "backend/sdl/SmallTriangles.h"

#include <algorithm>
#include <cmath>

namespace glamora {
namespace {

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto mix = [](float x, float y) { return (x + y) / 2; };
    // Rounds half up, so equal bytes stay equal and 254 with 255 gives 255.
    auto mixByte = [](Uint8 x, Uint8 y) { return Uint8((int(x) + int(y) + 1) / 2); };
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
             mixByte(a.color.a, b.color.a)},
            {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

float side(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
}

void cut(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth, std::vector<SDL_Vertex>& vertices,
         std::vector<int>& indices) {
    float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    // Legs of 128 and a longest side of 181 need one cut, giving sides 128, 90.5 and 90.5. Depth
    // 16 bounds the recursion: a piece still too large there is appended as it is.
    if (depth >= 16 || std::max({ab, bc, ca}) <= kSoftwareTriangleSide) {
        int first = int(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {first, first + 1, first + 2});
        return;
    }
    if (ab >= bc && ab >= ca) {
        SDL_Vertex m = midpoint(a, b);
        // Both halves keep the winding of a, b, c.
        cut(a, m, c, depth + 1, vertices, indices);
        cut(m, b, c, depth + 1, vertices, indices);
    } else if (bc >= ca) {
        SDL_Vertex m = midpoint(b, c);
        cut(a, b, m, depth + 1, vertices, indices);
        cut(a, m, c, depth + 1, vertices, indices);
    } else {
        SDL_Vertex m = midpoint(c, a);
        cut(a, b, m, depth + 1, vertices, indices);
        cut(m, b, c, depth + 1, vertices, indices);
    }
}

}  // namespace

void appendSmallTriangles(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                          std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    cut(a, b, c, 0, vertices, indices);
}

}  // namespace glamora
