/*
 * Collects the names a layout mentions by walking its JSON, without building any element. Walk
 * visits every value, sorts what it finds under known keys into a LayoutNames, and asks
 * reflectionOf which fields of a component type hold sprites. reflectionOf keeps its descriptions
 * in a table shared by all callers under a mutex, so each name is worked out once; describeAll
 * fills that table for the registered types in advance.
 */
#include "engine/layout/LayoutNames.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Element.h"

namespace glamora {

namespace {

using nlohmann::json;

// "<atlas>/<picture>": one slash between two plain parts, as argument and record texts name pictures.
bool looksLikePicture(const std::string& text) {
    // "party/frock_3" passes; "/frock", "party/", "a/b/c" and any text with a space do not.
    const auto slash = text.find('/');
    return slash != std::string::npos && slash > 0 && slash + 1 < text.size() &&
           text.find('/', slash + 1) == std::string::npos && text.find(' ') == std::string::npos;
}

// Every picture-like text in an argument, a default or a record, at any depth.
void pictureTexts(const json& value, std::set<std::string>& out) {
    if (value.is_string()) {
        if (looksLikePicture(value.get_ref<const std::string&>())) out.insert(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const json& item : value) pictureTexts(item, out);
    }
}

// No check of the text's shape is needed here, because the field itself is declared to hold
// sprites. Lists are read one level deep and items that are not strings are skipped.
void spriteValues(const json& value, std::set<std::string>& out) {
    if (value.is_string())
        out.insert(value.get<std::string>());
    else if (value.is_array())
        for (const json& item : value)
            if (item.is_string()) out.insert(item.get<std::string>());
}

class Walk {
public:
    // The styles are looked up before the walk because components may be visited before the
    // "styles" key is reached. m_styles points into root, so root must outlive the walk.
    Walk(const json& root, LayoutNames& names) : m_names(names) {
        if (root.is_object())
            if (auto styles = root.find("styles"); styles != root.end() && styles->is_object()) m_styles = &*styles;
    }

    void node(const json& node) {
        if (node.is_array()) {
            for (const json& item : node) this->node(item);
            return;
        }
        if (!node.is_object()) return;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            // A call that is not a string is kept as its JSON text, so it still shows up in the
            // list instead of vanishing. Component types are treated the same way.
            if (key == "call") {
                m_names.calls.push_back(it->is_string() ? it->get<std::string>() : it->dump());
            } else if (key == "prefab" && it->is_string()) {
                // An array under "repeat" holds records, whose texts may name pictures; a plain
                // count has none to offer.
                m_names.prefabs.insert(it->get<std::string>());
            } else if (key == "args" || key == "params" || (key == "repeat" && it->is_array())) {
                pictureTexts(*it, m_names.sprites);
            } else if (key == "components" && it->is_array()) {
                for (const json& component : *it) this->component(component);
            }
            // Everything is walked for actions, the styles too (a style may give a button its clicks); the styles'
            // pictures count through the components that use them.
            this->node(*it);
        }
    }

private:
    void component(const json& c) {
        if (!c.is_object()) return;
        auto type = c.find("type");
        if (type == c.end()) return;
        const std::string name = type->is_string() ? type->get<std::string>() : type->dump();
        m_names.types.push_back(name);
        // An unregistered type is already listed in types, but without its description there is no
        // telling which fields hold sprites.
        const Reflection* r = LayoutNames::reflectionOf(name);
        if (!r) return;
        fieldsOf(*r, c);
        // Its styles (the layout's own; the shared ones come with the install).
        auto style = c.find("style");
        if (style == c.end() || !m_styles) return;
        std::vector<std::string> used;
        if (style->is_string()) used.push_back(style->get<std::string>());
        if (style->is_array())
            for (const json& s : *style)
                if (s.is_string()) used.push_back(s.get<std::string>());
        // Sprites are taken from the component and from every style it uses, without working out
        // which value would win. A style name the layout does not define is passed over.
        for (const std::string& s : used)
            if (auto fields = m_styles->find(s); fields != m_styles->end() && fields->is_object())
                fieldsOf(*r, *fields);
    }

    void fieldsOf(const Reflection& r, const json& fields) {
        for (const auto& field : r.fields())
            if (field.sprites)
                if (auto value = fields.find(field.name); value != fields.end()) spriteValues(*value, m_names.sprites);
    }

    LayoutNames& m_names;
    const json* m_styles = nullptr;
};

}  // namespace

LayoutNames LayoutNames::of(const json& layout) {
    LayoutNames names;
    Walk(layout, names).node(layout);
    return names;
}

// The returned pointer stays valid after the lock is released, since map entries do not move and
// none is erased. An unknown name is stored too, as an empty entry, so a type must be registered
// before it is first asked for. The mutex is not recursive: a describe called from here must not
// call back into this function.
const Reflection* LayoutNames::reflectionOf(std::string_view type) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<Reflection>, std::less<>> described;
    std::lock_guard lock(mutex);
    auto it = described.find(type);
    if (it == described.end()) {
        std::optional<Reflection> r;
        const std::string name(type);
        if (name == Element::kTypeName) {
            r.emplace();
            Element::describe(*r);
        } else if (ComponentRegistry::contains(name)) {
            r.emplace();
            ComponentRegistry::create(name)->describe(*r);
        }
        it = described.emplace(name, std::move(r)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// The "Element" entry is not made here unless it is a registered name; its description needs no
// instance and is made on first use.
void LayoutNames::describeAll() {
    for (const std::string& name : ComponentRegistry::names()) reflectionOf(name);
}

}  // namespace glamora
