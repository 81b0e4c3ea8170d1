/*
 * Forwards questions about a picture to its shared record or to the atlas page behind it. A
 * missing record or page gives a neutral answer (0, false, an empty size), so callers need no null
 * check first.
 */
#include "engine/resources/SpriteRef.h"

#include "engine/resources/AtlasPage.h"

namespace glamora {

const std::string& SpriteRef::name() const {
    // Static, because name() returns a reference that must outlive the call.
    static const std::string none;
    return m_data ? m_data->name : none;
}

TextureId SpriteRef::texture() const {
    return m_data && m_data->page ? m_data->page->texture() : 0;
}

TextureId SpriteRef::pollTexture() const {
    return m_data && m_data->page ? m_data->page->poll() : 0;
}

Vec2 SpriteRef::pageSize() const {
    return m_data && m_data->page ? m_data->page->size() : Vec2{};
}

bool SpriteRef::isLoading() const {
    return m_data && m_data->page && m_data->page->isLoading();
}

bool SpriteRef::isLoaded() const {
    return m_data && m_data->page && m_data->page->isLoaded();
}

bool SpriteRef::failed() const {
    return m_data && m_data->page && m_data->page->hasFailed();
}

bool SpriteRef::hasBorder() const {
    return m_data && (m_data->border[0] > 0 || m_data->border[1] > 0 || m_data->border[2] > 0 || m_data->border[3] > 0);
}

}  // namespace glamora
