#include "engine/resources/AtlasPage.h"

#include "engine/Backend.h"
#include "engine/core/Log.h"

namespace glamora {

AtlasPage::AtlasPage(std::string atlasName, Vec2 size, Renderer* renderer,
                     std::function<std::vector<std::uint8_t>()> readPng)
    : m_atlasName(std::move(atlasName)), m_size(size), m_renderer(renderer), m_readPng(std::move(readPng)) {}

AtlasPage::~AtlasPage() {
    unload();
}

TextureId AtlasPage::texture() {
    if (m_texture || m_tried || m_unloaded || !m_renderer) return m_texture;
    m_tried = true;
    std::vector<std::uint8_t> png = m_readPng ? m_readPng() : std::vector<std::uint8_t>{};
    if (png.empty()) {
        Log::error("Sprites: the page of atlas \"" + m_atlasName + "\" could not be read");
        return 0;
    }
    m_texture = m_renderer->loadTexture(png, m_atlasName);
    if (!m_texture) Log::error("Sprites: the page of atlas \"" + m_atlasName + "\" could not be made a texture");
    return m_texture;
}

void AtlasPage::unload() {
    if (m_texture && m_renderer) m_renderer->unloadTexture(m_texture);
    m_texture = 0;
    m_unloaded = true;
}

}  // namespace glamora
