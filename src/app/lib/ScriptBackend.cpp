/*
 * Hands out texture ids at once but puts off the work behind them until a picture is taken. The
 * renderer's own ids index a table of PNG bytes; capture() copies the last draw list, swaps those
 * ids for SDL's through upload(), and has SDL draw and save the copy. SDL is opened by the first
 * capture or text measurement, and both go through sdl() so that they share one instance.
 */
#include "app/lib/ScriptBackend.h"

#include "backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

using glamora::DrawCommand;
using glamora::DrawList;

ScriptBackend::ScriptBackend(std::string assetDir) : m_assetDir(std::move(assetDir)) {}

// Defined here, where SdlBackend is a complete type, because the unique_ptr needs that to delete
// it.
ScriptBackend::~ScriptBackend() = default;

glamora::SdlBackend* ScriptBackend::sdl() {
    // The flag is set before opening, so a failure is remembered: later calls return nullptr
    // without a new attempt or a second warning.
    if (!m_sdlTried) {
        m_sdlTried = true;
        glamora::SdlBackendOptions options;
        options.assetDir = m_assetDir;
        options.headless = true;
        m_sdl = glamora::SdlBackend::open(options);
        if (!m_sdl) glamora::Log::warning("headless: no software renderer; no pictures can be taken");
    }
    return m_sdl.get();
}

glamora::TextureId ScriptBackend::OnDemandRenderer::loadTexture(std::span<const std::uint8_t> png,
                                                                std::string_view debugName) {
    if (png.empty()) {
        glamora::Log::error("headless: texture '" + std::string(debugName) + "' has no bytes");
        return 0;
    }
    Texture texture{std::vector<std::uint8_t>(png.begin(), png.end()), std::string(debugName), 0};
    // A slot an unloaded texture left is taken again, so a long run's table does not grow with every page load.
    if (!m_freeIds.empty()) {
        glamora::TextureId id = m_freeIds.back();
        m_freeIds.pop_back();
        m_textures[id - 1] = std::move(texture);
        return id;
    }
    m_textures.push_back(std::move(texture));
    // The id is the slot plus one, which keeps 0 free to mean no texture.
    return static_cast<glamora::TextureId>(m_textures.size());
}

void ScriptBackend::OnDemandRenderer::unloadTexture(glamora::TextureId id) {
    if (id == 0 || id > m_textures.size()) return;
    Texture& t = m_textures[id - 1];
    // Without this check a second unload would put the id on the free list twice, and two later
    // textures would share one slot.
    if (t.png.empty() && !t.uploaded && t.name.empty()) return;  // unloaded already
    // Reads m_sdl directly rather than calling sdl(), so that unloading never opens SDL.
    if (t.uploaded && m_owner.m_sdl) m_owner.m_sdl->renderer().unloadTexture(t.uploaded);
    t = Texture{};
    m_freeIds.push_back(id);
}

// Call only after sdl() has returned a renderer, as capture() does; the result is used here
// without a null check.
glamora::TextureId ScriptBackend::OnDemandRenderer::upload(glamora::TextureId id) {
    if (id == 0 || id > m_textures.size()) return 0;
    Texture& t = m_textures[id - 1];
    if (!t.uploaded && !t.png.empty()) {
        t.uploaded = m_owner.sdl()->renderer().loadTexture(t.png, t.name);
        std::vector<std::uint8_t>().swap(t.png);  // uploaded, or logged by the renderer and not tried again
    }
    return t.uploaded;
}

glamora::Vec2 ScriptBackend::OnDemandRenderer::measureText(std::string_view text, const glamora::TextStyle& style,
                                                           float wrapWidth) {
    auto* sdl = m_owner.sdl();
    return sdl ? sdl->renderer().measureText(text, style, wrapWidth) : glamora::Vec2{};
}

bool ScriptBackend::OnDemandRenderer::capture(const std::string& path) {
    auto* sdl = m_owner.sdl();
    if (!sdl) {
        glamora::Log::error("headless: no software renderer to take " + path);
        return false;
    }
    // The engine keeps the last frame's draw list (and the texts it points at) until the next frame.
    DrawList picture;
    // A copy is changed, not the engine's list, so a second capture of the same frame still finds
    // this renderer's ids and not SDL's. With no frame rendered yet, the picture is an empty list.
    if (m_last) picture = *m_last;
    for (auto& command : picture.commands)
        if (command.kind == DrawCommand::Kind::Triangles && command.texture) command.texture = upload(command.texture);
    sdl->renderer().render(picture);
    return sdl->renderer().capture(path);
}
