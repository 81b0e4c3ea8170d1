#pragma once
// Which operations a layout binds, and whether downloaded content that nobody vouched for may bind them (see
// Reflection::openToContent). Every action of a layout ({"call": "Component.Operation"}, wherever it sits: button
// actions, event lists, prefab arguments) is a binding; one whose operation is not open, or that names no known
// operation (a "{parameter}" in its name included), closes the layout to such content.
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

    // The first binding ("Competition.GetGems") of the layout, or of a prefab it reaches through prefabText, that
    // such content may not make; none when every one is open.
    static std::optional<std::string> firstClosed(const nlohmann::json& layout, const PrefabText& prefabText);
    static bool isOpen(std::string_view component, std::string_view operation);
};

}  // namespace glamora
