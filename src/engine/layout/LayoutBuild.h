#pragma once
// The inside of one layout's build (LayoutLoader::Build), for the files that make it up:
//   LayoutBuild.cpp     the walk of the element tree; the elements and components made, and their fields set
//   LayoutRepeats.cpp   "repeat" entries: a count or a list of records, each copy substituted
//   LayoutPrefabs.cpp   "prefab" entries: the prefab read once per build, its parameters bound, the entry merged over
//   LayoutStyles.cpp    the shared and the layout's own styles and colours, and a component's "style"
//   LayoutRects.cpp     an element's "rect": anchors, presets, position and size, scale, rotation
// with LayoutExpression.* for the substitution. Only the layout folder includes it.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/layout/LayoutContext.h"
#include "engine/layout/LayoutExpression.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutValue.h"
#include "engine/layout/PrefabShelf.h"

namespace glamora {

namespace layoutbuild {

using nlohmann::json;
constexpr int kMaxPrefabDepth = 8;
constexpr std::int64_t kMaxRepeat = 1000;
constexpr int kMaxTreeDepth = 64;
constexpr int kMaxJsonDepth = 100;           // deeper JSON is refused before anything walks it recursively
constexpr std::size_t kMaxElements = 50000;  // per load, repeats and prefabs included
constexpr std::string_view kSharedStylesFile = "shared/styles.json";

// Parses layout JSON, refusing nesting deeper than kMaxJsonDepth; throws json::exception or std::runtime_error.
json parseBounded(std::string_view text);

inline bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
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

}  // namespace layoutbuild

// Two halves. Expansion works out repeats, prefabs (each prefab file read and parsed once per build), parameters
// and the style and colour tables; it touches no engine object, so any thread may run it. Construction then makes
// the elements and components, as many per call as asked, and finish() sets the fields once the whole tree exists
// (fields may name elements anywhere in it).
class LayoutLoader::Build {
public:
    using json = nlohmann::json;
    using Vars = layoutbuild::Vars;
    using Node = layoutbuild::Node;
    using Style = layoutbuild::Style;
    using PendingComponent = layoutbuild::PendingComponent;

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
    void expandLayout(json layout);

    // One prefab as a root, for instantiating at run time.
    void expandPrefab(std::string_view prefabName);

    std::size_t elementCount() const { return m_elementCount; }
    std::size_t constructedCount() const { return m_constructed; }

    // Makes up to budget more elements (parents before children); true once all exist or the build failed.
    bool construct(std::size_t budget);

    std::size_t componentCount() const { return m_pending.size(); }
    std::size_t fieldsSetCount() const { return m_fieldsSet; }

    // Sets the fields of up to budget more components made (all of them once the whole tree exists); true once
    // every one is set or the build failed.
    bool setFields(std::size_t budget);

    // Fields set over several frames may name elements of other scenes (the persistent objects) that went in
    // between; then they are all set again, now.
    void refreshFieldsIfStale();

    LayoutLoader::Roots takeRoots() { return std::move(m_roots); }

private:
    // A required binding set to null, or a required list with a null entry.
    void refuseNulls(const PendingComponent& p, const Reflection::FieldInfo& field, const LayoutValue& value);

    // ---- expansion ----

    std::optional<Node> element(const json& j, const std::string& path, int depth);

    // A list of ELEMENT | PREFAB | REPEAT entries.
    void entries(const json& list, const std::string& path, int depth, std::vector<Node>& out);

    std::optional<Node> plainNode(const json& j, const std::string& path, int depth);

    void repeat(const json& entry, const std::string& path, int depth, std::vector<Node>& out);

    // ---- prefabs ----

    // The parsed prefab, read once per build, looked up as PrefabShelf says (the layout's own bundle, the layout
    // folder, any loaded bundle); nullptr (and an error) when there is none or it is broken.
    const json* cachedPrefab(const std::string& name, const std::string& path);

    // The prefab an entry names, given its arguments, with the entry's other keys merged over it.
    json* instance(const json& entry, const std::string& path, int depth);

    // The prefab's "params" (each with its default; null for one every entry must give) bound to the entry's
    // "args", substituted through the copy together with whatever the enclosing repeats bind.
    bool bindParameters(json& copy, const json& entry, const std::string& name, const std::string& path);

    void mergeInto(json& base, const json& over, const std::string& path);

    // ---- styles and colours ----

    // layouts/shared/styles.json, when there is one: the styles and colours every layout and prefab may use.
    void loadSharedStyles();

    void addColors(const json& colors, const std::string& path);

    void addStyles(const json& styles, const std::string& path);

    // ---- construction ----

    std::unique_ptr<Element> plainElement(const Node& node);

    void components(Element& e, const json& list, const std::string& path);

    // "style": "name" or ["name", ...].
    void styleList(const json& j, const std::string& path, std::vector<const Style*>& out);

    bool vec2(const json& j, const std::string& path, Vec2& out);

    void applyRect(Element& e, const json& rect, const std::string& path);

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

}  // namespace glamora
