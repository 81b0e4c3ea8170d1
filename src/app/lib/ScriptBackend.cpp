#include "app/lib/ScriptBackend.h"

#include <algorithm>

#include "backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace {

using glamora::DrawCommand;
using glamora::DrawList;
using glamora::Vertex;

// SDL 2.26's software renderer reads past the texture when it blits a large textured triangle from a big atlas
// page (and crashes); small triangles are safe. So a picture is cut into triangles no side of which is longer
// than this, in canvas units (the headless surface is the canvas size).
constexpr float kLongestSide = 128;

Vertex midpoint(const Vertex& a, const Vertex& b) {
    auto mix = [](float x, float y) { return (x + y) / 2; };
    return {
        {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
        {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
        {mix(a.uv.x, b.uv.x), mix(a.uv.y, b.uv.y)}};
}

float side(const Vertex& a, const Vertex& b) {
    return glamora::length(a.position - b.position);
}

// Appends the triangle to out, halved across its longest side until every side is short enough.
void addTriangle(const Vertex& a, const Vertex& b, const Vertex& c, DrawList& out, int depth = 0) {
    float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    if (depth >= 16 || std::max({ab, bc, ca}) <= kLongestSide) {
        auto first = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {a, b, c});
        out.indices.insert(out.indices.end(), {first, first + 1, first + 2});
        return;
    }
    if (ab >= bc && ab >= ca) {
        Vertex m = midpoint(a, b);
        addTriangle(a, m, c, out, depth + 1), addTriangle(m, b, c, out, depth + 1);
    } else if (bc >= ca) {
        Vertex m = midpoint(b, c);
        addTriangle(a, b, m, out, depth + 1), addTriangle(a, m, c, out, depth + 1);
    } else {
        Vertex m = midpoint(c, a);
        addTriangle(a, b, m, out, depth + 1), addTriangle(m, b, c, out, depth + 1);
    }
}

// The same picture with every textured triangle cut small; texts and plain colour stay as they are.
void cutSmall(const DrawList& in, DrawList& out) {
    out.clear();
    out.clearColor = in.clearColor;
    for (const DrawCommand& command : in.commands) {
        DrawCommand copy = command;
        if (command.kind == DrawCommand::Kind::Triangles) {
            copy.firstIndex = static_cast<std::uint32_t>(out.indices.size());
            std::size_t end =
                std::min<std::size_t>(std::size_t(command.firstIndex) + command.indexCount, in.indices.size());
            for (std::size_t i = command.firstIndex; i + 2 < end; i += 3) {
                std::uint32_t ia = in.indices[i], ib = in.indices[i + 1], ic = in.indices[i + 2];
                if (std::max({ia, ib, ic}) >= in.vertices.size()) continue;
                if (command.texture)
                    addTriangle(in.vertices[ia], in.vertices[ib], in.vertices[ic], out);
                else
                    addTriangle(in.vertices[ia], in.vertices[ib], in.vertices[ic], out, 16);
            }
            copy.indexCount = static_cast<std::uint32_t>(out.indices.size()) - copy.firstIndex;
        }
        out.commands.push_back(copy);
    }
}

}  // namespace

ScriptBackend::ScriptBackend(std::string assetDir) : m_assetDir(std::move(assetDir)) {}

ScriptBackend::~ScriptBackend() = default;

glamora::SdlBackend* ScriptBackend::sdl() {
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
    m_textures.push_back({std::vector<std::uint8_t>(png.begin(), png.end()), std::string(debugName), 0});
    return static_cast<glamora::TextureId>(m_textures.size());
}

void ScriptBackend::OnDemandRenderer::unloadTexture(glamora::TextureId id) {
    if (id == 0 || id > m_textures.size()) return;
    Texture& t = m_textures[id - 1];
    if (t.uploaded && m_owner.m_sdl) m_owner.m_sdl->renderer().unloadTexture(t.uploaded);
    t = Texture{};
}

glamora::TextureId ScriptBackend::OnDemandRenderer::upload(glamora::TextureId id) {
    if (id == 0 || id > m_textures.size()) return 0;
    Texture& t = m_textures[id - 1];
    if (!t.uploaded && !t.png.empty()) {
        t.uploaded = m_owner.sdl()->renderer().loadTexture(t.png, t.name);
        if (!t.uploaded) t.png.clear();  // logged by the renderer; do not try again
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
    if (m_last) cutSmall(*m_last, picture);
    for (auto& command : picture.commands)
        if (command.kind == DrawCommand::Kind::Triangles && command.texture) command.texture = upload(command.texture);
    sdl->renderer().render(picture);
    return sdl->renderer().capture(path);
}
