#pragma once
// SDL 2.26's software renderer reads past the texture when it fills a large textured triangle from a big atlas page
// (and crashes); small triangles are safe. So on the software renderer every textured triangle is cut, across its
// longest side, until no side is longer than a limit in output pixels. The picture is the same.
#include <SDL.h>

#include <vector>

namespace glamora {

constexpr float kSoftwareTriangleSide = 128;

// Appends triangle (a, b, c) to vertices/indices, cut small enough for the software renderer.
void appendSmallTriangles(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                          std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);

}  // namespace glamora
