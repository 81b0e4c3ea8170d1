/*
 * Walks the tree under each root and measures, for the active controls not excluded by name, the
 * box around whatever takes presses on their behalf. walk finds the controls, and addCatchers
 * merges the corners of the pictures and texts below one into a Box in world space. A control
 * whose box is too narrow or too low becomes one line of the result. Nested controls stay out of
 * the outer box and are measured when walk reaches them.
 */
#include "app/lib/TapTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Element.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace {

using glamora::Element;
using glamora::Vec2;

// Whether a press on the element goes to one of its own components (the nearest handler on the way up).
bool isControl(const Element& e) {
    for (const auto& c : e.components())
        if (c->enabled() && (dynamic_cast<const glamora::PointerClickHandler*>(c.get()) ||
                             dynamic_cast<const glamora::PointerDownHandler*>(c.get())))
            return true;
    return false;
}

struct Box {
    // Starts inverted, so the first point added sets both ends of each axis, and x0 > x1 means
    // that nothing was added. x0 has to be declared first because the others are initialised from
    // it.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool empty() const { return x0 > x1; }
    void add(Vec2 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
};

// Adds the world bounds of what catches presses in e and below it, down to the next control.
void addCatchers(const Element& e, const Element& control, Box& box) {
    // The control being measured is exempt from the stop, or its own picture would not count.
    if (!e.activeInHierarchy() || (&e != &control && isControl(e))) return;
    glamora::RectF rect = e.localRect();
    bool catches = false;
    if (const auto* image = e.getComponent<glamora::Image>(); image && image->enabled() && image->raycastTarget()) {
        rect = image->hitRect(rect);
        catches = true;
    }
    if (const auto* text = e.getComponent<glamora::Text>(); text && text->enabled() && text->raycastTarget())
        catches = true;
    if (catches) {
        const glamora::Affine m = e.localToWorldMatrix();
        for (Vec2 p : {Vec2{rect.x, rect.y}, Vec2{rect.x + rect.w, rect.y}, Vec2{rect.x, rect.y + rect.h},
                       Vec2{rect.x + rect.w, rect.y + rect.h}})
            box.add(m.apply(p));
    }
    for (std::size_t i = 0; i < e.childCount(); ++i) addCatchers(*e.child(i), control, box);
}

void walk(const Element& e, float least, const std::string& except, std::vector<std::string>& found) {
    if (!e.activeInHierarchy() || e.isDestroyed()) return;
    if (isControl(e) && (except.empty() || e.name() != except)) {
        Box box;
        addCatchers(e, e, box);
        if (!box.empty()) {
            const float w = box.x1 - box.x0, h = box.y1 - box.y0;
            // Half a unit is tolerated, in step with the rounding of the message: for a least of
            // 44, 43.5 passes and 43.4 is listed as 43.
            if (w < least - 0.5f || h < least - 0.5f)
                found.push_back(e.path() + ": " + std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h)));
        }
    }
    for (std::size_t i = 0; i < e.childCount(); ++i) walk(*e.child(i), least, except, found);
}

}  // namespace

std::vector<std::string> smallTapTargets(std::span<Element* const> roots, float least, const std::string& except) {
    std::vector<std::string> found;
    for (const Element* root : roots) walk(*root, least, except, found);
    return found;
}
