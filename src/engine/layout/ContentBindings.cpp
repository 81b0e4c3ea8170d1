#include "engine/layout/ContentBindings.h"

#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Element.h"

namespace glamora {

namespace {

// One description per component type, taken from a fresh instance (main thread, like every layout load).
const Reflection* reflectionOf(const std::string& component) {
    static std::map<std::string, std::optional<Reflection>> described;
    auto it = described.find(component);
    if (it == described.end()) {
        std::optional<Reflection> r;
        if (component == Element::kTypeName) {
            r.emplace();
            Element::describe(*r);
        } else if (ComponentRegistry::contains(component)) {
            r.emplace();
            ComponentRegistry::create(component)->describe(*r);
        }
        it = described.emplace(component, std::move(r)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void walk(const nlohmann::json& node, std::vector<std::string>& calls, std::set<std::string>& prefabs) {
    if (node.is_array()) {
        for (const auto& item : node) walk(item, calls, prefabs);
        return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "call")
            calls.push_back(it->is_string() ? it->get<std::string>() : it->dump());
        else if (it.key() == "prefab" && it->is_string())
            prefabs.insert(it->get<std::string>());
        walk(*it, calls, prefabs);
    }
}

}  // namespace

bool ContentBindings::isOpen(std::string_view component, std::string_view operation) {
    const Reflection* r = reflectionOf(std::string(component));
    const Reflection::OperationInfo* op = r ? r->findOperation(operation) : nullptr;
    return op && op->openToContent;
}

std::optional<std::string> ContentBindings::firstClosed(const nlohmann::json& layout, const PrefabText& prefabText) {
    constexpr std::size_t kMaxPrefabs = 256;
    std::vector<const nlohmann::json*> pending{&layout};
    std::deque<nlohmann::json> reached;  // the prefabs' layouts, kept while walked
    std::set<std::string> seen;
    while (!pending.empty()) {
        const nlohmann::json* node = pending.back();
        pending.pop_back();
        std::vector<std::string> calls;
        std::set<std::string> prefabs;
        walk(*node, calls, prefabs);
        for (const std::string& call : calls) {
            const auto dot = call.find('.');
            if (dot == std::string::npos ||
                !isOpen(std::string_view(call).substr(0, dot), std::string_view(call).substr(dot + 1)))
                return call;
        }
        for (const std::string& name : prefabs) {
            // Each prefab is walked once; a web of them too large to check is refused as a whole.
            if (!seen.insert(name).second) continue;
            if (reached.size() == kMaxPrefabs) return "(more than " + std::to_string(kMaxPrefabs) + " prefabs)";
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
