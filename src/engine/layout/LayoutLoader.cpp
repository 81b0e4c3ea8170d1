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
#include "engine/scene/Scene.h"

namespace glamora {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 8;
constexpr std::int64_t kMaxRepeat = 1000;
constexpr int kMaxTreeDepth = 64;
constexpr int kMaxJsonDepth = 100;           // deeper JSON is refused before anything walks it recursively
constexpr std::size_t kMaxElements = 50000;  // per load, repeats and prefabs included

// Parses layout JSON, refusing nesting deeper than kMaxJsonDepth; throws json::exception or std::runtime_error.
json parseBounded(std::string_view text) {
    return json::parse(text, [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth) throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth));
        return true;
    });
}

// ---- repeat index expressions: integers, variables, + - * / % and parentheses ----

class Expression {
public:
    Expression(std::string_view text, const std::map<std::string, std::int64_t>& vars) : m_text(text), m_vars(vars) {}
    // nullopt when the text is not an expression over known variables (it is then left as it is).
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
               (std::isalpha(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        if (start == m_pos) return std::nullopt;
        auto it = m_vars.find(std::string(m_text.substr(start, m_pos - start)));
        if (it == m_vars.end()) return std::nullopt;
        m_usedVariable = true;
        return it->second;
    }

    std::string_view m_text;
    const std::map<std::string, std::int64_t>& m_vars;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_usedVariable = false;
};

// Replaces every {EXPR} over the variables in every string below j; a string that is one {EXPR} becomes a number.
void substitute(json& j, const std::map<std::string, std::int64_t>& vars) {
    if (j.is_object() || j.is_array()) {
        for (auto& item : j) substitute(item, vars);
        return;
    }
    if (!j.is_string()) return;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.find('{') == std::string::npos) return;
    std::string result;
    std::size_t pos = 0;
    int replaced = 0, segments = 0;
    while (pos < s.size()) {
        auto open = s.find('{', pos);
        auto close = open == std::string::npos ? std::string::npos : s.find('}', open);
        if (close == std::string::npos) {
            result += s.substr(pos);
            break;
        }
        result += s.substr(pos, open - pos);
        ++segments;
        auto value = Expression(std::string_view(s).substr(open + 1, close - open - 1), vars).evaluate();
        if (value) {
            ++replaced;
            if (open == 0 && close == s.size() - 1) {
                j = *value;
                return;
            }
            result += std::to_string(*value);
        } else {
            result += s.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    if (replaced) j = result;
}

// ---- the builder ----

struct PendingComponent {
    Component* component;
    Element* element;
    const json* object;
    std::string path;
};

class Builder {
public:
    Builder(LayoutContext& context, std::string prefabDir) : m_context(context), m_prefabDir(std::move(prefabDir)) {}

    std::unique_ptr<Element> element(const json& j, const std::string& path, int depth) {
        if (depth > kMaxTreeDepth) {
            m_context.error(path, "the element tree is too deep");
            return nullptr;
        }
        if (!j.is_object()) {
            m_context.error(path, "an element must be an object");
            return nullptr;
        }
        if (j.contains("prefab")) {
            const json* merged = expandPrefab(j, path, 0);
            if (!merged) return nullptr;
            return plainElement(*merged, path + "{prefab " + j["prefab"].get<std::string>() + "}", depth);
        }
        return plainElement(j, path, depth);
    }

    // A list of ELEMENT | PREFAB | REPEAT entries.
    void entries(const json& list, const std::string& path, int depth,
                 const std::function<void(std::unique_ptr<Element>)>& add) {
        if (!list.is_array()) {
            m_context.error(path, "expected a list of elements");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string itemPath = path + "/" + std::to_string(i);
            const json& entry = list[i];
            if (entry.is_object() && entry.contains("repeat")) {
                repeat(entry, itemPath, depth, add);
            } else if (auto e = element(entry, itemPath, depth)) {
                add(std::move(e));
            }
        }
    }

    // Sets every field, once the whole tree exists (fields may name elements anywhere in it).
    void setFields() {
        for (const PendingComponent& p : m_pending) {
            m_context.setOwner(p.element);
            const Reflection& r = m_context.reflectionOf(*p.component);
            LayoutValue object(*p.object, p.path);
            for (const auto& [key, value] : p.object->items()) {
                if (key == "type" || key == "enabled") continue;
                const Reflection::FieldInfo* field = r.findField(key);
                if (!field) {
                    m_context.error(object.at(key),
                                    std::string(p.component->typeName()) + " has no field \"" + key + "\"");
                    continue;
                }
                field->set(*p.component, object.at(key), m_context);
            }
        }
        m_context.setOwner(nullptr);
    }

private:
    std::unique_ptr<Element> plainElement(const json& j, const std::string& path, int depth) {
        static const char* const kKeys[] = {"name", "active", "rect", "components", "children", "comment"};
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* k : kKeys) known = known || key == k;
            if (!known) m_context.error(path + "/" + key, "an element has no key \"" + key + "\"");
        }
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) {
            m_context.error(path, "an element needs a \"name\" string");
            return nullptr;
        }
        if (++m_elementCount > kMaxElements) {
            if (m_elementCount == kMaxElements + 1)
                m_context.error(path, "more than " + std::to_string(kMaxElements) + " elements in one layout");
            return nullptr;
        }
        auto e = std::make_unique<Element>(name->get<std::string>());
        if (auto active = j.find("active"); active != j.end()) {
            if (active->is_boolean())
                e->setActive(active->get<bool>());
            else
                m_context.error(path + "/active", "expected true or false");
        }
        if (auto rect = j.find("rect"); rect != j.end()) applyRect(*e, *rect, path + "/rect");
        if (auto comps = j.find("components"); comps != j.end()) components(*e, *comps, path + "/components");
        if (auto children = j.find("children"); children != j.end()) {
            Element* parent = e.get();
            entries(*children, path + "/children", depth + 1,
                    [parent](std::unique_ptr<Element> child) { parent->addChild(std::move(child)); });
        }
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
            Component& added = e.addComponent(std::move(component));
            m_pending.push_back({&added, &e, &c, itemPath});
        }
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
        static const std::map<std::string, std::pair<Vec2, Vec2>> kPresets = {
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
        static const char* const kKeys[] = {"anchor", "anchorMin", "anchorMax", "pivot", "pos",
                                            "size",   "offsetMin", "offsetMax", "scale", "rotation"};
        for (const auto& [key, value] : rect.items()) {
            bool known = false;
            for (const char* k : kKeys) known = known || key == k;
            if (!known) m_context.error(path + "/" + key, "a rect has no key \"" + key + "\"");
        }
        Vec2 v;
        if (auto a = rect.find("anchor"); a != rect.end()) {
            auto preset = a->is_string() ? kPresets.find(a->get<std::string>()) : kPresets.end();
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

    void repeat(const json& entry, const std::string& path, int depth,
                const std::function<void(std::unique_ptr<Element>)>& add) {
        for (const auto& [key, value] : entry.items())
            if (key != "repeat" && key != "element" && key != "var" && key != "from" && key != "comment")
                m_context.error(path + "/" + key, "a repeat has no key \"" + key + "\"");
        const json& count = entry["repeat"];
        if (!count.is_number_integer() || count.get<std::int64_t>() < 0 || count.get<std::int64_t>() > kMaxRepeat) {
            m_context.error(path + "/repeat", "expected a count from 0 to " + std::to_string(kMaxRepeat));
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
        auto saved = m_vars;
        for (std::int64_t n = 0; n < count.get<std::int64_t>() && !m_context.failed() && m_elementCount <= kMaxElements;
             ++n) {
            m_vars[var] = from + n;
            json& copy = m_owned.emplace_back(entry["element"]);
            substitute(copy, m_vars);
            std::string itemPath = path + "/element{" + var + "=" + std::to_string(from + n) + "}";
            if (copy.is_object() && copy.contains("repeat"))
                repeat(copy, itemPath, depth, add);
            else if (auto e = element(copy, itemPath, depth))
                add(std::move(e));
        }
        m_vars = saved;
    }

    // ---- prefabs ----

    const json* loadPrefab(const std::string& name, const std::string& path, int depth) {
        if (depth >= kMaxPrefabDepth) {
            m_context.error(path, "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth) + " (a cycle?)");
            return nullptr;
        }
        if (!isSafeFileName(name)) {
            m_context.error(path, "\"" + name + "\" is not a prefab name");
            return nullptr;
        }
        std::string file = m_prefabDir + "/" + name + ".json";
        auto text = readFileText(file);
        if (!text) {
            m_context.error(path, "no prefab \"" + name + "\" (" + file + ")");
            return nullptr;
        }
        json& parsed = m_owned.emplace_back();
        try {
            parsed = parseBounded(*text);
        } catch (const std::exception& e) {
            m_context.error(path, "prefab " + file + " is not valid JSON (" + e.what() + ")");
            return nullptr;
        }
        if (!parsed.is_object()) {
            m_context.error(path, "prefab " + file + " is not a JSON object");
            return nullptr;
        }
        if (!m_vars.empty()) substitute(parsed, m_vars);
        if (parsed.contains("prefab")) return expandPrefab(parsed, path + "{prefab " + name + "}", depth + 1);
        return &parsed;
    }

    // The prefab an entry names, with the entry's other keys merged over it.
    const json* expandPrefab(const json& entry, const std::string& path, int depth) {
        if (!entry["prefab"].is_string()) {
            m_context.error(path + "/prefab", "expected a prefab name");
            return nullptr;
        }
        const json* base = loadPrefab(entry["prefab"].get<std::string>(), path + "/prefab", depth);
        if (!base) return nullptr;
        json& merged = m_owned.emplace_back(*base);
        mergeInto(merged, entry, path);
        if (merged.contains("prefab")) merged.erase("prefab");
        return &merged;
    }

    void mergeInto(json& base, const json& over, const std::string& path) {
        for (const auto& [key, value] : over.items()) {
            if (key == "prefab") continue;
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

    LayoutContext& m_context;
    std::string m_prefabDir;
    std::vector<PendingComponent> m_pending;
    std::deque<json> m_owned;  // expanded copies that pending components point into
    std::map<std::string, std::int64_t> m_vars;
    std::size_t m_elementCount = 0;
};

}  // namespace

LayoutLoader::LayoutLoader(std::string layoutDir, Sprites* sprites, AudioClips* clips)
    : m_layoutDir(std::move(layoutDir)), m_sprites(sprites), m_clips(clips) {}

LayoutLoader::~LayoutLoader() = default;

std::optional<json> LayoutLoader::parse(std::string_view text, std::string_view fileName) {
    m_errors.clear();
    try {
        return parseBounded(text);
    } catch (const std::exception& e) {
        std::string line = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
        Log::error(line);
        m_errors.push_back(line);
        return std::nullopt;
    }
}

std::optional<LayoutLoader::Roots> LayoutLoader::load(std::string_view text, std::string_view fileName,
                                                      const std::vector<const Scene*>& lookup) {
    auto layout = parse(text, fileName);
    if (!layout) return std::nullopt;
    return build(*layout, fileName, lookup);
}

std::optional<LayoutLoader::Roots> LayoutLoader::build(const json& layout, std::string_view fileName,
                                                       const std::vector<const Scene*>& lookup) {
    m_errors.clear();
    LayoutContext context{std::string(fileName), m_sprites, m_clips};
    context.setLookup(lookup);
    Roots roots;
    if (!layout.is_object()) {
        context.error("", "a layout must be an object with \"elements\"");
    } else {
        for (const auto& [key, value] : layout.items())
            if (key != "format" && key != "elements" && key != "comment")
                context.error("/" + key, "a layout has no key \"" + key + "\"");
        if (layout.contains("format") && layout["format"] != 1) context.error("/format", "unknown format (expected 1)");
        Builder builder(context, m_layoutDir + "/prefabs");
        if (!layout.contains("elements"))
            context.error("", "a layout needs \"elements\"");
        else
            builder.entries(layout["elements"], "/elements", 0,
                            [&](std::unique_ptr<Element> e) { roots.push_back(std::move(e)); });
        if (!context.failed()) {
            std::vector<Element*> rootPointers;
            for (auto& r : roots) rootPointers.push_back(r.get());
            context.setRoots(rootPointers);
            builder.setFields();
        }
    }
    m_errors = context.errors();
    if (context.failed()) {
        Log::error(std::string(fileName) + ": not loaded (" + std::to_string(m_errors.size()) + " errors)");
        return std::nullopt;
    }
    return roots;
}

Element* LayoutLoader::instantiate(std::string_view prefabName, Element& parent) {
    m_errors.clear();
    std::string file = "prefabs/" + std::string(prefabName) + ".json";
    LayoutContext context{file, m_sprites, m_clips};
    std::vector<const Scene*> lookup;
    if (Scene* s = parent.scene()) lookup.push_back(s);
    context.setLookup(lookup);
    Builder builder(context, m_layoutDir + "/prefabs");
    json entry = {{"prefab", std::string(prefabName)}};
    auto e = builder.element(entry, "", 0);
    if (e && !context.failed()) {
        context.setRoots({e.get()});
        builder.setFields();
    }
    m_errors = context.errors();
    if (!e || context.failed()) {
        Log::error(file + ": not instantiated (" + std::to_string(m_errors.size()) + " errors)");
        return nullptr;
    }
    return &parent.addChild(std::move(e));
}

}  // namespace glamora
