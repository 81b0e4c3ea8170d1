#pragma once
// A picture drawn over its element's rect: a sprite from the atlases (or a plain colour when none), tinted by a
// colour whose alpha is the picture's opacity. Simple pictures stretch the sprite's untrimmed source over the rect;
// sliced ones keep the sprite's nine-slice borders at their size; filled ones show only a part (horizontal,
// vertical or radial, from an origin) given by the fill amount 0..1.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/resources/SpriteRef.h"

namespace glamora {

class Image final : public Component {
    GLAMORA_COMPONENT(Image)
public:
    enum class Type : std::uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial };
    // Where the fill starts. Horizontal: Left/Right; vertical: Bottom/Top; radial: the side at which the sweep
    // starts (Top sweeps from twelve o'clock), clockwise unless setFillClockwise(false).
    enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

    const SpriteRef& sprite() const { return m_sprite; }
    void setSprite(SpriteRef sprite) { m_sprite = sprite; }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    float alpha() const { return m_color.a; }
    void setAlpha(float alpha) { m_color.a = alpha; }

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod method) { m_fillMethod = method; }
    FillOrigin fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
    bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);
    // Keeps the sprite's aspect ratio, centred in the rect.
    bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool preserve) { m_preserveAspect = preserve; }
    // Whether a pointer press can stop at this picture.
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool target) { m_raycastTarget = target; }
    // The least size (local units) of the area that takes the presses, centred on the rect: a small picture on a
    // control a finger must hit (a close cross) takes presses over a larger area than it draws.
    Vec2 hitMinimum() const { return m_hitMinimum; }
    void setHitMinimum(Vec2 size) { m_hitMinimum = size; }
    // The rect that takes presses: the rect, grown about its centre to the hit minimum.
    RectF hitRect(RectF rect) const;

    // Sets the element's size to the sprite's untrimmed source size.
    void setNativeSize();

    void describe(Reflection& r) override;

private:
    SpriteRef m_sprite;
    Color m_color;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial;
    FillOrigin m_fillOrigin = FillOrigin::Top;
    bool m_fillClockwise = true;
    float m_fillAmount = 1;
    bool m_preserveAspect = false;
    bool m_raycastTarget = true;
    Vec2 m_hitMinimum;
};

}  // namespace glamora
