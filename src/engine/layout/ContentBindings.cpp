/*
 * Looks for the first component type or bound action in a layout that is not open to content, and
 * follows the layout's prefabs to do so. The walk keeps its own stack of JSON documents, so a
 * chain of prefabs does not recurse. Component and operation names are looked up in reflection,
 * and a name that reflection does not know counts as closed.
 */
#include "engine/layout/ContentBindings.h"

#include <deque>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/layout/LayoutNames.h"

namespace glamora {

bool ContentBindings::isOpen(std::string_view component, std::string_view operation) {
    const Reflection* r = LayoutNames::reflectionOf(component);
    const Reflection::OperationInfo* op = r ? r->findOperation(operation) : nullptr;
    return op && op->openToContent;
}

bool ContentBindings::isTypeOpen(std::string_view component) {
    const Reflection* r = LayoutNames::reflectionOf(component);
    return r && r->isTypeOpenToContent();
}

std::optional<std::string> ContentBindings::firstClosed(const nlohmann::json& layout, const PrefabText& prefabText) {
    constexpr std::size_t kMaxPrefabs = 256;
    std::vector<const nlohmann::json*> pending{&layout};
    // A deque keeps its elements in place on push_back, so the pointers in pending stay valid as
    // more prefabs arrive.
    std::deque<nlohmann::json> reached;  // the prefabs' layouts, kept while walked
    std::set<std::string> seen;
    while (!pending.empty()) {
        const nlohmann::json* node = pending.back();
        pending.pop_back();
        const LayoutNames names = LayoutNames::of(*node);
        for (const std::string& type : names.types)
            if (!isTypeOpen(type)) return "places the component " + type;
        for (const std::string& call : names.calls) {
            // "Competition.GetGems" splits into "Competition" and "GetGems"; a call without a dot
            // names no component and is refused as it stands.
            const auto dot = call.find('.');
            if (dot == std::string::npos ||
                !isOpen(std::string_view(call).substr(0, dot), std::string_view(call).substr(dot + 1)))
                return "binds " + call;
        }
        for (const std::string& name : names.prefabs) {
            // Each prefab is walked once; a web of them too large to check is refused as a whole.
            if (!seen.insert(name).second) continue;
            // Checked before the prefab is fetched: with 256 already parsed, the next new name
            // ends the walk.
            if (reached.size() == kMaxPrefabs) return "uses more than " + std::to_string(kMaxPrefabs) + " prefabs";
            auto text = prefabText(name);
            if (!text) continue;  // a missing prefab fails the load by itself
            auto parsed = nlohmann::json::parse(*text, nullptr, false);
            if (parsed.is_discarded()) continue;
            reached.push_back(std::move(parsed));
            pending.push_back(&reached.back());
        }
    }
    return std::nullopt;
}

}  // namespace glamora
