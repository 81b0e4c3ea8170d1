#include "app/lib/ScriptBackend.h"

#include "backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"

ScriptBackend::ScriptBackend(const std::string& assetDir) {
    glamora::SdlBackendOptions options;
    options.assetDir = assetDir;
    options.headless = true;
    m_sdl = glamora::SdlBackend::open(options);
    if (!m_sdl) glamora::Log::warning("headless: no software renderer; screenshots cannot be taken");
}

ScriptBackend::~ScriptBackend() = default;

glamora::Renderer* ScriptBackend::OnDemandRenderer::target() {
    return m_owner.m_sdl ? &m_owner.m_sdl->renderer() : &m_owner.m_headless.renderer();
}

glamora::TextureId ScriptBackend::OnDemandRenderer::loadTexture(std::span<const std::uint8_t> png,
                                                                std::string_view debugName) {
    return target()->loadTexture(png, debugName);
}

void ScriptBackend::OnDemandRenderer::unloadTexture(glamora::TextureId id) { target()->unloadTexture(id); }

glamora::Vec2 ScriptBackend::OnDemandRenderer::measureText(std::string_view text, const glamora::TextStyle& style,
                                                           float wrapWidth) {
    return target()->measureText(text, style, wrapWidth);
}

bool ScriptBackend::OnDemandRenderer::capture(const std::string& path) {
    if (!m_owner.m_sdl) {
        glamora::Log::error("headless: no software renderer to take " + path);
        return false;
    }
    // The draw list stays valid after the frame that built it, until the next frame.
    static const glamora::DrawList kEmpty;
    m_owner.m_sdl->renderer().render(m_last ? *m_last : kEmpty);
    return m_owner.m_sdl->renderer().capture(path);
}
