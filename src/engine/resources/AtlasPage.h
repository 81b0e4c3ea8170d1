#pragma once
// The texture page of one atlas. The PNG is read and handed to the renderer the first time a sprite of the page is
// drawn, and given back when the atlas is unloaded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace glamora {

class Renderer;

class AtlasPage {
public:
    // readPng gives the page's PNG bytes (from the asset folder or a bundle); empty when it cannot.
    AtlasPage(std::string atlasName, Vec2 size, Renderer* renderer, std::function<std::vector<std::uint8_t>()> readPng);
    ~AtlasPage();
    AtlasPage(const AtlasPage&) = delete;
    AtlasPage& operator=(const AtlasPage&) = delete;

    const std::string& atlasName() const { return m_atlasName; }
    Vec2 size() const { return m_size; }
    TextureId texture();
    bool isLoaded() const { return m_texture != 0; }
    // Gives the texture back; the page reads as 0 from then on and never loads again.
    void unload();

private:
    std::string m_atlasName;
    Vec2 m_size;
    Renderer* m_renderer;
    std::function<std::vector<std::uint8_t>()> m_readPng;
    TextureId m_texture = 0;
    bool m_tried = false;
    bool m_unloaded = false;
};

}  // namespace glamora
