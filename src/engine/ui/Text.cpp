#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Element.h"

namespace glamora {

TextStyle Text::style() const {
    TextStyle s;
    s.font = m_font;
    s.size = m_fontSize;
    s.color = m_color;
    s.hAlign = m_hAlign;
    s.vAlign = m_vAlign;
    s.wrap = m_wrap;
    // A wrapping text keeps to its box as well: it shrinks, as far as its smallest size, when its lines would
    // run out of the box.
    s.minSize = m_bestFit || m_wrap ? std::max(1.0f, std::min(m_minFontSize, m_fontSize)) : 0;
    s.outline = m_outlineWidth;
    s.outlineColor = m_outlineColor;
    s.shadowOffset = m_shadowOffset;
    s.shadowColor = m_shadowColor;
    return s;
}

// The size and the outline set how far the lines may run past the box (see textReach).
void Text::setFontSize(float size) {
    m_fontSize = size;
    if (hasElement()) element().reachChanged();
}

void Text::setOutline(float width, Color color) {
    m_outlineWidth = width, m_outlineColor = color;
    if (hasElement()) element().reachChanged();
}

void Text::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("text", &Text::m_text);
    r.field("font", &Text::m_font);
    r.field("fontSize", &Text::m_fontSize);
    r.field("color", &Text::m_color);
    r.enumField("alignment", &Text::m_hAlign,
                {{"Left", HAlign::Left}, {"Center", HAlign::Center}, {"Right", HAlign::Right}});
    r.enumField("verticalAlignment", &Text::m_vAlign,
                {{"Top", VAlign::Top}, {"Middle", VAlign::Middle}, {"Bottom", VAlign::Bottom}});
    r.field("wrap", &Text::m_wrap);
    r.field("bestFit", &Text::m_bestFit);
    r.field("minFontSize", &Text::m_minFontSize);
    r.field("outlineWidth", &Text::m_outlineWidth);
    r.field("outlineColor", &Text::m_outlineColor);
    r.field("shadowOffset", &Text::m_shadowOffset);
    r.field("shadowColor", &Text::m_shadowColor);
    r.field("raycastTarget", &Text::m_raycastTarget);
    r.field("translate", &Text::m_translate);
}

}  // namespace glamora
