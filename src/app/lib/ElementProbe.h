#pragma once
// Reads what a player would see of an element, for "expect" and "wait-until": its activity, texts, picture,
// opacity, fill, slider value, scale, positions, drawing order and whether it is the current selection.
#include <optional>
#include <string>

#include "app/lib/ScenarioCommand.h"

namespace glamora {
class Element;
}

class ElementProbe {
public:
    struct Reading {
        std::string text;              // as a script would write it ("true", "Lilly", "0.5")
        std::optional<double> number;  // for the number properties
    };
    // The property's value; a ScenarioFailure (exit 2) when the element has nothing the property reads.
    static Reading read(const glamora::Element& element, ElementProperty property);
    // Whether the reading matches the expected text (numbers within the tolerance, or exactly).
    static bool matches(const Reading& reading, const std::string& expected, std::optional<double> tolerance);
    static const char* name(ElementProperty property);
};
