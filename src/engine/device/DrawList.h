#pragma once
// What the engine hands the backend each frame: an ordered list of draw commands in reference-canvas units
// (1080 x 1920, origin top-left, y down). The engine does all layout, transform, trimming, nine-slice and fill
// maths and emits textured triangles; the backend only uploads textures, batches consecutive triangles that share
// a texture and clip, and lays out and rasterises text. Vectors are cleared, never freed, so a steady frame does not
// allocate.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Values.h"

namespace glamora {

struct Vertex {
    Vec2 position;  // canvas units
    Color color;    // multiplied with the texture, premultiplied by nothing
    Vec2 uv;        // 0..1 across the texture
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    std::string_view font;  // font name, e.g. "display" or "text" (files under assets/fonts)
    float size = 40;        // canvas units
    Color color;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;       // wrap at the box width
    float minSize = 0;       // > 0: the text keeps to its box: it shrinks as far as this size, then wraps (when
                             // the box holds more lines), then ends in "…" where it is cut
    float outline = 0;       // outline width in canvas units, 0 for none
    Color outlineColor{0, 0, 0, 1};
    Vec2 shadowOffset;       // (0, 0) for no shadow
    Color shadowColor{0, 0, 0, 0.5f};
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Text, Picture };
    Kind kind = Kind::Triangles;
    bool clipped = false;  // when true, draw only inside clip
    RectF clip;
    // Triangles: a range of DrawList::indices into DrawList::vertices.
    TextureId texture = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Text: laid out inside the box given by its centre, size and rotation (degrees, clockwise on screen).
    std::string_view text;  // valid until the end of the frame
    TextStyle style;
    Vec2 center;
    Vec2 boxSize;
    float rotation = 0;
    float scale = 1;
    // Picture: a part of the tree drawn once into a picture of its own and shown as one, turned by rotation about
    // center (the box of a text's fields). The next contentCount commands draw its content, laid out unturned inside
    // area (canvas units); the renderer draws them into the picture only when they differ from the ones it holds
    // (picture names it from frame to frame), else shows the picture it has.
    std::uint32_t picture = 0;
    std::uint32_t contentCount = 0;
    RectF area;
};

struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    Color clearColor{0.08f, 0.05f, 0.10f, 1};

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace glamora
