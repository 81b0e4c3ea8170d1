#include "engine/render/RenderWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Element.h"
#include "engine/core/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/CachedPicture.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSize.h"

namespace glamora {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
// How far a translated single line may shrink to fit its box before it is cut.
constexpr float kTranslationMinScale = 0.6f;

// World (y up) to backend canvas units (y down).
Vec2 toCanvas(Vec2 world) {
    return {world.x, kCanvasHeight - world.y};
}

// A y-up rect starts at its bottom edge, a y-down one at its top, so the height goes in too: y 100
// with height 50 on a canvas 1920 high becomes 1770.
RectF clipToCanvas(const RectF& world) {
    return {world.x, kCanvasHeight - (world.y + world.h), world.w, world.h};
}

bool sameClip(const DrawCommand& c, const DrawOrder::Entry& e) {
    if (c.clipped != e.clipped) return false;
    if (!e.clipped) return true;
    RectF r = clipToCanvas(e.clip);
    return c.clip.x == r.x && c.clip.y == r.y && c.clip.w == r.w && c.clip.h == r.h;
}

Color withAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Sutherland-Hodgman against one side of an axis-aligned rect: keeps points with sign * (p[axis] - edge) >= 0.
void clipSide(const std::vector<Vec2>& in, std::vector<Vec2>& out, int axis, float edge, float sign) {
    out.clear();
    auto inside = [&](Vec2 p) { return sign * ((axis == 0 ? p.x : p.y) - edge) >= 0; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec2 a = in[i], b = in[(i + 1) % in.size()];
        bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) {
            float da = (axis == 0 ? a.x : a.y) - edge, db = (axis == 0 ? b.x : b.y) - edge;
            // The ends lie on different sides, so da - db is never zero: from -2 to 6 across edge
            // 0, t is -2 / -8 = 0.25.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
}

// The point where a ray from the rect's centre at the given angle leaves the rect.
Vec2 rayToEdge(const RectF& r, float degrees) {
    float a = degrees * kRadiansPerDegree;
    float cx = std::cos(a), cy = std::sin(a);
    float hw = r.w / 2, hh = r.h / 2;
    // A ray along an axis never meets the sides parallel to it, so that distance becomes huge and
    // the other one wins. At 0 degrees in a 200 x 100 rect tx is 100, which lands on the middle of
    // the right side.
    float tx = std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e30f;
    float ty = std::abs(cy) > 1e-6f ? hh / std::abs(cy) : 1e30f;
    float t = std::min(tx, ty);
    return {r.x + hw + cx * t, r.y + hh + cy * t};
}

}  // namespace

bool RenderWalk::overlapsVisible(std::span<const Vec2> world, const DrawOrder::Entry& entry) {
    float x0 = world[0].x, x1 = x0, y0 = world[0].y, y1 = y0;
    for (Vec2 p : world) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    RectF seen{0, 0, kCanvasWidth, kCanvasHeight};
    if (entry.clipped) {
        const float l = std::max(seen.x, entry.clip.x), b = std::max(seen.y, entry.clip.y);
        const float r = std::min(seen.x + seen.w, entry.clip.x + entry.clip.w);
        const float t = std::min(seen.y + seen.h, entry.clip.y + entry.clip.h);
        seen = {l, b, r - l, t - b};
    }
    return x1 > seen.x && x0 < seen.x + seen.w && y1 > seen.y && y0 < seen.y + seen.h;
}

TextureId RenderWalk::textureOf(const SpriteRef& sprite) {
    // Has to be read before pollTexture(), which may complete the load; otherwise a fresh texture
    // would look like an old one.
    const bool wasIn = sprite.isLoaded();
    const TextureId texture = sprite.pollTexture();
    if (texture == 0 && sprite.isLoading()) m_waiting = true;
    if (texture != 0 && !wasIn) m_uploaded = true;
    return texture;
}

void RenderWalk::build(std::span<Element* const> roots, DrawList& out) {
    out.clear();
    m_waiting = m_uploaded = false;
    m_out = &out;
    m_pictureRoot = nullptr;
    m_newCommand = false;
    m_cover = 0;
    m_order.build(roots);
    m_path.clear();
    for (const DrawOrder::Entry& entry : m_order.entries()) {
        if (m_pictureRoot && !isBelow(*entry.element, *m_pictureRoot)) closePicture();
        const std::optional<Affine> parentWorld = enterPath(m_path, entry.element, entry.world);
        if (entry.alpha <= 0) continue;
        const Button* button = nullptr;
        const CachedPicture* picture = nullptr;
        for (const auto& c : entry.element->components()) {
            if (isComponentType<Button>(c->typeName())) button = static_cast<const Button*>(c.get());
            if (isComponentType<CachedPicture>(c->typeName()) && c->enabled())
                picture = static_cast<const CachedPicture*>(c.get());
        }
        if (picture && !m_pictureRoot) openPicture(*picture, entry, parentWorld);
        const DrawOrder::Entry& drawn = m_pictureRoot ? upright(entry) : entry;
        for (const auto& component : entry.element->components()) {
            if (!component->enabled()) continue;
            const Component* c = component.get();
            const char* type = c->typeName();
            if (isComponentType<Image>(type))
                drawImage(*static_cast<const Image*>(c), button, drawn);
            else if (isComponentType<Text>(type))
                drawText(*static_cast<const Text*>(c), drawn);
            else if (isComponentType<ParticleEffect>(type))
                drawParticles(*static_cast<const ParticleEffect*>(c), drawn);
        }
    }
    if (m_pictureRoot) closePicture();
    // What an opaque picture over the whole canvas hides is never drawn.
    if (m_cover > 0) out.commands.erase(out.commands.begin(), out.commands.begin() + std::ptrdiff_t(m_cover));
    m_out = nullptr;
}

// ---- pictures of a part of the tree ----

bool RenderWalk::isBelow(const Element& element, const Element& root) {
    for (const Element* e = &element; e; e = e->parent())
        if (e == &root) return true;
    return false;
}

std::optional<Affine> RenderWalk::enterPath(std::vector<PathStep>& path, const Element* element,
                                           const Affine& world) {
    while (!path.empty() && path.back().element != element->parent()) path.pop_back();
    std::optional<Affine> parent;
    if (!path.empty()) parent = path.back().world;
    path.push_back({element, world});
    return parent;
}

void RenderWalk::openPicture(const CachedPicture& picture, const DrawOrder::Entry& entry,
                             const std::optional<Affine>& parentWorld) {
    // The content is laid out as it would be with the element upright, whatever its turn: the same products of the
    // same matrices as the tree's walk, with the element's own turn left out (upright, the very same numbers).
    const Element& e = *entry.element;
    const Affine parent = parentWorld ? *parentWorld : e.parent() ? e.parent()->localToWorldMatrix() : Affine{};
    const Vec3 scale = e.localScale();
    const Vec2 at = e.positionInParent();
    const Affine upright = parent * Affine{scale.x, 0, 0, scale.y, at.x, at.y};
    m_upright.clear();
    m_upright.push_back({&e, upright});
    m_pictureRoot = &e;
    m_picture = m_out->commands.size();

    DrawCommand& c = m_out->commands.emplace_back();
    c.kind = DrawCommand::Kind::Picture;
    c.clipped = entry.clipped;
    if (entry.clipped) c.clip = clipToCanvas(entry.clip);
    c.picture = picture.id();
    const RectF& r = entry.rect;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 p : {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
        const Vec2 q = upright.apply(p);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    c.area = clipToCanvas({x0, y0, x1 - x0, y1 - y0});
    // Shown turned as the element turns, as the world sees it (a mirrored parent turns it the other way), about
    // its pivot; clockwise on screen.
    const Affine& world = entry.world;
    const bool mirrored = (world.a * world.d - world.b * world.c) * scale.x * scale.y < 0;
    c.center = toCanvas(world.apply({0, 0}));
    c.rotation = mirrored ? e.rotation() : -e.rotation();
}

const DrawOrder::Entry& RenderWalk::upright(const DrawOrder::Entry& entry) {
    m_unturned = entry;
    m_unturned.clipped = false;
    if (entry.element != m_pictureRoot) {
        while (m_upright.size() > 1 && m_upright.back().element != entry.element->parent()) m_upright.pop_back();
        m_upright.push_back({entry.element, m_upright.back().world * entry.element->localMatrix()});
    }
    m_unturned.world = m_upright.back().world;
    return m_unturned;
}

void RenderWalk::closePicture() {
    auto& commands = m_out->commands;
    const auto count = static_cast<std::uint32_t>(commands.size() - m_picture - 1);
    if (count == 0)
        commands.pop_back();  // nothing to show
    else
        commands[m_picture].contentCount = count;
    m_pictureRoot = nullptr;
    m_newCommand = true;  // what follows is drawn over the picture, never into it
}

// ---- pictures ----

void RenderWalk::drawImage(const Image& image, const Button* button, const DrawOrder::Entry& entry) {
    Color color = withAlpha(image.color(), entry.alpha);
    if (button) {
        Color t = button->tint();
        color = {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
    }
    if (color.a <= 0) return;
    const Affine& m = entry.world;
    RectF rect = entry.rect;
    const SpriteRef& sprite = image.sprite();
    TextureId texture = sprite ? textureOf(sprite) : 0;
    if (sprite && texture == 0) return;  // a picture whose page cannot load draws nothing rather than a box

    Vec2 source = sprite ? sprite.sourceSize() : Vec2{rect.w, rect.h};
    if (sprite && (source.x <= 0 || source.y <= 0)) source = {sprite.rect().w, sprite.rect().h};
    if (image.preserveAspect() && source.x > 0 && source.y > 0 && rect.w > 0 && rect.h > 0) {
        float k = std::min(rect.w / source.x, rect.h / source.y);
        float w = source.x * k, h = source.y * k;
        rect = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
    }

    if (image.type() == Image::Type::Sliced && sprite && sprite.hasBorder()) {
        drawSliced(image, rect, m, color, entry);
        return;
    }

    // Where the trimmed pixels land inside the rect, and their texture coordinates.
    UvMap map{rect, 0, 0, 1, 1};
    if (sprite) {
        RectF px = sprite.rect();
        Vec2 off = sprite.offset();
        Vec2 page = sprite.pageSize();
        float sx = rect.w / source.x, sy = rect.h / source.y;
        float top = rect.y + rect.h - off.y * sy;
        map.quad = {rect.x + off.x * sx, top - px.h * sy, px.w * sx, px.h * sy};
        map.u0 = px.x / page.x;
        map.v0 = px.y / page.y;
        map.u1 = (px.x + px.w) / page.x;
        map.v1 = (px.y + px.h) / page.y;
    }

    RectF shown = rect;
    if (image.type() == Image::Type::Filled) {
        float amount = image.fillAmount();
        if (amount <= 0) return;
        switch (image.fillMethod()) {
            case Image::FillMethod::Horizontal:
                if (image.fillOrigin() == Image::FillOrigin::Right) shown.x += rect.w * (1 - amount);
                shown.w = rect.w * amount;
                break;
            case Image::FillMethod::Vertical:
                if (image.fillOrigin() == Image::FillOrigin::Top) shown.y += rect.h * (1 - amount);
                shown.h = rect.h * amount;
                break;
            case Image::FillMethod::Radial:
                if (amount < 1) {
                    drawRadial(image, rect, map, m, color, entry);
                    return;
                }
                break;
        }
    }
    const Vec2 quad[4] = {{shown.x, shown.y},
                          {shown.x, shown.y + shown.h},
                          {shown.x + shown.w, shown.y + shown.h},
                          {shown.x + shown.w, shown.y}};
    // An opaque picture drawn whole over the whole canvas hides all drawn before it: it starts the frame.
    const bool covers = !m_pictureRoot && image.type() == Image::Type::Simple && sprite.opaque() && color.a >= 1 &&
                        !entry.clipped && coversCanvas(quad, m);
    const std::size_t before = m_out->commands.size();
    if (covers) m_newCommand = true;
    addPolygon(quad, map, m, color, texture, entry);
    if (covers && m_out->commands.size() > before) m_cover = before;
}

bool RenderWalk::coversCanvas(std::span<const Vec2> quad, const Affine& m) {
    // Every corner of the canvas inside the convex quad (on the same side of each edge).
    Vec2 world[4];
    for (std::size_t i = 0; i < 4; ++i) world[i] = m.apply(quad[i]);
    const float winding = (world[1].x - world[0].x) * (world[2].y - world[0].y) -
                          (world[1].y - world[0].y) * (world[2].x - world[0].x);
    if (winding == 0) return false;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{kCanvasWidth, 0}, Vec2{0, kCanvasHeight}, Vec2{kCanvasWidth, kCanvasHeight}})
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 a = world[i], b = world[(i + 1) % 4];
            const float side = (b.x - a.x) * (corner.y - a.y) - (b.y - a.y) * (corner.x - a.x);
            if (side * winding < 0) return false;
        }
    return true;
}

void RenderWalk::drawSliced(const Image& image, RectF rect, const Affine& m, Color color,
                            const DrawOrder::Entry& entry) {
    const SpriteRef& sprite = image.sprite();
    RectF px = sprite.rect();
    Vec2 page = sprite.pageSize();
    float l = sprite.borderLeft(), r = sprite.borderRight(), t = sprite.borderTop(), b = sprite.borderBottom();
    // Borders keep their size (one pixel of the plain art set per unit) unless the rect is too small for them.
    const float d = sprite.density();
    float kx = l + r > rect.w * d && l + r > 0 ? rect.w / (l + r) : 1.0f / d;
    float ky = t + b > rect.h * d && t + b > 0 ? rect.h / (t + b) : 1.0f / d;
    const float xs[4] = {rect.x, rect.x + l * kx, rect.x + rect.w - r * kx, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + b * ky, rect.y + rect.h - t * ky, rect.y + rect.h};
    const float us[4] = {px.x / page.x, (px.x + l) / page.x, (px.x + px.w - r) / page.x, (px.x + px.w) / page.x};
    const float vs[4] = {(px.y + px.h) / page.y, (px.y + px.h - b) / page.y, (px.y + t) / page.y, px.y / page.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            UvMap map{{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j + 1], us[i + 1], vs[j]};
            const Vec2 quad[4] = {{xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
            addPolygon(quad, map, m, color, textureOf(sprite), entry);
        }
    }
}

// A pie of the rect from the origin side's middle, sweeping amount x 360 degrees: one triangle from the centre per
// stretch of the rect's outline between corners.
void RenderWalk::drawRadial(const Image& image, RectF rect, const UvMap& map, const Affine& m, Color color,
                            const DrawOrder::Entry& entry) {
    // Angles count counterclockwise from the right, with y up, so a clockwise fill needs a
    // negative sign.
    float start = 90;
    switch (image.fillOrigin()) {
        case Image::FillOrigin::Top:
            start = 90;
            break;
        case Image::FillOrigin::Right:
            start = 0;
            break;
        case Image::FillOrigin::Bottom:
            start = 270;
            break;
        case Image::FillOrigin::Left:
            start = 180;
            break;
    }
    const float sign = image.fillClockwise() ? -1.0f : 1.0f;
    const float sweep = image.fillAmount() * 360;
    const float cornerAngle = std::atan2(rect.h, rect.w) / kRadiansPerDegree;
    const float corners[4] = {cornerAngle, 180 - cornerAngle, 180 + cornerAngle, 360 - cornerAngle};

    // Outline points in sweep order: the start, every corner passed, the end.
    m_scratch.clear();
    m_scratch.push_back(rayToEdge(rect, start));
    // Corners sorted by how far the sweep has to travel to reach them.
    float travel[4];
    int order[4] = {0, 1, 2, 3};
    // Adding 720 keeps fmod's input positive. Clockwise from the top of a square, the corner at 45
    // is 45 degrees away and the one at 135 is 315 away.
    for (int i = 0; i < 4; ++i) travel[i] = std::fmod(sign * (corners[i] - start) + 720.0f, 360.0f);
    std::sort(order, order + 4, [&](int a, int b) { return travel[a] < travel[b]; });
    // Corners at the very start or end would repeat a point. A half fill clockwise from the top of
    // a square passes the corners at 45 and 315, giving four outline points and three triangles.
    for (int i : order)
        if (travel[i] > 0 && travel[i] < sweep) m_scratch.push_back(rayToEdge(rect, corners[i]));
    m_scratch.push_back(rayToEdge(rect, start + sign * sweep));

    const Vec2 center{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const TextureId texture = image.sprite() ? textureOf(image.sprite()) : 0;
    // A pie over half is not convex, so each triangle is cut to the quad by itself. addPolygon()
    // leaves m_scratch alone, which keeps this loop valid.
    for (std::size_t i = 0; i + 1 < m_scratch.size(); ++i) {
        const Vec2 triangle[3] = {center, m_scratch[i], m_scratch[i + 1]};
        addPolygon(triangle, map, m, color, texture, entry);
    }
}

// ---- text and particles ----

void RenderWalk::drawText(const Text& text, const DrawOrder::Entry& entry) {
    if (text.text().empty()) return;
    TextStyle style = text.style();
    style.color = withAlpha(style.color, entry.alpha);
    style.outlineColor = withAlpha(style.outlineColor, entry.alpha);
    style.shadowColor = withAlpha(style.shadowColor, entry.alpha);
    if (style.color.a <= 0) return;
    const Affine& m = entry.world;
    const RectF& r = entry.rect;
    // A line may run past its box (no wrap, or a glyph's outline): the box grown by its width and a line each way
    // must lie wholly outside for the text to be left out.
    const float mx = r.w + style.size + style.outline, my = r.h + style.size + style.outline;
    m_world.clear();
    for (Vec2 p : {Vec2{r.x - mx, r.y - my}, Vec2{r.x - mx, r.y + r.h + my}, Vec2{r.x + r.w + mx, r.y + r.h + my},
                   Vec2{r.x + r.w + mx, r.y - my}})
        m_world.push_back(m.apply(p));
    if (!m_pictureRoot && !overlapsVisible(m_world, entry)) return;
    DrawCommand& c = openCommand(DrawCommand::Kind::Text, 0, entry);
    c.text = text.translate() ? messages::view(text.text()) : std::string_view(text.text());
    if (m_renderer) style = textsize::grown(style, c.text, {r.w, r.h}, *m_renderer);
    // A translation longer than the text the box was made for: a single line shrinks, then ends in an ellipsis;
    // a wrapping text shrinks until its widest word fits a line (the English source keeps its layout exactly)
    if (c.text.data() != text.text().data() && style.minSize <= 0)
        style.minSize = style.size * kTranslationMinScale;
    c.style = style;
    c.center = toCanvas(m.apply({r.x + r.w / 2, r.y + r.h / 2}));
    c.boxSize = {r.w, r.h};
    c.rotation = -std::atan2(m.b, m.a) / kRadiansPerDegree;
    c.scale = length({m.a, m.b});
}

void RenderWalk::drawParticles(const ParticleEffect& effect, const DrawOrder::Entry& entry) {
    if (effect.particles().empty()) return;
    const TextureId texture = effect.sprite ? textureOf(effect.sprite) : 0;
    if (effect.sprite && texture == 0) return;
    UvMap map{{-0.5f, -0.5f, 1, 1}, 0, 0, 1, 1};
    if (effect.sprite) {
        RectF px = effect.sprite.rect();
        Vec2 page = effect.sprite.pageSize();
        map.u0 = px.x / page.x, map.v0 = px.y / page.y;
        map.u1 = (px.x + px.w) / page.x, map.v1 = (px.y + px.h) / page.y;
    }
    static constexpr Vec2 kUnitQuad[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    const Affine& elementToWorld = entry.world;
    for (const ParticleEffect::Particle& p : effect.particles()) {
        Color color = withAlpha(effect.colorOf(p), entry.alpha);
        if (color.a <= 0) continue;
        float side = effect.size * effect.scaleOf(p);
        float a = p.rotation * kRadiansPerDegree;
        float cs = std::cos(a) * side, sn = std::sin(a) * side;
        // Size, rotation and position in one matrix. Positions are in element space, so the
        // element's matrix goes on the left.
        Affine particle{cs, sn, -sn, cs, p.position.x, p.position.y};
        addPolygon(kUnitQuad, map, elementToWorld * particle, color, texture, entry);
    }
}

// ---- geometry ----

void RenderWalk::addPolygon(std::span<const Vec2> local, const UvMap& map, const Affine& m, Color color,
                            TextureId texture, const DrawOrder::Entry& entry) {
    m_polygon.assign(local.begin(), local.end());
    const RectF& q = map.quad;
    // Most pictures lie wholly on their pixels (untrimmed sprites, plain colours): no cutting needed.
    const bool inside = std::all_of(local.begin(), local.end(), [&](Vec2 p) {
        return p.x >= q.x && p.x <= q.x + q.w && p.y >= q.y && p.y <= q.y + q.h;
    });
    if (!inside) {
        clipSide(m_polygon, m_clipped, 0, q.x, 1);
        clipSide(m_clipped, m_polygon, 0, q.x + q.w, -1);
        clipSide(m_polygon, m_clipped, 1, q.y, 1);
        clipSide(m_clipped, m_polygon, 1, q.y + q.h, -1);
    }
    if (m_polygon.size() < 3) return;
    // What lies wholly outside the canvas or its scroll viewport never reaches the renderer (a picture's pieces
    // all go into it: it is shown turned).
    m_world.clear();
    for (Vec2 p : m_polygon) m_world.push_back(m.apply(p));
    if (!m_pictureRoot && !overlapsVisible(m_world, entry)) return;

    auto& vertices = m_out->vertices;
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < m_polygon.size(); ++i) {
        const Vec2 p = m_polygon[i];
        // Clipped points may land a hair outside the quad; a coordinate off the page makes a renderer refuse it.
        float s = q.w > 0 ? std::clamp((p.x - q.x) / q.w, 0.0f, 1.0f) : 0;
        float t = q.h > 0 ? std::clamp((q.y + q.h - p.y) / q.h, 0.0f, 1.0f) : 0;
        vertices.push_back(
            {toCanvas(m_world[i]), color, {map.u0 + (map.u1 - map.u0) * s, map.v0 + (map.v1 - map.v0) * t}});
    }
    addFan(first, static_cast<std::uint32_t>(m_polygon.size()), texture, entry);
}

void RenderWalk::addFan(std::uint32_t firstVertex, std::uint32_t count, TextureId texture,
                        const DrawOrder::Entry& entry) {
    // Opened before any index is added, since openCommand() takes the current index count as the
    // start of its range.
    DrawCommand& c = openCommand(DrawCommand::Kind::Triangles, texture, entry);
    auto& indices = m_out->indices;
    // Works for convex outlines only. Four corners from vertex 8 give 8, 9, 10 and 8, 10, 11.
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        indices.push_back(firstVertex);
        indices.push_back(firstVertex + i);
        indices.push_back(firstVertex + i + 1);
    }
    c.indexCount = static_cast<std::uint32_t>(indices.size()) - c.firstIndex;
}

DrawCommand& RenderWalk::openCommand(DrawCommand::Kind kind, TextureId texture, const DrawOrder::Entry& entry) {
    auto& commands = m_out->commands;
    if (kind == DrawCommand::Kind::Triangles && !commands.empty() && !m_newCommand) {
        DrawCommand& last = commands.back();
        if (last.kind == kind && last.texture == texture && sameClip(last, entry) &&
            last.firstIndex + last.indexCount == m_out->indices.size())
            return last;
    }
    m_newCommand = false;
    DrawCommand& c = commands.emplace_back();
    c.kind = kind;
    c.texture = texture;
    c.clipped = entry.clipped;
    if (entry.clipped) c.clip = clipToCanvas(entry.clip);
    c.firstIndex = static_cast<std::uint32_t>(m_out->indices.size());
    c.indexCount = 0;
    return c;
}

}  // namespace glamora
