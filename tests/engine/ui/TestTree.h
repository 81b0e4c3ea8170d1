#pragma once
// Small trees for the widget, input and render tests: a full-screen canvas whose local space is world space, and
// rects placed by their centre in their parent's rect (from its bottom-left corner).
#include <memory>
#include <string>

#include "engine/core/Element.h"

namespace glamora::testing {

inline std::unique_ptr<Element> makeCanvas(const std::string& name = "Canvas") {
    auto canvas = std::make_unique<Element>(name);
    canvas->setAnchorMin({0, 0});
    canvas->setAnchorMax({1, 1});
    canvas->setSizeDelta({0, 0});
    canvas->setPivot({0, 0});
    return canvas;
}

inline Element& addRect(Element& parent, const std::string& name, Vec2 center, Vec2 size) {
    Element& e = parent.createChild(name);
    e.setAnchorMin({0, 0});
    e.setAnchorMax({0, 0});
    e.setPivot({0.5f, 0.5f});
    e.setSizeDelta(size);
    e.setAnchoredPosition(center);
    return e;
}

}  // namespace glamora::testing
