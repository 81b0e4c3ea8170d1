#pragma once
// The engine's smallest value types, used at every layer: points and sizes, colours, rectangles and the handle of
// a texture the backend holds. Their arithmetic is in core/Math.h.
#include <cstdint>

namespace glamora {

struct Vec2 {
    float x = 0, y = 0;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// Axis-aligned rectangle in canvas units.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

// A texture the backend holds, made from one atlas page (or any PNG). 0 means "no texture": plain colour.
using TextureId = std::uint32_t;

}  // namespace glamora
