#pragma once
// Turns the tree into the frame's DrawList: every active Image, Text and ParticleEffect in drawing order (sort-order
// overrides honoured, see DrawOrder), with its world transform (rotation, scale, pivot), canvas-group opacity and
// scroll-view clip, flipped to the backend's y-down canvas units. Pictures become textured triangles: the sprite's
// untrimmed source stretched over the rect with the trimmed pixels where the offsets put them, nine-slice patches,
// or the filled part (a strip, or a triangle fan for radial fills). Consecutive triangles that share a texture and
// clip go into one command. What lies wholly outside the canvas or its scroll viewport is left out (culled before
// it reaches the renderer), and so is all that an opaque picture over the whole canvas hides. An element with a
// CachedPicture becomes a Picture command followed by its content, laid out as if the element were upright. All
// buffers are reused, so a steady frame allocates nothing.
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/device/DrawList.h"
#include "engine/render/DrawOrder.h"

namespace glamora {

class Element;
class Button;
class CachedPicture;
class Image;
class Text;
class ParticleEffect;
class Renderer;
class SpriteRef;

class RenderWalk {
public:
    // roots: the persistent objects' roots and the open scene's, in drawing order. out is cleared first.
    void build(std::span<Element* const> roots, DrawList& out);
    // The renderer that measures texts grown by the player's text size (without one, texts keep their size).
    void measureWith(Renderer* renderer) { m_renderer = renderer; }
    // The order of the last build (the pointer reuses it when it hit-tests in the same frame).
    const DrawOrder& order() const { return m_order; }
    // Some picture of the last build was left out because its page is still being decoded (the build started it).
    bool waiting() const { return m_waiting; }
    // Some page the last build drew from came in during it (uploaded then).
    bool uploaded() const { return m_uploaded; }

private:
    // Maps local positions inside quad to texture coordinates (v0 at the quad's top).
    struct UvMap {
        RectF quad;
        float u0, v0, u1, v1;
    };

    // button: the element's Button, whose pressed or disabled tint colours the picture.
    void drawImage(const Image& image, const Button* button, const DrawOrder::Entry& entry);
    void drawText(const Text& text, const DrawOrder::Entry& entry);
    void drawParticles(const ParticleEffect& effect, const DrawOrder::Entry& entry);
    void drawSliced(const Image& image, RectF rect, const Affine& m, Color color, const DrawOrder::Entry& entry);
    void drawRadial(const Image& image, RectF rect, const UvMap& map, const Affine& m, Color color,
                    const DrawOrder::Entry& entry);

    // One convex polygon in local space, cut to the map's quad (where the picture has pixels).
    void addPolygon(std::span<const Vec2> local, const UvMap& map, const Affine& m, Color color, TextureId texture,
                    const DrawOrder::Entry& entry);
    // Vertices already appended; adds the fan's indices and extends or opens the command.
    void addFan(std::uint32_t firstVertex, std::uint32_t count, TextureId texture, const DrawOrder::Entry& entry);
    DrawCommand& openCommand(DrawCommand::Kind kind, TextureId texture, const DrawOrder::Entry& entry);
    // Whether the bounds of these world points overlap the canvas and the entry's scroll viewport (what lies
    // wholly outside them is culled).
    static bool overlapsVisible(std::span<const Vec2> world, const DrawOrder::Entry& entry);
    // An element and its world matrix on the way down from a root.
    struct PathStep {
        const Element* element;
        Affine world;
    };
    static bool isBelow(const Element& element, const Element& root);
    // Whether the local quad, placed by m, covers the whole canvas.
    static bool coversCanvas(std::span<const Vec2> quad, const Affine& m);
    // Puts the element on the path, after its parent; the parent's world matrix when the path holds it.
    static std::optional<Affine> enterPath(std::vector<PathStep>& path, const Element* element, const Affine& world);
    // Opens the Picture command of the element's picture: what follows, while below it, is its content.
    void openPicture(const CachedPicture& picture, const DrawOrder::Entry& entry,
                     const std::optional<Affine>& parentWorld);
    // The entry as the picture's content draws it: laid out with the picture's element upright, unclipped (the
    // entries below it come after it, parents first).
    const DrawOrder::Entry& upright(const DrawOrder::Entry& entry);
    void closePicture();
    // The sprite's texture as the frame draws it (0 while its page loads, which sets m_waiting).
    TextureId textureOf(const SpriteRef& sprite);

    DrawOrder m_order;
    DrawList* m_out = nullptr;
    Renderer* m_renderer = nullptr;
    std::vector<Vec2> m_polygon;
    std::vector<Vec2> m_clipped;
    std::vector<Vec2> m_scratch;
    std::vector<Vec2> m_world;  // the polygon being added, in world space
    bool m_waiting = false;
    bool m_uploaded = false;
    std::vector<PathStep> m_path;  // the entry being drawn and its ancestors
    // The open picture: its element (nullptr for none), its command, and the way down from its element upright.
    const Element* m_pictureRoot = nullptr;
    std::size_t m_picture = 0;
    std::vector<PathStep> m_upright;
    DrawOrder::Entry m_unturned{};
    bool m_newCommand = false;  // the next triangles open a command of their own
    std::size_t m_cover = 0;    // the first command drawn over what an opaque full-canvas picture hides
};

}  // namespace glamora
