// A layout's styles and colours: the shared ones (layouts/shared/styles.json), the layout's own, and the styles a
// component names.
#include "engine/layout/LayoutBuild.h"

#include "engine/resources/FileBytes.h"

namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// Fills the tables of named colours and styles and looks styles up for components. The shared file
// is optional: when it cannot be read, loading goes on without it, while bad JSON or a wrong shape
// is an error. Its colours go through addColors() to m_context and its styles through addStyles()
// into m_styles, which styleList() searches later. The parsed file is placed in m_owned because
// the styles point into it.
void LayoutLoader::Build::loadSharedStyles() {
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

void LayoutLoader::Build::addColors(const json& colors, const std::string& path) {
    if (!colors.is_object()) {
        m_context.error(path, "expected {\"name\": \"#rrggbb\", ...}");
        return;
    }
    for (const auto& [name, value] : colors.items()) {
        // A colour that cannot be read is not defined, and the loop goes on to the others.
        Color c;
        if (fieldread::read(LayoutValue(value, path + "/" + name), m_context, c)) m_context.defineColor(name, c);
    }
}

void LayoutLoader::Build::addStyles(const json& styles, const std::string& path) {
    if (!styles.is_object()) {
        m_context.error(path, "expected {\"name\": {fields}, ...}");
        return;
    }
    for (const auto& [name, fields] : styles.items()) {
        // A style carries plain fields: one that names a type or further styles is refused, so
        // styles do not nest.
        if (!fields.is_object() || fields.contains("type") || fields.contains("style")) {
            m_context.error(path + "/" + name, "a style is an object of component fields");
            continue;
        }
        // Stores a pointer to the fields, not a copy, so the JSON passed in must outlive m_styles.
        // A name that is already there is replaced: the style added last wins.
        m_styles[name] = Style{&fields, path + "/" + name};
    }
}

// Takes one name or a list of names and appends the styles in the order written. A bad or unknown
// name is reported and skipped. In a list the message path gets the index, as in path + "/1"; a
// single name uses path itself.
void LayoutLoader::Build::styleList(const json& j, const std::string& path, std::vector<const Style*>& out) {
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

}  // namespace glamora
