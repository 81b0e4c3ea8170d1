#pragma once
// A picture by name from an atlas ("party/frock_3"), as images hold it. A cheap shared value: copies refer to one
// read-only record, which stays valid while any reference holds it (even after its atlas is unloaded, when its
// texture reads as 0 and it draws nothing). A default SpriteRef is "no picture".
#include <memory>
#include <string>

#include "engine/core/Values.h"

namespace glamora {

class AtlasPage;

// One sprite of an atlas index: pixel rects with y down, as the index file gives them.
struct SpriteData {
    std::string name;                // atlas-qualified: "<atlas>/<stem>"
    RectF rect;                      // trimmed rect in the page, px
    Vec2 offset;                     // the trimmed rect's top-left inside the untrimmed source, px
    Vec2 sourceSize;                 // the untrimmed source, px
    float border[4] = {0, 0, 0, 0};  // nine-slice insets: left, top, right, bottom, px
    float density = 1;               // px per px of the plain art set (2 for a picture of the 2x set)
    bool opaque = false;             // every pixel of the source is wholly opaque (the atlas index says so)
    std::shared_ptr<AtlasPage> page;
};

class SpriteRef {
public:
    SpriteRef() = default;
    explicit SpriteRef(std::shared_ptr<const SpriteData> data) : m_data(std::move(data)) {}

    explicit operator bool() const { return m_data != nullptr; }
    bool operator==(const SpriteRef& other) const { return m_data == other.m_data; }

    // "" when there is no picture.
    const std::string& name() const;
    // The page's texture, loaded through the renderer on first use; 0 when there is none or it cannot load.
    TextureId texture() const;
    // As texture(), but a page not yet in only starts loading and reads 0 until it is (the frame's drawing uses
    // this, so the pages a screen needs decode side by side).
    TextureId pollTexture() const;
    // The page's size in px (for texture coordinates).
    Vec2 pageSize() const;
    // Its page is being read or decoded (pollTexture reads 0 until it is in), or is in.
    bool isLoading() const;
    bool isLoaded() const;
    // The picture was tried and cannot be drawn (its file or page could not be read or decoded).
    bool failed() const;
    RectF rect() const { return m_data ? m_data->rect : RectF{}; }
    Vec2 offset() const { return m_data ? m_data->offset : Vec2{}; }
    Vec2 sourceSize() const { return m_data ? m_data->sourceSize : Vec2{}; }
    float borderLeft() const { return m_data ? m_data->border[0] : 0; }
    float borderTop() const { return m_data ? m_data->border[1] : 0; }
    float borderRight() const { return m_data ? m_data->border[2] : 0; }
    float borderBottom() const { return m_data ? m_data->border[3] : 0; }
    bool hasBorder() const;
    // Its pixels per pixel of the plain art set: sizes above are in its own pixels; shown, it fills what the plain
    // set's picture fills (its native size and its nine-slice borders are its sizes over this).
    float density() const { return m_data ? m_data->density : 1.0f; }
    // No see-through pixel anywhere in the source: drawn in full and untinted, it hides whatever lies below.
    bool opaque() const { return m_data && m_data->opaque; }
    const SpriteData* data() const { return m_data.get(); }

private:
    std::shared_ptr<const SpriteData> m_data;
};

}  // namespace glamora
