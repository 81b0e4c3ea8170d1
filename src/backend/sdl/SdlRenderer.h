#pragma once
// The engine's Renderer on an SDL_Renderer: a window's accelerated renderer, or the software renderer drawing into
// a surface for headless screenshots; the drawing code is the same. The 1080 x 1920 canvas is scaled to fit the
// output and centred (bars around it). A plain picture (an upright, unmirrored axis-aligned quad in one colour over
// whole texels) goes out as SDL's copy call, its fastest path on every renderer; other triangles (turned, sliced
// into odd texels, filled) that share a texture and clip go out as one SDL_RenderGeometry call; texts go through
// SdlText. Each frame is kept as a list of resolved draw operations, so
// capture() can draw the last frame again and read it back, whatever the window did with its buffers. A picture of a
// part of the tree is drawn into a target texture of its own when its content changes and shown as one copy.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/sdl/CanvasFit.h"
#include "backend/sdl/SdlText.h"
#include "engine/device/Backend.h"
#include "engine/render/ShownFrame.h"

namespace glamora {

class SdlRenderer : public Renderer {
public:
    // Draws with `renderer` (not owned); fonts from `fontDir`. `surface` is the software renderer's target when
    // there is no window (not owned), else nullptr.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::string fontDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) override;
    std::unique_ptr<PreparedTexture> prepareTexture(std::vector<std::uint8_t> png, std::string_view debugName) override;
    // What prepareTexture does, with no renderer yet (so a page can decode while the window opens): smooth says
    // whether the texture will be sampled smoothly (an accelerated renderer), which needs its edges bled. A
    // picture prepared smooth draws the same on the software renderer.
    static std::unique_ptr<PreparedTexture> decodePng(std::vector<std::uint8_t> png, std::string_view debugName,
                                                      bool smooth);
    // Before the first decodePng of a process, on any thread: the PNG reader started.
    static void startDecoding();
    // After a thread's last decodePng: what SDL keeps for that thread (its error message) let go.
    static void endDecodingThread() { SDL_TLSCleanup(); }
    std::unique_ptr<PreparedTexture> prepareScaledTexture(std::vector<std::uint8_t> png, Vec2 size,
                                                          std::string_view debugName) override;
    TextureId uploadTexture(PreparedTexture& prepared, std::string_view debugName) override;
    void endPreparingThread() override { endDecodingThread(); }
    void unloadTexture(TextureId id) override;
    void render(const DrawList& list) override;
    bool prepareTexts(const DrawList& list, double budgetMs) override;
    bool capture(const std::string& path) override;
    Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) override;
    // A text command as it is drawn (fitted to its box when it must be), in canvas units, and its line count.
    SdlText::Extent drawnText(const DrawCommand& cmd);

    // Pixel size of a loaded texture; (0, 0) for an unknown id.
    Vec2 textureSize(TextureId id) const;
    // Where the canvas sits in the output, as of the last frame.
    const CanvasFit& fit() const { return m_fit; }
    SdlText& text() { return m_text; }
    SDL_Renderer* sdl() const { return m_renderer; }
    std::uint64_t frameCount() const { return m_frame; }
    // How many times the side bars' blurred strips were made (once per background shown in a wide output).
    std::uint64_t sideBlursMade() const { return m_sideBlursMade; }
    // How many times a picture's content was drawn into it, this renderer's whole life.
    std::uint64_t pictureDraws() const { return m_pictureDraws; }
    // Every picture is drawn again when next shown (the device lost what its textures held).
    void forgetPictures();
    // The side bars' blurred strips are made again when next drawn (a texture they came from went, or the device
    // lost what they held).
    void forgetSideBlur();

private:
    struct Op {
        enum class Kind : std::uint8_t { Geometry, Copy, Text } kind = Kind::Geometry;
        SDL_Rect clip{};
        TextureId texture = 0;  // Geometry, Copy (0: a plain colour fill)
        int firstIndex = 0, indexCount = 0;  // Geometry
        SDL_Rect src{};                      // Copy: texels
        const SdlText::Texture* text = nullptr;  // Text
        SDL_FRect dst{};                         // Copy, Text
        SDL_FPoint center{};
        double angle = 0;
        SDL_Color color{};
        SDL_FPoint shadowOffset{};
        SDL_Color shadowColor{};
    };

    // A picture of a part of the tree (DrawCommand::Kind::Picture): its texture, where it lies in the output when
    // upright (whole pixels, at the texture's top-left), and the content it holds.
    struct Picture {
        SDL_Texture* texture = nullptr;
        TextureId slot = 0;  // its place among the textures, so that ops (and capture) draw it as any other
        SDL_Rect area{};
        float scale = 0;
        ShownFrame content;
        std::uint64_t shownFrame = 0;
    };
    static constexpr int kLargestPicture = 4096;  // px a side

    void updateFit();
    // The list's draw operations into m_vertices, m_indices and m_ops (what drawOps draws).
    void resolve(const DrawList& list);
    // Draws the content of the picture command list.commands[index] into its picture, when it is not there yet.
    void updatePicture(const DrawList& list, std::size_t index);
    void addPicture(const DrawCommand& cmd, SDL_Rect clip);
    void evictPictures();
    TextureId addTexture(SDL_Texture* texture);
    // Lets go of a loaded texture (id names one) and frees its id.
    void destroyTexture(TextureId id);
    void addText(const DrawCommand& cmd, SDL_Rect clip);
    // The text engine's style for a text command at the output's scale.
    SdlText::Style textStyleOf(const DrawCommand& cmd) const;
    // False for a one-line text wholly outside its clip, which is never rasterised.
    bool textMayShow(const DrawCommand& cmd, const SdlText::Style& style, SDL_Rect clip) const;
    // The quad of indices i[0..5] as one copy, when it is a plain picture; false to draw it as triangles.
    bool addCopy(const std::uint32_t* i, TextureId texture, SDL_Rect clip);
    void drawOps();
    // The side bars of a window wider than the canvas, filled from the screen's background.
    void drawSideBars(SDL_Rect canvas);
    // The bars stretch an outer strip of 1/kSideBarStripParts of the background, shaded to kSideBarShade/255 and
    // blurred: each strip shrunk kSideBarShrink times each way (halving step by step, so every texel counts) and
    // scaled up smoothly. The shrunk strips are made once per background and kept until its texture goes.
    static constexpr int kSideBarStripParts = 12;
    static constexpr Uint8 kSideBarShade = 170;
    static constexpr int kSideBarShrink = 8;
    struct SideBlur {
        TextureId source = 0;
        SDL_Rect left{}, right{};  // the strips of the source they were made from
        SDL_Texture* leftTexture = nullptr;
        SDL_Texture* rightTexture = nullptr;
    };
    // The strip of t at src shrunk to about 1/kSideBarShrink each way, smooth to scale up; nullptr where the
    // renderer cannot draw into a texture.
    SDL_Texture* shrunkStrip(SDL_Texture* t, SDL_Rect src);
    SDL_Rect clipFor(const DrawCommand& cmd) const;

    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface;
    bool m_software = false;
    bool m_geometryFailed = false;  // SDL refused a batch once already (logged once)
    SdlText m_text;
    CanvasFit m_fit;
    int m_outputWidth = 0, m_outputHeight = 0;
    std::uint64_t m_frame = 0;

    std::vector<SDL_Texture*> m_textures;  // by id - 1; nullptr for a free slot
    SideBlur m_sideBlur;
    std::uint64_t m_sideBlursMade = 0;
    std::vector<TextureId> m_freeIds;

    // The last frame, resolved: reused every frame so a steady frame does not allocate.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Op> m_ops;
    SDL_Color m_clearColor{};

    std::map<std::uint32_t, Picture> m_pictures;  // by DrawCommand::picture
    DrawList m_content;                            // the picture being looked at
    // While a picture is drawn: the output position of its texture's top-left, and its texture's rect.
    bool m_intoPicture = false;
    Vec2 m_shift{};
    SDL_Rect m_pictureClip{};
    std::uint64_t m_pictureDraws = 0;
};

}  // namespace glamora
