#include "app/lib/TextOverflow.h"

#include <cmath>
#include <sstream>

#include "engine/device/Backend.h"

namespace {

// Rounding of the measure (whole pixels at the renderer's scale) and of glyph outlines.
constexpr float kSlack = 1.5f;

std::string describe(const glamora::DrawCommand& c, glamora::Vec2 takes) {
    std::ostringstream out;
    out << "\"" << c.text << "\" at " << c.style.size << " takes " << std::lround(takes.x) << "x" << std::lround(takes.y)
        << " in a box of " << std::lround(c.boxSize.x) << "x" << std::lround(c.boxSize.y);
    return out.str();
}

}  // namespace

std::vector<std::string> overflowingTexts(const glamora::DrawList& frame, glamora::Renderer& renderer) {
    std::vector<std::string> found;
    for (const glamora::DrawCommand& c : frame.commands) {
        if (c.kind != glamora::DrawCommand::Kind::Text || c.text.empty()) continue;
        const glamora::TextStyle& s = c.style;
        const glamora::Vec2 box = c.boxSize;
        const glamora::Vec2 oneLine = renderer.measureText(c.text, s, 0);
        const glamora::Vec2 laidOut = s.wrap ? renderer.measureText(c.text, s, box.x) : oneLine;
        const bool cut = s.minSize > 0;  // the renderer shrinks it (and cuts a single line) to the box's width
        const bool lines = laidOut.y > oneLine.y + s.size / 2 || c.text.find('\n') != std::string_view::npos;
        // A single line is as tall as its letters; lines of text as tall as their block, less the last line's
        // leading.
        const float tall = lines ? laidOut.y - (oneLine.y - s.size) : s.size;
        // The letters keep to the box; their outline may run over it, as the renderer's line breaking allows.
        const bool tooWide = !cut && laidOut.x > box.x + 2 * s.outline + kSlack;
        const bool tooTall = tall > box.y + kSlack;
        if (tooWide || tooTall) found.push_back(describe(c, {laidOut.x, tall}));
    }
    return found;
}
