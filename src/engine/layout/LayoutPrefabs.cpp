// A layout's "prefab" entries: the prefab found and parsed once per build, its parameters bound to the entry's
// arguments, the entry's own keys merged over it.
#include "engine/layout/LayoutBuild.h"

#include "engine/core/Log.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"

namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// Returns the shared parsed prefab, which callers must copy before changing. Failures are stored
// as well: a second use of a broken prefab reports the same problem at its own path without
// reading the file again.
const json* LayoutLoader::Build::cachedPrefab(const std::string& name, const std::string& path) {
    // The name becomes part of a file path, so a refused name must stop before the path is put
    // together.
    if (!isSafeFileName(name)) {
        m_context.error(path, "\"" + name + "\" is not a prefab name");
        return nullptr;
    }
    auto it = m_prefabs.find(name);
    if (it == m_prefabs.end()) {
        CachedPrefab cached;
        std::string file = m_layoutDir + "/prefabs/" + name + ".json";
        std::optional<std::string> text;
        // The owner's lookup on the shelf comes first, then the file in the layout directory, and
        // findAny only when both gave nothing. When the shelf supplies the text, file is set to
        // its source so that later messages name the right place.
        auto brought = m_shelf->find(name, m_owner);
        if (!brought && !(text = readFileText(file))) brought = m_shelf->findAny(name);
        if (brought) {
            file = brought->source;
            text = brought->text;
        }
        if (text) {
            try {
                cached.parsed = parseBounded(*text);
                if (!cached.parsed.is_object()) cached.problem = "prefab " + file + " is not a JSON object";
            } catch (const std::exception& e) {
                cached.problem = "prefab " + file + " is not valid JSON (" + e.what() + ")";
            }
        } else {
            cached.problem = "no prefab \"" + name + "\" (" + file + ")";
        }
        it = m_prefabs.emplace(name, std::move(cached)).first;
    }
    if (!it->second.problem.empty()) {
        m_context.error(path, it->second.problem);
        return nullptr;
    }
    return &it->second.parsed;
}

// The entry must have a "prefab" key, since the const lookup does not allow a missing one.
// Returned pointers lead into m_owned and stay in use while nested calls add to it, so that
// container must not move its elements as it grows.
json* LayoutLoader::Build::instance(const json& entry, const std::string& path, int depth) {
    if (!entry["prefab"].is_string()) {
        m_context.error(path + "/prefab", "expected a prefab name");
        return nullptr;
    }
    if (depth >= kMaxPrefabDepth) {
        m_context.error(path + "/prefab",
                        "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth) + " (a cycle?)");
        return nullptr;
    }
    std::string name = entry["prefab"].get<std::string>();
    const json* base = cachedPrefab(name, path + "/prefab");
    if (!base) return nullptr;
    // Parameters and merging change the JSON, so each use works on its own copy and the cached
    // prefab stays as parsed.
    json* made = &m_owned.emplace_back(*base);
    // Binding comes before the nested prefab is made, so that the inner "args" already hold this
    // prefab's values. Merging runs from the inside out: for an entry using A, itself made from B,
    // B's keys come first, A's go over them and the entry's own go last.
    if (!bindParameters(*made, entry, name, path)) return nullptr;
    if (made->contains("prefab")) {
        // A prefab made from another: that one's keys are this file's, with its own arguments.
        made = instance(*made, path + "/prefab{prefab " + name + "}", depth + 1);
        if (!made) return nullptr;
    }
    mergeInto(*made, entry, path);
    return made;
}

// Starts from a copy of the outer bindings, so a repeat's variable is visible inside the prefab
// unless a parameter has the same name. With params {"label": null, "w": 200} and args {"label":
// "Go"}, label becomes "Go" and w 200; leaving out label is an error, because a null default marks
// a required parameter.
bool LayoutLoader::Build::bindParameters(json& copy, const json& entry, const std::string& name, const std::string& path) {
    Vars vars = m_vars;
    bool ok = true;
    const json none = json::object();
    const json* params = &none;
    if (auto p = copy.find("params"); p != copy.end()) {
        if (!p->is_object()) {
            m_context.error(path + "{prefab " + name + "}/params", "expected {\"name\": default, ...}");
            return false;
        }
        params = &*p;
    }
    const json* args = &none;
    if (auto a = entry.find("args"); a != entry.end()) {
        if (!a->is_object()) {
            m_context.error(path + "/args", "expected {\"name\": value, ...}");
            return false;
        }
        args = &*a;
    }
    // Problems with single arguments only clear ok, so one load reports all of them before giving
    // up.
    for (const auto& [key, value] : args->items())
        if (!params->contains(key)) {
            m_context.error(path + "/args/" + key, "prefab " + name + " has no parameter \"" + key + "\"");
            ok = false;
        }
    for (const auto& [key, fallback] : params->items()) {
        auto given = args->find(key);
        if (given != args->end()) {
            vars[key] = *given;
        } else if (fallback.is_null()) {
            m_context.error(path + "/args", "prefab " + name + " needs the parameter \"" + key + "\"");
            ok = false;
        } else {
            vars[key] = fallback;
        }
    }
    if (!ok) return false;
    // params points into copy, so it can be erased only after the loops. It goes before the
    // substitution, as it is no part of the element.
    copy.erase("params");
    if (!vars.empty()) substitute(copy, vars);
    return true;
}

// over wins, but how depends on the key: a rect merges key by key, components by type, children by
// name, and anything else replaces the base value whole.
void LayoutLoader::Build::mergeInto(json& base, const json& over, const std::string& path) {
    for (const auto& [key, value] : over.items()) {
        if (key == "prefab" || key == "args") continue;
        // A base rect with pos and size keeps its size when the entry gives only pos.
        if (key == "rect" && value.is_object() && base.contains("rect") && base["rect"].is_object()) {
            for (const auto& [k, v] : value.items()) base["rect"][k] = v;
        } else if (key == "components" && value.is_array()) {
            if (!base.contains("components") || !base["components"].is_array()) base["components"] = json::array();
            for (const auto& comp : value) {
                // The first component of the same type takes the given fields and keeps its
                // others. One without a match is appended.
                json* match = nullptr;
                if (comp.is_object() && comp.contains("type"))
                    for (auto& existing : base["components"])
                        if (existing.is_object() && existing.value("type", json()) == comp["type"]) {
                            match = &existing;
                            break;
                        }
                if (match)
                    for (const auto& [k, v] : comp.items()) (*match)[k] = v;
                else
                    base["components"].push_back(comp);
            }
        } else if (key == "children" && value.is_array()) {
            if (!base.contains("children") || !base["children"].is_array()) base["children"] = json::array();
            for (std::size_t i = 0; i < value.size(); ++i) {
                const json& child = value[i];
                json* match = nullptr;
                // A repeat or prefab child is still to be expanded, so its name is not matched
                // against one existing child; it is appended. A matched child is merged by the
                // same rules, to any depth.
                if (child.is_object() && child.contains("name") && !child.contains("repeat") &&
                    !child.contains("prefab"))
                    for (auto& existing : base["children"])
                        if (existing.is_object() && existing.value("name", json()) == child["name"]) {
                            match = &existing;
                            break;
                        }
                if (match)
                    mergeInto(*match, child, path + "/children/" + std::to_string(i));
                else
                    base["children"].push_back(child);
            }
        } else {
            base[key] = value;
        }
    }
}

}  // namespace glamora
