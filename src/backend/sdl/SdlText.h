#pragma once
// Text for the SDL renderer. Fonts come by name from <fontDir>/<name>.ttf; characters a font lacks (a name typed in
// Chinese, say) are drawn with the fallback face that has them, each run shaped with its script and direction and
// the runs placed in the order they are read. A text is broken into lines where Unicode's rules allow, at the box
// width; a text that must fit its box shrinks, then wraps, then ends in an ellipsis, given its outline and shadow.
// It is rasterised once into a texture that is kept while it keeps being drawn (entries unused for a while are
// dropped). Sizes here are output pixels: the renderer scales canvas units first.
// Colour and opacity are applied when drawing where they can be, so a fading text does not rasterise again.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/device/DrawList.h"

namespace glamora {

class SdlText {
public:
    // What to rasterise; everything that changes the pixels.
    struct Style {
        std::string_view font;
        int sizePx = 0;
        int wrapPx = 0;     // 0: no wrapping
        int fitPx = 0;        // > 0: kept within this width and fitHeightPx, shrinking as far as minSizePx, then
        int fitHeightPx = 0;  // wrapping (when the height holds more lines), then cut with an ellipsis
        int minSizePx = 0;
        int outlinePx = 0;  // 0: no outline
        HAlign align = HAlign::Center;
        std::uint32_t fill = 0xffffffff;  // 0xRRGGBBAA; baked only with an outline
        std::uint32_t outline = 0;        // 0xRRGGBBAA
        bool shadow = false;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        SDL_Texture* shadow = nullptr;  // white silhouette, tinted with the shadow colour when drawn
        int width = 0, height = 0;
        bool tinted = false;  // drawn white in the texture: apply the fill colour as a colour modulation
    };

    // smooth: sample the textures smoothly when scaled or turned (not on the software renderer, where it is slow).
    SdlText(SDL_Renderer* renderer, std::string fontDir, bool smooth);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // The texture for a text, made on first use; nullptr when there is nothing to draw (empty text, no font).
    // The pointer stays valid until evict() drops the entry.
    const Texture* find(std::string_view text, const Style& style, std::uint64_t frame);
    // Whether find() has the text's texture already (nothing to rasterise).
    bool has(std::string_view text, const Style& style) const;
    // Size in pixels of the text laid out as find() would draw it.
    Vec2 measure(std::string_view text, const Style& style) { return extent(text, style).size; }
    struct Extent {
        Vec2 size;
        int lines = 0;
    };
    Extent extent(std::string_view text, const Style& style);
    // Drops entries not used since `frame - keepFrames`, the longest unused first, while all entries together hold
    // more than keepBytes of texture.
    void evict(std::uint64_t frame, std::uint64_t keepFrames, std::size_t keepBytes);
    std::size_t size() const { return m_entries.size(); }
    std::size_t fontCount() const { return m_fonts.size(); }

private:
    struct Key {
        std::string text;
        std::string font;
        Style style;  // style.font is not used here: `font` holds the name
    };
    struct KeyView {
        std::string_view text;
        std::string_view font;
        const Style& style;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.font, k.style}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static bool same(const KeyView& a, const KeyView& b);
        static KeyView view(const Key& k) { return {k.text, k.font, k.style}; }
        bool operator()(const Key& a, const Key& b) const { return same(view(a), view(b)); }
        bool operator()(const KeyView& a, const Key& b) const { return same(a, view(b)); }
        bool operator()(const Key& a, const KeyView& b) const { return same(view(a), b); }
    };
    struct Entry {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };

    // The faces a line is drawn with: the named font, and the fallbacks for the characters it lacks (kFallbacks,
    // in order), each opened the first time a line needs it.
    static constexpr std::size_t kFallbackCount = 10;
    struct Faces {
        TTF_Font* main = nullptr;
        SdlText* owner = nullptr;  // null: no fallbacks
        int sizePx = 0, outlinePx = 0;
        mutable TTF_Font* fallbacks[kFallbackCount] = {};
        mutable bool tried[kFallbackCount] = {};
        // The first face that has the character: the main one, else the first fallback with it (the main one when
        // none has it, which draws its box).
        TTF_Font* faceFor(char32_t cp) const;
    };
    // A line of a paragraph; rightToLeft: the paragraph reads right to left.
    struct Line {
        std::string text;
        bool rightToLeft = false;
    };
    // The lines of a text at a size, as drawn.
    struct Layout {
        int sizePx = 0;
        std::vector<Line> lines;
    };
    // A piece of a line in one face and one direction.
    struct Run {
        std::string_view text;
        TTF_Font* font;
        bool rightToLeft;
    };
    TTF_Font* font(std::string_view name, int sizePx, int outlinePx);
    Faces faces(std::string_view name, int sizePx, int outlinePx);
    // The line's runs, left to right as they are seen.
    static void runsOf(const Faces& faces, const Line& line, std::vector<Run>& runs);
    static int lineWidth(const Faces& faces, const Line& line);
    // The line in white (or color), its runs side by side on one baseline; nullptr for nothing to draw.
    static SDL_Surface* renderLine(const Faces& faces, const Line& line, SDL_Color color);
    static void breakLines(const Faces& faces, std::string_view text, int wrapPx, std::vector<Line>& lines);
    // The text laid out in its style: at its size, or as fitted to style.fitPx x style.fitHeightPx.
    Layout layout(std::string_view text, const Style& style);
    SDL_Surface* rasterise(const Layout& layout, const Style& style);

    SDL_Renderer* m_renderer;
    std::string m_fontDir;
    bool m_smooth;
    bool m_ttfReady = false;
    struct LoadedFont {
        TTF_Font* font;
        std::uint64_t lastUsed;
    };
    std::map<std::string, LoadedFont, std::less<>> m_fonts;  // by "<name>/<size>/<outline>"
    std::set<std::string, std::less<>> m_missingFonts;       // names that did not open, said once
    bool m_hasFallback[kFallbackCount] = {};                  // each fallback's file is there
    std::uint64_t m_frame = 0;                               // of the last find()
    using Entries = std::unordered_map<Key, Entry, KeyHash, KeyEqual>;
    Entries m_entries;
};

}  // namespace glamora
