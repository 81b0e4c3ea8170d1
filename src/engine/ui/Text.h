#pragma once
// A text label laid out inside its element's rect: font, size, colour, alignment, wrapping, outline and shadow.
// The backend lays out and rasterises it; the render walk hands it the box.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/device/DrawList.h"

namespace glamora {

class Text final : public Component {
    GLAMORA_COMPONENT(Text)
public:
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::string& font() const { return m_font; }
    void setFont(std::string font) { m_font = std::move(font); }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign align) { m_hAlign = align; }
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign align) { m_vAlign = align; }
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap) { m_wrap = wrap; }
    // A text that must keep to its box (a name on its plate): too wide or too tall, it shrinks as far as
    // minFontSize, then wraps when the box holds more lines, then ends in an ellipsis. A wrapping text always keeps
    // to its box.
    bool bestFit() const { return m_bestFit; }
    void setBestFit(bool fit, float minFontSize) { m_bestFit = fit, m_minFontSize = minFontSize; }
    float minFontSize() const { return m_minFontSize; }
    float outlineWidth() const { return m_outlineWidth; }
    Color outlineColor() const { return m_outlineColor; }
    void setOutline(float width, Color color);
    Vec2 shadowOffset() const { return m_shadowOffset; }
    Color shadowColor() const { return m_shadowColor; }
    void setShadow(Vec2 offset, Color color) { m_shadowOffset = offset, m_shadowColor = color; }
    // Whether the text is a source text drawn in the player's language (a player's name or a number is not).
    bool translate() const { return m_translate; }
    void setTranslate(bool translate) { m_translate = translate; }
    // Texts let the pointer through unless a layout makes one a target.
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool target) { m_raycastTarget = target; }

    // The style the backend draws with (the colour's alpha not yet multiplied by canvas groups).
    TextStyle style() const;

    void describe(Reflection& r) override;

private:
    std::string m_text;
    std::string m_font = "text";
    float m_fontSize = 40;
    Color m_color{0.2f, 0.2f, 0.2f, 1};
    HAlign m_hAlign = HAlign::Center;
    VAlign m_vAlign = VAlign::Middle;
    bool m_wrap = true;
    bool m_bestFit = false;
    float m_minFontSize = 24;
    float m_outlineWidth = 0;
    Color m_outlineColor{0, 0, 0, 1};
    Vec2 m_shadowOffset;
    Color m_shadowColor{0, 0, 0, 0.5f};
    bool m_raycastTarget = false;
    bool m_translate = true;
};

}  // namespace glamora
