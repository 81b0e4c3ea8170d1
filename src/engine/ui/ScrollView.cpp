/*
 * Scrolls a content element by shifting its anchored position and pulling it back inside limits
 * measured in the viewport's space. Drag events move the content at once, while update turns the
 * distance covered between frames into m_velocity and, once the drag ends, spends it as a glide.
 * Jumps made by setNormalizedPosition, scrollIntoView or scrollBy reset both m_velocity and
 * m_previousPosition, or update would read the jump as finger speed. The private helpers use the
 * content unchecked, so their callers test it for null first.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Element.h"

namespace glamora {

namespace {

// Limits of one axis: how far the content must move so that it covers the view (or, when smaller, sits at the
// start edge: the top for the vertical axis, the left for the horizontal one).
float correction(float contentMin, float contentMax, float viewMin, float viewMax, bool startAtMax) {
    // Content no longer than the view is pinned to its start edge. With a view of 0..100 and
    // content at 0..60, the vertical axis returns 100 - 60 = 40, which lifts the content to
    // 40..100.
    if (contentMax - contentMin <= viewMax - viewMin) return startAtMax ? viewMax - contentMax : viewMin - contentMin;
    // From here the content is longer than the view, so at most one end can leave a gap. Over a
    // view of 0..100, content at 20..200 returns -20 and content at -150..80 returns 20.
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0;
}

}  // namespace

// Takes the smallest and largest of all four corners, because content rotated or flipped relative
// to the viewport has no fixed corner that is lowest or leftmost.
void ScrollView::measure(Span& x, Span& y) const {
    const Element& view = *clipElement();
    RectF v = view.localRect();
    x = {0, 0, v.x, v.x + v.w};
    y = {0, 0, v.y, v.y + v.h};
    Vec2 corners[4];
    m_content->worldCorners(corners);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = view.worldToLocal(corners[i]);
        x.contentMin = i == 0 ? p.x : std::min(x.contentMin, p.x);
        x.contentMax = i == 0 ? p.x : std::max(x.contentMax, p.x);
        y.contentMin = i == 0 ? p.y : std::min(y.contentMin, p.y);
        y.contentMax = i == 0 ? p.y : std::max(y.contentMax, p.y);
    }
}

void ScrollView::moveContent(Vec2 viewportDelta) {
    const Element& view = *clipElement();
    Element* parent = m_content->parent();
    if (parent == &view || !parent) {
        m_content->setAnchoredPosition(m_content->anchoredPosition() + viewportDelta);
        return;
    }
    // The anchored position is in the parent's space, so the distance is converted by mapping two
    // points and subtracting, which cancels the offset between the spaces. Under a parent scaled
    // by 2 relative to the view, a move of 10 becomes 5.
    Vec2 from = parent->worldToLocal(view.localToWorld({0, 0}));
    Vec2 to = parent->worldToLocal(view.localToWorld(viewportDelta));
    m_content->setAnchoredPosition(m_content->anchoredPosition() + (to - from));
}

void ScrollView::clamp(bool& movedX, bool& movedY) {
    Span x, y;
    measure(x, y);
    Vec2 d{m_horizontal ? correction(x.contentMin, x.contentMax, x.viewMin, x.viewMax, false) : 0,
           m_vertical ? correction(y.contentMin, y.contentMax, y.viewMin, y.viewMax, true) : 0};
    // The threshold keeps rounding noise from counting as a hit on the edge, which would make
    // update stop a glide. An axis the view does not scroll has a correction of 0 and is left
    // alone.
    movedX = std::abs(d.x) > 1e-4f;
    movedY = std::abs(d.y) > 1e-4f;
    if (movedX || movedY) moveContent(d);
}

Vec2 ScrollView::normalizedPosition() const {
    if (!m_content) return {};
    Span x, y;
    measure(x, y);
    // With a view of 0..100 and content at -50..250, room is 300 - 100 = 200 and the result 50 /
    // 200 = 0.25. Content that fits leaves no room and reads as 0, so nothing is divided by zero.
    auto axis = [](const Span& s) {
        float room = (s.contentMax - s.contentMin) - (s.viewMax - s.viewMin);
        return room > 0 ? std::clamp((s.viewMin - s.contentMin) / room, 0.0f, 1.0f) : 0.0f;
    };
    return {axis(x), axis(y)};
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    if (!m_content) return;
    Span x, y;
    measure(x, y);
    auto shift = [](const Span& s, float t) {
        float room = (s.contentMax - s.contentMin) - (s.viewMax - s.viewMin);
        if (room <= 0) return 0.0f;
        // The inverse of normalizedPosition: t = 0.25 with a room of 200 and viewMin 0 wants the
        // content's low edge at -50. Limiting t to 0..1 keeps the view covered on this axis.
        float wantedMin = s.viewMin - std::clamp(t, 0.0f, 1.0f) * room;
        return wantedMin - s.contentMin;
    };
    moveContent({m_horizontal ? shift(x, position.x) : 0, m_vertical ? shift(y, position.y) : 0});
    m_velocity = {};
    m_previousPosition = m_content->anchoredPosition();
}

void ScrollView::scrollIntoView(const Element& target) {
    if (!m_content) return;
    const Element& view = *clipElement();
    RectF v = view.localRect();
    Vec2 corners[4];
    target.worldCorners(corners);
    Vec2 lo = view.worldToLocal(corners[0]), hi = lo;
    for (Vec2 c : corners) {
        Vec2 p = view.worldToLocal(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A target already in view gives 0. With a view of 0..100, a target at 120..150 gives -50 and
    // ends at 70..100; one that sticks out at both ends is aligned by its low edge.
    auto shift = [](float lo, float hi, float viewLo, float viewHi) {
        if (lo < viewLo) return viewLo - lo;
        if (hi > viewHi) return viewHi - hi;
        return 0.0f;
    };
    moveContent(
        {m_horizontal ? shift(lo.x, hi.x, v.x, v.x + v.w) : 0, m_vertical ? shift(lo.y, hi.y, v.y, v.y + v.h) : 0});
    bool mx, my;
    clamp(mx, my);
    m_velocity = {};
    m_previousPosition = m_content->anchoredPosition();
}

void ScrollView::onBeginDrag(const PointerEvent&) {
    if (!m_content) return;
    m_dragging = true;
    m_velocity = {};
    m_previousPosition = m_content->anchoredPosition();
}

// The difference of two converted points keeps only the movement, so scrollBy can pass the origin
// as its start. Clamping at every step drops whatever the pointer travels past an edge, so the
// content follows again as soon as the pointer turns back.
void ScrollView::dragContent(Vec2 worldFrom, Vec2 worldTo) {
    const Element& view = *clipElement();
    Vec2 d = view.worldToLocal(worldTo) - view.worldToLocal(worldFrom);
    moveContent({m_horizontal ? d.x : 0, m_vertical ? d.y : 0});
    bool mx, my;
    clamp(mx, my);
}

void ScrollView::scrollBy(Vec2 amount) {
    if (!m_content) return;
    if (!m_vertical && amount.x == 0) amount = {-amount.y, 0};
    dragContent({0, 0}, amount);
    // The jump is not a flick: no glide now, and none measured into a drag in progress.
    m_velocity = {};
    m_previousPosition = m_content->anchoredPosition();
}

void ScrollView::onDrag(const PointerEvent& event) {
    if (!m_content || !m_dragging) return;
    dragContent(event.position - event.delta, event.position);
}

// Leaves m_velocity as it is: the next update glides with it, or clears it when inertia is off.
void ScrollView::onEndDrag(const PointerEvent&) {
    m_dragging = false;
}

// A held drag asks for updates even when the pointer rests, since those frames bring the smoothed
// speed down and a release after a pause then starts no flick.
double ScrollView::nextChangeIn() const {
    return m_dragging || m_velocity.x != 0 || m_velocity.y != 0 ? 0 : kNoChange;
}

void ScrollView::update(float dt) {
    if (!m_content || dt <= 0) return;
    Vec2 position = m_content->anchoredPosition();
    if (m_dragging) {
        // Follow the finger's speed, smoothed over a few frames, so the glide starts at the speed of the flick.
        Vec2 measured = (position - m_previousPosition) * (1 / dt);
        // The weight grows with the frame time: at 0.02 s the velocity moves a fifth of the way to
        // the measured speed, and from 0.1 s on it takes that speed outright.
        float k = std::min(1.0f, dt * 10);
        m_velocity = m_velocity + (measured - m_velocity) * k;
    } else if (m_inertia && (m_velocity.x != 0 || m_velocity.y != 0)) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: at the default
        // 0.135, a speed of 1000 is 135 after one second, however many frames that took. The curve
        // never reaches zero by itself, hence the cut-off below 1 unit per second.
        m_velocity = m_velocity * std::pow(m_decelerationRate, dt);
        if (std::abs(m_velocity.x) < 1) m_velocity.x = 0;
        if (std::abs(m_velocity.y) < 1) m_velocity.y = 0;
        // The velocity was measured from anchored positions, so it is already in the parent's
        // space and needs no conversion by moveContent.
        m_content->setAnchoredPosition(position + m_velocity * dt);
        bool mx, my;
        clamp(mx, my);
        // Only the axis that hit its limit stops; the other keeps gliding.
        if (mx) m_velocity.x = 0;
        if (my) m_velocity.y = 0;
    } else {
        m_velocity = {};
        // Content that changed size or was moved by code comes back inside its limits.
        bool mx, my;
        clamp(mx, my);
    }
    m_previousPosition = m_content->anchoredPosition();
}

void ScrollView::describe(Reflection& r) {
    r.openTypeToContent();
    r.field("content", &ScrollView::m_content);
    r.optionalField("viewport", &ScrollView::m_viewport);
    r.field("horizontal", &ScrollView::m_horizontal);
    r.field("vertical", &ScrollView::m_vertical);
    r.field("inertia", &ScrollView::m_inertia);
    r.field("decelerationRate", &ScrollView::m_decelerationRate);
}

}  // namespace glamora
