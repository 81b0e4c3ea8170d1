#include "backend/headless/HeadlessRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace glamora {

namespace {
// PNG stores the high byte first: 00 00 04 38 gives 4 * 256 + 56 = 1080.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

TextureId HeadlessRenderer::loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) {
    // Only the header is read: the signature and the IHDR chunk with the size.
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes run to the end of the height: signature 8, chunk length 4, type 4, width 4,
    // height 4. The length test comes first because the comparisons after it read up to byte 16.
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
        !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) {
        Log::error("HeadlessRenderer: texture \"" + std::string(debugName) + "\" is not a PNG");
        return 0;
    }
    // Ids count up from 1 and an unload does not hand one back, leaving 0 to mean failure.
    TextureId id = m_nextId++;
    m_textures[id] = {
        std::string(debugName),
        {static_cast<float>(bigEndian32(png.data() + 16)), static_cast<float>(bigEndian32(png.data() + 20))}};
    return id;
}

void HeadlessRenderer::unloadTexture(TextureId id) {
    m_textures.erase(id);
    for (auto& [picture, held] : m_pictures) held.content.forget();
}

void HeadlessRenderer::render(const DrawList& list) {
    RenderStats stats;
    stats.frames = m_stats.frames + 1;
    m_texts.clear();
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        ++stats.commands;
        if (c.clipped) ++stats.clippedCommands;
        if (c.kind == DrawCommand::Kind::Picture) {
            // Drawn again, as a renderer with pixels would, only when its content differs from what it holds.
            ++stats.pictures;
            pictureContent(list, i, m_content);
            HeldPicture& held = m_pictures[c.picture];
            held.shownFrame = stats.frames;
            if (!held.content.same(m_content)) {
                held.content.keep(m_content);
                ++m_pictureDraws;
            }
        } else if (c.kind == DrawCommand::Kind::Text) {
            ++stats.textCommands;
            m_texts.emplace_back(c.text);
        } else {
            ++stats.triangleCommands;
            stats.triangles += c.indexCount / 3;
        }
    }
    m_stats = stats;
    // A picture not shown for a while (its screen closed) is let go of, as a renderer with pixels does.
    std::erase_if(m_pictures, [&](const auto& held) { return stats.frames - held.second.shownFrame > kKeepUnused; });
}

bool HeadlessRenderer::capture(const std::string& path) {
    Log::warning("HeadlessRenderer: no pixels to capture to " + path + " (screenshots need the software renderer)");
    return false;
}

Vec2 HeadlessRenderer::measureText(std::string_view, const TextStyle&, float) {
    return {0, 0};
}

Vec2 HeadlessRenderer::textureSize(TextureId id) const {
    auto it = m_textures.find(id);
    return it == m_textures.end() ? Vec2{} : it->second.size;
}

}  // namespace glamora
