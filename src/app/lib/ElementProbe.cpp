/*
 * Turns one property of an element into a Reading and compares it with the text a script expects.
 * read() finds the component that holds the property and returns its value through number(),
 * flag() or as plain text; where a required component is missing it raises a ScenarioFailure.
 * Whether the Reading carries a number then decides how matches() compares: by value if it does,
 * by exact text if not. Nothing is kept between calls, so each read() reflects the element at that
 * moment.
 */
#include "app/lib/ElementProbe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/lib/ScenarioFailure.h"
#include "engine/core/Element.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using glamora::Element;

// The stream's default six significant digits shorten the text, so a float 0.1 widened to double
// shows as "0.1"; the unrounded double goes along because matches() compares that and not the
// text.
ElementProbe::Reading number(double v) {
    std::ostringstream out;
    out << v;
    return {out.str(), v};
}

// "#rrggbbaa", lower case, as layouts write colours.
std::string colorText(glamora::Color c) {
    static const char* digits = "0123456789abcdef";
    std::string out = "#";
    for (float v : {c.r, c.g, c.b, c.a}) {
        // Clamping first keeps the byte within 0 to 255, so both digit lookups stay inside the
        // table: 0.5 gives 127.5, rounds to 128 and is written "80".
        const int byte = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// With no number set, matches() compares the word itself, so a script has to write exactly "true"
// or "false"; "1" or "True" does not match.
ElementProbe::Reading flag(bool b) {
    return {b ? "true" : "false", std::nullopt};
}

// Fetches a component the property cannot be read without. The dereference at the end relies on
// unusable() not returning.
template <class T>
const T& need(const Element& element, const char* what) {
    auto* c = element.getComponent<T>();
    if (!c) ScenarioFailure::unusable(element.path() + " has no " + what);
    return *c;
}

}  // namespace

const char* ElementProbe::name(ElementProperty property) {
    switch (property) {
        case ElementProperty::Active:
            return "active";
        case ElementProperty::Interactable:
            return "interactable";
        case ElementProperty::Selected:
            return "selected";
        case ElementProperty::Shown:
            return "shown";
        case ElementProperty::Text:
            return "text";
        case ElementProperty::Name:
            return "name";
        case ElementProperty::Sprite:
            return "sprite";
        case ElementProperty::Alpha:
            return "alpha";
        case ElementProperty::Fill:
            return "fill";
        case ElementProperty::Value:
            return "value";
        case ElementProperty::Scale:
            return "scale";
        case ElementProperty::X:
            return "x";
        case ElementProperty::Y:
            return "y";
        case ElementProperty::WorldX:
            return "world-x";
        case ElementProperty::WorldY:
            return "world-y";
        case ElementProperty::Sibling:
            return "sibling";
        case ElementProperty::Color:
            return "color";
        case ElementProperty::Children:
            return "children";
    }
    return "?";
}

ElementProbe::Reading ElementProbe::read(const Element& element, ElementProperty property) {
    using namespace glamora;
    switch (property) {
        case ElementProperty::Active:
            return flag(element.activeInHierarchy());
        case ElementProperty::Interactable:
            return flag(need<Button>(element, "Button").interactable());
        case ElementProperty::Selected:
            return flag(Input::currentSelection() == &element);
        // An inactive element answers false before its Image is looked for, so a missing Image is
        // a failure only while the element is active.
        case ElementProperty::Shown:
            // Its picture is drawn: active, with its Image enabled (a lathered bubble, a hair not yet plucked).
            return flag(element.activeInHierarchy() && need<Image>(element, "Image").enabled());
        case ElementProperty::Text:
            // The input field is asked first, so an element with both components reports the
            // field's text.
            if (auto* field = element.getComponent<InputField>()) return {field->text(), std::nullopt};
            return {need<Text>(element, "Text").text(), std::nullopt};
        case ElementProperty::Name:
            return {element.name(), std::nullopt};
        case ElementProperty::Sprite:
            return {need<Image>(element, "Image").sprite().name(), std::nullopt};
        case ElementProperty::Alpha:
            // The group's opacity when the element fades as a group, else its picture's.
            if (auto* group = element.getComponent<CanvasGroup>()) return number(group->alpha());
            return number(need<Image>(element, "Image or CanvasGroup").alpha());
        case ElementProperty::Fill:
            return number(need<Image>(element, "Image").fillAmount());
        case ElementProperty::Value:
            return number(need<Slider>(element, "Slider").value());
        case ElementProperty::Scale:
            return number(element.localScale().x);
        case ElementProperty::X:
            return number(element.anchoredPosition().x);
        case ElementProperty::Y:
            return number(element.anchoredPosition().y);
        case ElementProperty::WorldX:
            return number(element.worldPosition().x);
        case ElementProperty::WorldY:
            return number(element.worldPosition().y);
        case ElementProperty::Sibling:
            return number(element.siblingIndex());
        case ElementProperty::Color:
            return {colorText(need<Image>(element, "Image").color()), std::nullopt};
        case ElementProperty::Children: {
            // Those on their way out this frame no longer count.
            int live = 0;
            for (const auto& child : element.children()) live += child->isDestroyed() ? 0 : 1;
            return number(live);
        }
    }
    return {};
}

bool ElementProbe::matches(const Reading& reading, const std::string& expected, std::optional<double> tolerance) {
    if (!reading.number) return reading.text == expected;
    double want = 0;
    // The whole expected text must be a number: "5px" stops early and an empty text does not
    // parse, and both count as no match, not as an error.
    auto [end, ec] = std::from_chars(expected.data(), expected.data() + expected.size(), want);
    if (ec != std::errc{} || end != expected.data() + expected.size()) return false;
    // The bound is inclusive and compared in doubles, so a tolerance of 0 is stricter than none: a
    // float 0.1 lies about 1.5e-9 from the double 0.1 and fails here, yet passes the float
    // comparison below.
    if (tolerance) return std::fabs(*reading.number - want) <= *tolerance;
    // Values live in floats: "0.1" means the float nearest 0.1.
    return static_cast<float>(*reading.number) == static_cast<float>(want);
}
