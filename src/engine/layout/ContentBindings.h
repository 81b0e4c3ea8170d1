#pragma once
// What a layout binds and places, and whether downloaded content that nobody vouched for may (see
// Reflection::openToContent and openTypeToContent). Every action of a layout ({"call": "Component.Operation"},
// wherever it sits: button actions, event lists, prefab arguments) is a binding; one whose operation is not open, or
// that names no known operation (a "{parameter}" in its name included), closes the layout to such content. So does
// every component it places whose type is not open: a behaviour whose own code grants gems or touches the store
// needs no binding to do it.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace glamora {

class ContentBindings {
public:
    // The text of a prefab a layout names ("ShowcaseStage"), or none when there is none of that name.
    using PrefabText = std::function<std::optional<std::string>(std::string_view name)>;

    // What such content may not have, in words: "binds Competition.GetGems" or "places the component Wheel", for
    // the layout or a prefab it reaches through prefabText; none when everything is open.
    static std::optional<std::string> firstClosed(const nlohmann::json& layout, const PrefabText& prefabText);
    static bool isOpen(std::string_view component, std::string_view operation);
    static bool isTypeOpen(std::string_view component);
};

}  // namespace glamora
