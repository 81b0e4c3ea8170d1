// One layout's build: the walk of its element tree (repeats, prefabs and styles are worked out in their own
// files), then the elements and components made, parents first, and their fields set once the whole tree exists.
#include "engine/layout/LayoutBuild.h"

#include "engine/core/Component.h"
#include "engine/core/Element.h"
#include "engine/core/Log.h"

namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// Problems in the top-level keys are recorded and the walk goes on, so one load can report
// several. The JSON moves into m_layout first because the nodes, and later the pending components,
// keep pointers into it until their fields are set.
void LayoutLoader::Build::expandLayout(json layout) {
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

// Wraps the name in a {"prefab": name} entry and hands it to element(), so a prefab made at run
// time takes the same path as one nested in a layout. It passes no "args".
void LayoutLoader::Build::expandPrefab(std::string_view prefabName) {
    loadSharedStyles();
    m_layout = {{"prefab", std::string(prefabName)}};
    if (auto node = element(m_layout, "", 0)) m_nodes.push_back(std::move(*node));
}

// Walks the nodes depth first with m_work as the stack, which lets a call stop after budget
// elements and the next one carry on. m_work points into m_nodes, so the nodes may not change once
// this has started.
bool LayoutLoader::Build::construct(std::size_t budget) {
    if (!m_started) {
        m_started = true;
        // Pushed in reverse so they pop in layout order: roots A, B go in as B, A, and A's whole
        // subtree is made before B.
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) m_work.push_back({&*it, nullptr});
    }
    while (!m_work.empty() && budget-- > 0 && !m_context.failed()) {
        auto [node, parent] = m_work.back();
        m_work.pop_back();
        auto e = plainElement(*node);
        // The raw pointer is taken before ownership moves to the parent or to m_roots; the
        // children's work entries need it.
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

// m_fieldsSet is the cursor between calls, and budget counts components, not fields. Absolute
// paths are resolved against the roots gathered on the first call, so this has to run after
// construct() is done and before takeRoots() moves the roots out.
bool LayoutLoader::Build::setFields(std::size_t budget) {
    if (m_fieldsSet == 0) {
        std::vector<Element*> rootPointers;
        for (auto& r : m_roots) rootPointers.push_back(r.get());
        m_context.setRoots(rootPointers);
    }
    std::vector<std::pair<std::string_view, LayoutValue>> values;
    for (; m_fieldsSet < m_pending.size() && budget > 0 && !m_context.failed(); ++m_fieldsSet, --budget) {
        const PendingComponent& p = m_pending[m_fieldsSet];
        // A path without a leading slash is resolved from this element.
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
        // given() also sees the keys added by this loop. With "style": ["a", "b"] and both setting
        // "size", b is visited first and its value stays; a's is then skipped.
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
            // Nulls are looked for only after a successful set, because refuseNulls() reads the
            // references back from the component.
            if (field->set(*p.component, value, m_context) && field->required) refuseNulls(p, *field, value);
        }
        // A required field counts as given when a style supplies it, since given() searches the
        // merged values.
        for (const Reflection::FieldInfo& field : r.fields())
            if (field.required && !given(field.name))
                m_context.error(p.path + "/" + field.name, std::string(p.component->typeName()) + "." + field.name +
                                                               " is required and not set");
    }
    m_context.setOwner(nullptr);
    return m_fieldsSet == m_pending.size() || m_context.failed();
}

// Putting the cursor back to 0 makes setFields() gather the roots again and set every component's
// fields in a single call, so this too belongs before takeRoots().
void LayoutLoader::Build::refreshFieldsIfStale() {
    if (m_context.lookupStillValid()) return;
    m_fieldsSet = 0;
    setFields(SIZE_MAX);
}

// Judges by what the field now refers to, not by the JSON text. A single value is refused when its
// one reference is null. In a list, reference i is matched to JSON entry i, so a null third entry
// is reported at index 2; this relies on the field giving one reference per entry, in order.
void LayoutLoader::Build::refuseNulls(const PendingComponent& p, const Reflection::FieldInfo& field, const LayoutValue& value) {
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

// Roots have depth 0 and depth 65 is refused, which bounds the recursion through plainNode() and
// entries(). An empty result means the error is already recorded.
std::optional<Node> LayoutLoader::Build::element(const json& j, const std::string& path, int depth) {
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
        // The suffix shows in messages that the keys come from a prefab, as in "/elements/2{prefab
        // Card}/rect".
        return plainNode(*merged, path + "{prefab " + j["prefab"].get<std::string>() + "}", depth);
    }
    if (j.contains("args")) m_context.error(path + "/args", "\"args\" are for a prefab entry");
    return plainNode(j, path, depth);
}

// A bad entry is left out and its siblings are still walked, so their errors are reported too.
void LayoutLoader::Build::entries(const json& list, const std::string& path, int depth, std::vector<Node>& out) {
    if (!list.is_array()) {
        m_context.error(path, "expected a list of elements");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string itemPath = path + "/" + std::to_string(i);
        const json& entry = list[i];
        if (entry.is_object() && entry.contains("repeat")) {
            // A repeat gets the list itself, as it can add more than one node; the other entries
            // add at most one.
            repeat(entry, itemPath, depth, out);
        } else if (auto node = element(entry, itemPath, depth)) {
            out.push_back(std::move(*node));
        }
    }
}

// Unknown keys are reported without dropping the element, but one without a name is dropped
// together with its children.
std::optional<Node> LayoutLoader::Build::plainNode(const json& j, const std::string& path, int depth) {
    for (const auto& [key, value] : j.items())
        if (!oneOf(key, {"name", "active", "rect", "components", "children", "comment"}))
            m_context.error(path + "/" + key, "an element has no key \"" + key + "\"");
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        m_context.error(path, "an element needs a \"name\" string");
        return std::nullopt;
    }
    // Element 50001 records the error; later ones are dropped silently, so the limit is reported
    // once and not for each element beyond it.
    if (++m_elementCount > kMaxElements) {
        if (m_elementCount == kMaxElements + 1)
            m_context.error(path, "more than " + std::to_string(kMaxElements) + " elements in one layout");
        return std::nullopt;
    }
    // The node only points at j, so j has to live in storage the build keeps, such as m_layout or
    // m_owned.
    Node node{&j, path, {}};
    if (auto children = j.find("children"); children != j.end())
        entries(*children, path + "/children", depth + 1, node.children);
    return node;
}

// The name is read without a check because plainNode() makes no node without a name string. A
// wrong "active" is reported and the element keeps its default.
std::unique_ptr<Element> LayoutLoader::Build::plainElement(const Node& node) {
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

// Makes and attaches the components but leaves their fields to setFields(), since a field may name
// an element not made yet. An entry without a usable type is reported and skipped; the others are
// still made.
void LayoutLoader::Build::components(Element& e, const json& list, const std::string& path) {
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
        // Adding the component gives up the unique pointer, so the pending entry takes its address
        // from the reference addComponent() returns.
        pending.component = &e.addComponent(std::move(component));
        m_pending.push_back(std::move(pending));
    }
}

}  // namespace glamora
