#pragma once
// Draws its element and everything below it as one picture: the renderer draws them once into a texture of their
// own and shows that one texture, turned as the element turns, frame after frame; it draws them again only when
// what they show changes (a label's text, the language, a picture coming in, the element's size or scale, the
// window's size). A wheel of many pieces spinning then costs one turned copy a frame.
//
// The picture holds what lies inside the element's rect. Its pieces lie best on the first one drawn (a wheel's
// labels on its disc): there the picture matches the pieces drawn one by one, pixel for pixel while it is upright.
// Below it, clips of scroll views and sort-order layers of their own are not supported: it is drawn unclipped, in
// one layer.
#include <cstdint>

#include "engine/core/Component.h"

namespace glamora {

class CachedPicture final : public Component {
    GLAMORA_COMPONENT(CachedPicture)
public:
    CachedPicture();
    // Names the picture to the renderer from frame to frame; no two pictures of one run share it.
    std::uint32_t id() const { return m_id; }

private:
    std::uint32_t m_id;
};

}  // namespace glamora
