#pragma once
// The renderer of the headless backend: no pixels. It keeps what the last frame asked for (commands, triangles,
// texts) so tests can see that a screen drew, and which textures are loaded, and tells when a picture of a part of
// the tree would be drawn again. Screenshots come from the SDL backend's software renderer; capture() here says it
// cannot.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/device/Backend.h"
#include "engine/render/ShownFrame.h"

namespace glamora {

struct RenderStats {
    std::uint64_t frames = 0;
    std::size_t commands = 0;
    std::size_t triangleCommands = 0;
    std::size_t textCommands = 0;
    std::size_t triangles = 0;
    std::size_t clippedCommands = 0;
    std::size_t pictures = 0;  // pictures of a part of the tree shown (their content counted as any command)
};

class HeadlessRenderer final : public Renderer {
public:
    TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) override;
    void unloadTexture(TextureId id) override;
    void render(const DrawList& list) override;
    bool capture(const std::string& path) override;
    Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) override;

    const RenderStats& lastFrame() const { return m_stats; }
    // The texts of the last frame, in drawing order.
    const std::vector<std::string>& lastTexts() const { return m_texts; }
    std::size_t textureCount() const { return m_textures.size(); }
    // How many times a picture's content changed, so that a renderer with pixels would draw it again.
    std::uint64_t pictureDraws() const { return m_pictureDraws; }
    // The pixel size read from a loaded texture's PNG header; (0, 0) for an unknown id.
    Vec2 textureSize(TextureId id) const;

private:
    struct Texture {
        std::string name;
        Vec2 size;
    };
    std::map<TextureId, Texture> m_textures;
    TextureId m_nextId = 1;
    RenderStats m_stats;
    std::vector<std::string> m_texts;
    struct HeldPicture {
        ShownFrame content;
        std::uint64_t shownFrame = 0;
    };
    static constexpr std::uint64_t kKeepUnused = 120;  // frames
    std::map<std::uint32_t, HeldPicture> m_pictures;  // what each picture holds, by DrawCommand::picture
    DrawList m_content;
    std::uint64_t m_pictureDraws = 0;
};

}  // namespace glamora
