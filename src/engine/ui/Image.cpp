/*
 * Works out the values of a picture that take more than a plain store: the clamped fill amount,
 * the element size that matches the sprite, and the grown press area. It also names the fields a
 * layout can set.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Element.h"

namespace glamora {

void Image::setFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    if (!m_sprite) return;
    Vec2 source = m_sprite.sourceSize();
    // A sprite without a usable source size falls back to the size of its rect.
    if (source.x <= 0 || source.y <= 0) source = {m_sprite.rect().w, m_sprite.rect().h};
    // Density is sprite pixels per local unit: a 200 pixel source at density 2 makes the element
    // 100 units wide.
    element().setSize({source.x / m_sprite.density(), source.y / m_sprite.density()});
}

RectF Image::hitRect(RectF rect) const {
    // Half of the missing size goes on each side: a width of 30 with a minimum of 80 grows by 25
    // left and right. A rect already large enough grows by 0.
    const float growX = std::max(0.0f, m_hitMinimum.x - rect.w) / 2, growY = std::max(0.0f, m_hitMinimum.y - rect.h) / 2;
    return {rect.x - growX, rect.y - growY, rect.w + 2 * growX, rect.h + 2 * growY};
}

void Image::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("sprite", &Image::m_sprite);
    r.field("color", &Image::m_color);
    r.enumField("imageType", &Image::m_type, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    r.enumField(
        "fillMethod", &Image::m_fillMethod,
        {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial", FillMethod::Radial}});
    r.enumField("fillOrigin", &Image::m_fillOrigin,
                {{"Left", FillOrigin::Left},
                 {"Right", FillOrigin::Right},
                 {"Bottom", FillOrigin::Bottom},
                 {"Top", FillOrigin::Top}});
    r.field("fillClockwise", &Image::m_fillClockwise);
    r.field("fillAmount", &Image::m_fillAmount);
    r.field("preserveAspect", &Image::m_preserveAspect);
    r.field("raycastTarget", &Image::m_raycastTarget);
    r.field("hitMinimum", &Image::m_hitMinimum);
}

}  // namespace glamora
