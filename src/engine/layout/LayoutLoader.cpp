#include "engine/layout/LayoutLoader.h"

#include <cctype>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutContext.h"
#include "engine/layout/LayoutValue.h"
#include "engine/resources/FileBytes.h"
#include "engine/resources/ResourceName.h"
#include "engine/core/Scene.h"

namespace glamora {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 8;
constexpr std::int64_t kMaxRepeat = 1000;
constexpr int kMaxTreeDepth = 64;
constexpr int kMaxJsonDepth = 100;           // deeper JSON is refused before anything walks it recursively
constexpr std::size_t kMaxElements = 50000;  // per load, repeats and prefabs included
constexpr std::string_view kSharedStylesFile = "shared/styles.json";

// Parses layout JSON, refusing nesting deeper than kMaxJsonDepth; throws json::exception or std::runtime_error.
json parseBounded(std::string_view text) {
    return json::parse(text, [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth) throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth));
        return true;
    });
}

// ---- substitution: {NAME} and integer expressions over the names a repeat or a prefab binds ----

// What a repeat, a record or a prefab's parameters bind, by name.
using Vars = std::map<std::string, json, std::less<>>;

class Expression {
public:
    Expression(std::string_view text, const Vars& vars) : m_text(text), m_vars(vars) {}
    // nullopt when the text is not an expression over known integer variables (it is then left as it is).
    std::optional<std::int64_t> evaluate() {
        auto v = sum();
        skipSpace();
        if (!v || m_pos != m_text.size() || !m_usedVariable) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ') ++m_pos;
    }
    bool eat(char ch) {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<std::int64_t> sum() {
        auto v = product();
        while (v) {
            if (eat('+')) {
                auto r = product();
                if (!r) return std::nullopt;
                v = *v + *r;
            } else if (eat('-')) {
                auto r = product();
                if (!r) return std::nullopt;
                v = *v - *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<std::int64_t> product() {
        auto v = unary();
        while (v) {
            char op = 0;
            if (eat('*'))
                op = '*';
            else if (eat('/'))
                op = '/';
            else if (eat('%'))
                op = '%';
            else
                break;
            auto r = unary();
            if (!r) return std::nullopt;
            if (op == '*')
                v = *v * *r;
            else if (*r == 0)
                return std::nullopt;
            else if (op == '/')
                v = *v / *r;
            else
                v = *v % *r;
        }
        return v;
    }
    std::optional<std::int64_t> unary() {
        if (++m_depth > 32) return std::nullopt;
        std::optional<std::int64_t> v;
        if (eat('-')) {
            v = unary();
            if (v) v = -*v;
        } else if (eat('(')) {
            v = sum();
            if (!eat(')')) v = std::nullopt;
        } else {
            v = atom();
        }
        --m_depth;
        if (v && (*v > (1LL << 40) || *v < -(1LL << 40))) return std::nullopt;
        return v;
    }
    std::optional<std::int64_t> atom() {
        skipSpace();
        std::size_t start = m_pos;
        if (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) &&
                   m_pos - start < 9)
                ++m_pos;
            return std::stoll(std::string(m_text.substr(start, m_pos - start)));
        }
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (start == m_pos) return std::nullopt;
        auto it = m_vars.find(m_text.substr(start, m_pos - start));
        if (it == m_vars.end() || !it->second.is_number_integer()) return std::nullopt;
        m_usedVariable = true;
        return it->second.get<std::int64_t>();
    }

    std::string_view m_text;
    const Vars& m_vars;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_usedVariable = false;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Replaces every {NAME} and {EXPR} over vars in every string below j. A string that is exactly one of them becomes
// the value itself (a number, a string, true/false, even a list); inside a longer string a value is written out.
void substitute(json& j, const Vars& vars) {
    if (j.is_object() || j.is_array()) {
        for (auto& item : j) substitute(item, vars);
        return;
    }
    if (!j.is_string()) return;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.find('{') == std::string::npos) return;
    std::string result;
    std::size_t pos = 0;
    int replaced = 0;
    while (pos < s.size()) {
        auto open = s.find('{', pos);
        auto close = open == std::string::npos ? std::string::npos : s.find('}', open);
        if (close == std::string::npos) {
            result += s.substr(pos);
            break;
        }
        result += s.substr(pos, open - pos);
        std::string_view inner = std::string_view(s).substr(open + 1, close - open - 1);
        bool whole = open == 0 && close == s.size() - 1;
        if (auto named = vars.find(trimmed(inner)); named != vars.end()) {
            if (whole) {
                j = json(named->second);
                return;
            }
            result += named->second.is_string() ? named->second.get<std::string>() : named->second.dump();
            ++replaced;
        } else if (auto value = Expression(inner, vars).evaluate()) {
            if (whole) {
                j = *value;
                return;
            }
            result += std::to_string(*value);
            ++replaced;
        } else {
            result += s.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    if (replaced) j = result;
}

bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (key == k) return true;
    return false;
}

// An element entry with its repeats, prefabs and parameters worked out: the JSON it was expanded to, where it came
// from, and its children likewise.
struct Node {
    const json* element;
    std::string path;
    std::vector<Node> children;
};

// A named set of component fields (a "styles" entry): where it is defined, for messages.
struct Style {
    const json* fields;
    std::string path;
};

struct PendingComponent {
    Component* component;
    Element* element;
    const json* object;
    std::string path;
    std::vector<const Style*> styles;  // in the order the component names them; later ones win
};

}  // namespace

// ---- one layout's build ----

// Two halves. Expansion works out repeats, prefabs (each prefab file read and parsed once per build), parameters
// and the style and colour tables; it touches no engine object, so any thread may run it. Construction then makes
// the elements and components, as many per call as asked, and finish() sets the fields once the whole tree exists
// (fields may name elements anywhere in it).
class LayoutLoader::Build {
public:
    Build(std::string fileName, std::string layoutDir, std::shared_ptr<const PrefabShelf> shelf,
          PrefabShelf::Owner owner, Sprites* sprites, AudioClips* clips, std::vector<const Scene*> lookup)
        : m_context(std::move(fileName), sprites, clips),
          m_layoutDir(std::move(layoutDir)),
          m_shelf(std::move(shelf)),
          m_owner(owner) {
        m_context.setLookup(std::move(lookup));
    }

    LayoutContext& context() { return m_context; }
    bool failed() const { return m_context.failed(); }

    // A whole layout file: {"format", "styles", "colors", "elements"}.
    void expandLayout(json layout) {
        m_layout = std::move(layout);
        const json& j = m_layout;
        if (!j.is_object()) {
            m_context.error("", "a layout must be an object with \"elements\"");
            return;
        }
        for (const auto& [key, value] : j.items())
            if (!oneOf(key, {"format", "elements", "styles", "colors", "comment"}))
                m_context.error("/" + key, "a layout has no key \"" + key + "\"");
        if (j.contains("format") && j["format"] != 1) m_context.error("/format", "unknown format (expected 1)");
        loadSharedStyles();
        if (auto colors = j.find("colors"); colors != j.end()) addColors(*colors, "/colors");
        if (auto styles = j.find("styles"); styles != j.end()) addStyles(*styles, "/styles");
        if (!j.contains("elements"))
            m_context.error("", "a layout needs \"elements\"");
        else
            entries(j["elements"], "/elements", 0, m_nodes);
    }

    // One prefab as a root, for instantiating at run time.
    void expandPrefab(std::string_view prefabName) {
        loadSharedStyles();
        m_layout = {{"prefab", std::string(prefabName)}};
        if (auto node = element(m_layout, "", 0)) m_nodes.push_back(std::move(*node));
    }

    std::size_t elementCount() const { return m_elementCount; }
    std::size_t constructedCount() const { return m_constructed; }

    // Makes up to budget more elements (parents before children); true once all exist or the build failed.
    bool construct(std::size_t budget) {
        if (!m_started) {
            m_started = true;
            for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) m_work.push_back({&*it, nullptr});
        }
        while (!m_work.empty() && budget-- > 0 && !m_context.failed()) {
            auto [node, parent] = m_work.back();
            m_work.pop_back();
            auto e = plainElement(*node);
            Element* made = e.get();
            if (parent)
                parent->addChild(std::move(e));
            else
                m_roots.push_back(std::move(e));
            ++m_constructed;
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) m_work.push_back({&*it, made});
        }
        return m_work.empty() || m_context.failed();
    }

    std::size_t componentCount() const { return m_pending.size(); }
    std::size_t fieldsSetCount() const { return m_fieldsSet; }

    // Sets the fields of up to budget more components made (all of them once the whole tree exists); true once
    // every one is set or the build failed.
    bool setFields(std::size_t budget) {
        if (m_fieldsSet == 0) {
            std::vector<Element*> rootPointers;
            for (auto& r : m_roots) rootPointers.push_back(r.get());
            m_context.setRoots(rootPointers);
        }
        std::vector<std::pair<std::string_view, LayoutValue>> values;
        for (; m_fieldsSet < m_pending.size() && budget > 0 && !m_context.failed(); ++m_fieldsSet, --budget) {
            const PendingComponent& p = m_pending[m_fieldsSet];
            m_context.setOwner(p.element);
            const Reflection& r = m_context.reflectionOf(*p.component);
            // The component's own keys, then its styles' keys it does not give, the last style first.
            values.clear();
            auto given = [&](std::string_view key) {
                for (const auto& v : values)
                    if (v.first == key) return true;
                return false;
            };
            for (const auto& [key, value] : p.object->items())
                if (!oneOf(key, {"type", "enabled", "style"}))
                    values.emplace_back(key, LayoutValue(value, p.path + "/" + key));
            for (auto s = p.styles.rbegin(); s != p.styles.rend(); ++s)
                for (const auto& [key, value] : (*s)->fields->items())
                    if (!given(key)) values.emplace_back(key, LayoutValue(value, (*s)->path + "/" + key));
            for (const auto& [key, value] : values) {
                const Reflection::FieldInfo* field = r.findField(key);
                if (!field) {
                    m_context.error(
                        value, std::string(p.component->typeName()) + " has no field \"" + std::string(key) + "\"");
                    continue;
                }
                if (field->set(*p.component, value, m_context) && field->required) refuseNulls(p, *field, value);
            }
            for (const Reflection::FieldInfo& field : r.fields())
                if (field.required && !given(field.name))
                    m_context.error(p.path + "/" + field.name, std::string(p.component->typeName()) + "." + field.name +
                                                                   " is required and not set");
        }
        m_context.setOwner(nullptr);
        return m_fieldsSet == m_pending.size() || m_context.failed();
    }

    // Fields set over several frames may name elements of other scenes (the persistent objects) that went in
    // between; then they are all set again, now.
    void refreshFieldsIfStale() {
        if (m_context.lookupStillValid()) return;
        m_fieldsSet = 0;
        setFields(SIZE_MAX);
    }

    LayoutLoader::Roots takeRoots() { return std::move(m_roots); }

private:
    // A required binding set to null, or a required list with a null entry.
    void refuseNulls(const PendingComponent& p, const Reflection::FieldInfo& field, const LayoutValue& value) {
        std::vector<Element*> targets;
        field.references(*p.component, targets);
        std::string what = std::string(p.component->typeName()) + "." + field.name + " is required and may not be null";
        if (!value.json().is_array()) {
            if (targets.size() == 1 && !targets[0]) m_context.error(value, what);
            return;
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (!targets[i]) m_context.error(value.at(i), what);
    }

    // ---- expansion ----

    std::optional<Node> element(const json& j, const std::string& path, int depth) {
        if (depth > kMaxTreeDepth) {
            m_context.error(path, "the element tree is too deep");
            return std::nullopt;
        }
        if (!j.is_object()) {
            m_context.error(path, "an element must be an object");
            return std::nullopt;
        }
        if (j.contains("prefab")) {
            const json* merged = instance(j, path, 0);
            if (!merged) return std::nullopt;
            return plainNode(*merged, path + "{prefab " + j["prefab"].get<std::string>() + "}", depth);
        }
        if (j.contains("args")) m_context.error(path + "/args", "\"args\" are for a prefab entry");
        return plainNode(j, path, depth);
    }

    // A list of ELEMENT | PREFAB | REPEAT entries.
    void entries(const json& list, const std::string& path, int depth, std::vector<Node>& out) {
        if (!list.is_array()) {
            m_context.error(path, "expected a list of elements");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string itemPath = path + "/" + std::to_string(i);
            const json& entry = list[i];
            if (entry.is_object() && entry.contains("repeat")) {
                repeat(entry, itemPath, depth, out);
            } else if (auto node = element(entry, itemPath, depth)) {
                out.push_back(std::move(*node));
            }
        }
    }

    std::optional<Node> plainNode(const json& j, const std::string& path, int depth) {
        for (const auto& [key, value] : j.items())
            if (!oneOf(key, {"name", "active", "rect", "components", "children", "comment"}))
                m_context.error(path + "/" + key, "an element has no key \"" + key + "\"");
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) {
            m_context.error(path, "an element needs a \"name\" string");
            return std::nullopt;
        }
        if (++m_elementCount > kMaxElements) {
            if (m_elementCount == kMaxElements + 1)
                m_context.error(path, "more than " + std::to_string(kMaxElements) + " elements in one layout");
            return std::nullopt;
        }
        Node node{&j, path, {}};
        if (auto children = j.find("children"); children != j.end())
            entries(*children, path + "/children", depth + 1, node.children);
        return node;
    }

    void repeat(const json& entry, const std::string& path, int depth, std::vector<Node>& out) {
        for (const auto& [key, value] : entry.items())
            if (!oneOf(key, {"repeat", "element", "var", "from", "comment"}))
                m_context.error(path + "/" + key, "a repeat has no key \"" + key + "\"");
        const json& count = entry["repeat"];
        bool records = count.is_array();
        if (records ? count.size() > kMaxRepeat
                    : !count.is_number_integer() || count.get<std::int64_t>() < 0 ||
                          count.get<std::int64_t>() > kMaxRepeat) {
            m_context.error(path + "/repeat",
                            "expected a count from 0 to " + std::to_string(kMaxRepeat) + " or a list of records");
            return;
        }
        if (!entry.contains("element")) {
            m_context.error(path, "a repeat needs an \"element\"");
            return;
        }
        std::string var = "i";
        if (auto v = entry.find("var"); v != entry.end()) {
            if (!v->is_string() || v->get<std::string>().empty()) {
                m_context.error(path + "/var", "expected a variable name");
                return;
            }
            var = v->get<std::string>();
        }
        std::int64_t from = 0;
        if (auto f = entry.find("from"); f != entry.end()) {
            if (!f->is_number_integer()) {
                m_context.error(path + "/from", "expected an integer");
                return;
            }
            from = f->get<std::int64_t>();
        }
        if (records)
            for (std::size_t n = 0; n < count.size(); ++n) {
                std::string recordPath = path + "/repeat/" + std::to_string(n);
                if (!count[n].is_object())
                    m_context.error(recordPath, "a record must be an object of named values");
                else if (count[n].contains(var))
                    m_context.error(recordPath + "/" + var, "a record member may not hide the index \"" + var + "\"");
            }
        if (m_context.failed()) return;
        auto saved = m_vars;
        std::int64_t n_copies = records ? static_cast<std::int64_t>(count.size()) : count.get<std::int64_t>();
        for (std::int64_t n = 0; n < n_copies && !m_context.failed() && m_elementCount <= kMaxElements; ++n) {
            m_vars[var] = from + n;
            if (records)
                for (const auto& [member, value] : count[static_cast<std::size_t>(n)].items()) m_vars[member] = value;
            json& copy = m_owned.emplace_back(entry["element"]);
            substitute(copy, m_vars);
            std::string itemPath = path + "/element{" + var + "=" + std::to_string(from + n) + "}";
            if (copy.is_object() && copy.contains("repeat"))
                repeat(copy, itemPath, depth, out);
            else if (auto node = element(copy, itemPath, depth))
                out.push_back(std::move(*node));
            if (records) m_vars = saved;
        }
        m_vars = saved;
    }

    // ---- prefabs ----

    // The parsed prefab, read once per build, looked up as PrefabShelf says (the layout's own bundle, the layout
    // folder, any loaded bundle); nullptr (and an error) when there is none or it is broken.
    const json* cachedPrefab(const std::string& name, const std::string& path) {
        if (!isSafeFileName(name)) {
            m_context.error(path, "\"" + name + "\" is not a prefab name");
            return nullptr;
        }
        auto it = m_prefabs.find(name);
        if (it == m_prefabs.end()) {
            CachedPrefab cached;
            std::string file = m_layoutDir + "/prefabs/" + name + ".json";
            std::optional<std::string> text;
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

    // The prefab an entry names, given its arguments, with the entry's other keys merged over it.
    json* instance(const json& entry, const std::string& path, int depth) {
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
        json* made = &m_owned.emplace_back(*base);
        if (!bindParameters(*made, entry, name, path)) return nullptr;
        if (made->contains("prefab")) {
            // A prefab made from another: that one's keys are this file's, with its own arguments.
            made = instance(*made, path + "/prefab{prefab " + name + "}", depth + 1);
            if (!made) return nullptr;
        }
        mergeInto(*made, entry, path);
        return made;
    }

    // The prefab's "params" (each with its default; null for one every entry must give) bound to the entry's
    // "args", substituted through the copy together with whatever the enclosing repeats bind.
    bool bindParameters(json& copy, const json& entry, const std::string& name, const std::string& path) {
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
        copy.erase("params");
        if (!vars.empty()) substitute(copy, vars);
        return true;
    }

    void mergeInto(json& base, const json& over, const std::string& path) {
        for (const auto& [key, value] : over.items()) {
            if (key == "prefab" || key == "args") continue;
            if (key == "rect" && value.is_object() && base.contains("rect") && base["rect"].is_object()) {
                for (const auto& [k, v] : value.items()) base["rect"][k] = v;
            } else if (key == "components" && value.is_array()) {
                if (!base.contains("components") || !base["components"].is_array()) base["components"] = json::array();
                for (const auto& comp : value) {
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

    // ---- styles and colours ----

    // layouts/shared/styles.json, when there is one: the styles and colours every layout and prefab may use.
    void loadSharedStyles() {
        std::string file = m_layoutDir + "/" + std::string(kSharedStylesFile);
        auto text = readFileText(file);
        if (!text) return;
        std::string where = std::string(kSharedStylesFile) + ": ";
        json& shared = m_owned.emplace_back();
        try {
            shared = parseBounded(*text);
        } catch (const std::exception& e) {
            m_context.error(where, std::string("not valid JSON (") + e.what() + ")");
            return;
        }
        if (!shared.is_object()) {
            m_context.error(where, "expected {\"colors\": {...}, \"styles\": {...}}");
            return;
        }
        for (const auto& [key, value] : shared.items())
            if (!oneOf(key, {"colors", "styles", "comment"}))
                m_context.error(where + "/" + key, "a style file has no key \"" + key + "\"");
        if (auto colors = shared.find("colors"); colors != shared.end()) addColors(*colors, where + "/colors");
        if (auto styles = shared.find("styles"); styles != shared.end()) addStyles(*styles, where + "/styles");
    }

    void addColors(const json& colors, const std::string& path) {
        if (!colors.is_object()) {
            m_context.error(path, "expected {\"name\": \"#rrggbb\", ...}");
            return;
        }
        for (const auto& [name, value] : colors.items()) {
            Color c;
            if (fieldread::read(LayoutValue(value, path + "/" + name), m_context, c)) m_context.defineColor(name, c);
        }
    }

    void addStyles(const json& styles, const std::string& path) {
        if (!styles.is_object()) {
            m_context.error(path, "expected {\"name\": {fields}, ...}");
            return;
        }
        for (const auto& [name, fields] : styles.items()) {
            if (!fields.is_object() || fields.contains("type") || fields.contains("style")) {
                m_context.error(path + "/" + name, "a style is an object of component fields");
                continue;
            }
            m_styles[name] = Style{&fields, path + "/" + name};
        }
    }

    // ---- construction ----

    std::unique_ptr<Element> plainElement(const Node& node) {
        const json& j = *node.element;
        const std::string& path = node.path;
        auto e = std::make_unique<Element>(j["name"].get<std::string>());
        if (auto active = j.find("active"); active != j.end()) {
            if (active->is_boolean())
                e->setActive(active->get<bool>());
            else
                m_context.error(path + "/active", "expected true or false");
        }
        if (auto rect = j.find("rect"); rect != j.end()) applyRect(*e, *rect, path + "/rect");
        if (auto comps = j.find("components"); comps != j.end()) components(*e, *comps, path + "/components");
        return e;
    }

    void components(Element& e, const json& list, const std::string& path) {
        if (!list.is_array()) {
            m_context.error(path, "expected a list of components");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string itemPath = path + "/" + std::to_string(i);
            const json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                m_context.error(itemPath, "a component needs a \"type\" string");
                continue;
            }
            std::string type = c["type"].get<std::string>();
            auto component = ComponentRegistry::create(type);
            if (!component) {
                m_context.error(itemPath + "/type", "unknown component type \"" + type + "\"");
                continue;
            }
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                if (enabled->is_boolean())
                    component->setEnabled(enabled->get<bool>());
                else
                    m_context.error(itemPath + "/enabled", "expected true or false");
            }
            PendingComponent pending{nullptr, &e, &c, itemPath, {}};
            if (auto style = c.find("style"); style != c.end()) styleList(*style, itemPath + "/style", pending.styles);
            pending.component = &e.addComponent(std::move(component));
            m_pending.push_back(std::move(pending));
        }
    }

    // "style": "name" or ["name", ...].
    void styleList(const json& j, const std::string& path, std::vector<const Style*>& out) {
        auto one = [&](const json& name, const std::string& at) {
            if (!name.is_string()) {
                m_context.error(at, "expected a style name");
                return;
            }
            auto it = m_styles.find(name.get<std::string>());
            if (it == m_styles.end())
                m_context.error(at, "no style \"" + name.get<std::string>() + "\"");
            else
                out.push_back(&it->second);
        };
        if (j.is_array())
            for (std::size_t i = 0; i < j.size(); ++i) one(j[i], path + "/" + std::to_string(i));
        else
            one(j, path);
    }

    bool vec2(const json& j, const std::string& path, Vec2& out) {
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
            out = {j[0].get<float>(), j[1].get<float>()};
            return true;
        }
        m_context.error(path, "expected [x, y], found " + j.dump().substr(0, 60));
        return false;
    }

    void applyRect(Element& e, const json& rect, const std::string& path) {
        if (!rect.is_object()) {
            m_context.error(path, "a rect must be an object");
            return;
        }
        static const std::map<std::string, std::pair<Vec2, Vec2>, std::less<>> kPresets = {
            {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}}},
            {"top", {{0.5f, 1}, {0.5f, 1}}},
            {"bottom", {{0.5f, 0}, {0.5f, 0}}},
            {"left", {{0, 0.5f}, {0, 0.5f}}},
            {"right", {{1, 0.5f}, {1, 0.5f}}},
            {"top-left", {{0, 1}, {0, 1}}},
            {"top-right", {{1, 1}, {1, 1}}},
            {"bottom-left", {{0, 0}, {0, 0}}},
            {"bottom-right", {{1, 0}, {1, 0}}},
            {"stretch", {{0, 0}, {1, 1}}},
            {"stretch-top", {{0, 1}, {1, 1}}},
            {"stretch-middle", {{0, 0.5f}, {1, 0.5f}}},
            {"stretch-bottom", {{0, 0}, {1, 0}}},
            {"stretch-left", {{0, 0}, {0, 1}}},
            {"stretch-center", {{0.5f, 0}, {0.5f, 1}}},
            {"stretch-right", {{1, 0}, {1, 1}}},
        };
        for (const auto& [key, value] : rect.items())
            if (!oneOf(key, {"anchor", "anchorMin", "anchorMax", "pivot", "pos", "size", "offsetMin", "offsetMax",
                             "scale", "rotation"}))
                m_context.error(path + "/" + key, "a rect has no key \"" + key + "\"");
        Vec2 v;
        if (auto a = rect.find("anchor"); a != rect.end()) {
            auto preset = a->is_string() ? kPresets.find(a->get_ref<const std::string&>()) : kPresets.end();
            if (preset == kPresets.end()) {
                m_context.error(path + "/anchor", "unknown anchor preset " + a->dump().substr(0, 60));
            } else {
                e.setAnchorMin(preset->second.first);
                e.setAnchorMax(preset->second.second);
            }
        }
        if (rect.contains("anchorMin") && vec2(rect["anchorMin"], path + "/anchorMin", v)) e.setAnchorMin(v);
        if (rect.contains("anchorMax") && vec2(rect["anchorMax"], path + "/anchorMax", v)) e.setAnchorMax(v);
        if (rect.contains("pivot") && vec2(rect["pivot"], path + "/pivot", v)) e.setPivot(v);
        if (rect.contains("pos") && vec2(rect["pos"], path + "/pos", v)) e.setAnchoredPosition(v);
        if (rect.contains("size") && vec2(rect["size"], path + "/size", v)) e.setSizeDelta(v);
        if (rect.contains("offsetMin") || rect.contains("offsetMax")) {
            if (rect.contains("pos") || rect.contains("size")) {
                m_context.error(path, "give either pos and size or offsetMin and offsetMax");
            } else {
                Vec2 lo, hi;
                if (rect.contains("offsetMin") && !vec2(rect["offsetMin"], path + "/offsetMin", lo)) return;
                if (rect.contains("offsetMax") && !vec2(rect["offsetMax"], path + "/offsetMax", hi)) return;
                Vec2 size = hi - lo;
                e.setSizeDelta(size);
                e.setAnchoredPosition({lo.x + size.x * e.pivot().x, lo.y + size.y * e.pivot().y});
            }
        }
        if (auto s = rect.find("scale"); s != rect.end()) {
            if (s->is_number())
                e.setLocalScale({s->get<float>(), s->get<float>(), 1});
            else if (vec2(*s, path + "/scale", v))
                e.setLocalScale({v.x, v.y, 1});
        }
        if (auto r = rect.find("rotation"); r != rect.end()) {
            if (r->is_number())
                e.setRotation(r->get<float>());
            else
                m_context.error(path + "/rotation", "expected a number");
        }
    }

    struct CachedPrefab {
        json parsed;
        std::string problem;  // why it cannot be used; empty when it can
    };
    struct Work {
        const Node* node;
        Element* parent;
    };

    LayoutContext m_context;
    std::string m_layoutDir;
    std::shared_ptr<const PrefabShelf> m_shelf;
    PrefabShelf::Owner m_owner;
    json m_layout;
    std::map<std::string, CachedPrefab, std::less<>> m_prefabs;
    std::map<std::string, Style, std::less<>> m_styles;
    std::deque<json> m_owned;  // expanded copies that nodes and pending components point into
    Vars m_vars;
    std::size_t m_elementCount = 0;
    std::vector<Node> m_nodes;
    bool m_started = false;
    std::vector<Work> m_work;
    std::size_t m_constructed = 0;
    LayoutLoader::Roots m_roots;
    std::vector<PendingComponent> m_pending;
    std::size_t m_fieldsSet = 0;
};

LayoutLoader::LayoutLoader(std::string layoutDir, Sprites* sprites, AudioClips* clips)
    : m_layoutDir(std::move(layoutDir)),
      m_prefabShelf(std::make_shared<PrefabShelf>()),
      m_sprites(sprites),
      m_clips(clips) {}

LayoutLoader::~LayoutLoader() = default;

std::optional<json> LayoutLoader::parseText(std::string_view text, std::string_view fileName, std::string& error) {
    try {
        return parseBounded(text);
    } catch (const std::exception& e) {
        error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
}

std::optional<json> LayoutLoader::parse(std::string_view text, std::string_view fileName) {
    m_errors.clear();
    std::string error;
    auto parsed = parseText(text, fileName, error);
    if (!parsed) {
        Log::error(error);
        m_errors.push_back(error);
    }
    return parsed;
}

std::optional<LayoutLoader::Roots> LayoutLoader::load(std::string_view text, std::string_view fileName,
                                                      const std::vector<const Scene*>& lookup) {
    auto layout = parse(text, fileName);
    if (!layout) return std::nullopt;
    return build(std::move(*layout), fileName, lookup);
}

std::optional<LayoutLoader::Roots> LayoutLoader::build(nlohmann::json layout, std::string_view fileName,
                                                       const std::vector<const Scene*>& lookup,
                                                       PrefabShelf::Owner owner) {
    auto b = expand(std::move(layout), fileName, lookup, owner);
    while (!construct(*b, SIZE_MAX)) {
    }
    return finish(*b);
}

LayoutLoader::BuildPtr LayoutLoader::expand(nlohmann::json layout, std::string_view fileName,
                                            const std::vector<const Scene*>& lookup, PrefabShelf::Owner owner) const {
    BuildPtr b(new Build(std::string(fileName), m_layoutDir, m_prefabShelf, owner, m_sprites, m_clips, lookup));
    b->context().holdLog();
    b->expandLayout(std::move(layout));
    return b;
}

bool LayoutLoader::construct(Build& build, std::size_t budget) {
    build.context().releaseLog();
    if (build.failed()) return true;
    std::size_t before = build.constructedCount();
    if (!build.construct(budget)) return false;
    std::size_t made = build.constructedCount() - before;
    return build.setFields(budget > made ? budget - made : 0);
}

float LayoutLoader::builtFraction(const Build& build) {
    float made = build.elementCount() ? static_cast<float>(build.constructedCount()) / build.elementCount() : 1.0f;
    float set = build.componentCount() ? static_cast<float>(build.fieldsSetCount()) / build.componentCount() : 1.0f;
    return made < 1 ? made / 2 : 0.5f + set / 2;
}

std::optional<LayoutLoader::Roots> LayoutLoader::finish(Build& build) {
    build.context().releaseLog();
    if (!build.failed()) {
        build.setFields(SIZE_MAX);
        build.refreshFieldsIfStale();
    }
    m_errors = build.context().errors();
    if (build.failed()) {
        Log::error(build.context().file() + ": not loaded (" + std::to_string(m_errors.size()) + " errors)");
        return std::nullopt;
    }
    return build.takeRoots();
}

void LayoutLoader::BuildDeleter::operator()(Build* b) const {
    delete b;
}

Element* LayoutLoader::instantiate(std::string_view prefabName, Element& parent) {
    std::string file = "prefabs/" + std::string(prefabName) + ".json";
    std::vector<const Scene*> lookup;
    if (Scene* s = parent.scene()) lookup.push_back(s);
    Build b(file, m_layoutDir, m_prefabShelf, PrefabShelf::kNoOwner, m_sprites, m_clips, lookup);
    b.expandPrefab(prefabName);
    if (!b.failed()) b.construct(SIZE_MAX);
    if (!b.failed()) b.setFields(SIZE_MAX);
    m_errors = b.context().errors();
    auto roots = b.takeRoots();
    if (b.failed() || roots.size() != 1) {
        Log::error(file + ": not instantiated (" + std::to_string(m_errors.size()) + " errors)");
        return nullptr;
    }
    return &parent.addChild(std::move(roots.front()));
}

}  // namespace glamora
