// An element's "rect": an anchor preset or anchors, pivot, position and size or offsets, scale and rotation.
#include "engine/layout/LayoutBuild.h"

#include "engine/core/Element.h"

namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// On a mismatch out is left alone and an error is recorded, so callers apply the value only when
// this returns true.
bool LayoutLoader::Build::vec2(const json& j, const std::string& path, Vec2& out) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    m_context.error(path, "expected [x, y], found " + j.dump().substr(0, 60));
    return false;
}

// Keys are applied in the fixed order below, whatever their order in the JSON, because later steps
// override or read earlier ones. Most mistakes only record an error and the rest is still checked,
// so one load can report several.
void LayoutLoader::Build::applyRect(Element& e, const json& rect, const std::string& path) {
    if (!rect.is_object()) {
        m_context.error(path, "a rect must be an object");
        return;
    }
    // Each preset gives the minimum and maximum anchor as fractions of the parent, with y = 1 at
    // the top. Equal pairs pin to a point; "stretch-left" runs from {0, 0} to {0, 1}, the full
    // height of the left edge.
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
        // An anchor that is not a string gets the same error as an unknown preset name.
        auto preset = a->is_string() ? kPresets.find(a->get_ref<const std::string&>()) : kPresets.end();
        if (preset == kPresets.end()) {
            m_context.error(path + "/anchor", "unknown anchor preset " + a->dump().substr(0, 60));
        } else {
            e.setAnchorMin(preset->second.first);
            e.setAnchorMax(preset->second.second);
        }
    }
    // Explicit anchors come after the preset and override it one at a time: "top" with anchorMin
    // [0, 1] keeps the preset's maximum of {0.5, 1}.
    if (rect.contains("anchorMin") && vec2(rect["anchorMin"], path + "/anchorMin", v)) e.setAnchorMin(v);
    if (rect.contains("anchorMax") && vec2(rect["anchorMax"], path + "/anchorMax", v)) e.setAnchorMax(v);
    if (rect.contains("pivot") && vec2(rect["pivot"], path + "/pivot", v)) e.setPivot(v);
    if (rect.contains("pos") && vec2(rect["pos"], path + "/pos", v)) e.setAnchoredPosition(v);
    if (rect.contains("size") && vec2(rect["size"], path + "/size", v)) e.setSizeDelta(v);
    // Offsets are turned into size and position, so giving both forms would set the same values
    // twice. This must follow the pivot, which the position depends on.
    if (rect.contains("offsetMin") || rect.contains("offsetMax")) {
        if (rect.contains("pos") || rect.contains("size")) {
            m_context.error(path, "give either pos and size or offsetMin and offsetMax");
        } else {
            Vec2 lo, hi;
            if (rect.contains("offsetMin") && !vec2(rect["offsetMin"], path + "/offsetMin", lo)) return;
            if (rect.contains("offsetMax") && !vec2(rect["offsetMax"], path + "/offsetMax", hi)) return;
            Vec2 size = hi - lo;
            e.setSizeDelta(size);
            // The position is where the pivot falls between the offsets: from [10, 0] to [110, 40]
            // the size is 100 by 40, and a pivot of {0.5, 0.5} gives {60, 20}.
            e.setAnchoredPosition({lo.x + size.x * e.pivot().x, lo.y + size.y * e.pivot().y});
        }
    }
    if (auto s = rect.find("scale"); s != rect.end()) {
        // A single number scales x and y alike; z stays 1 in both forms.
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

}  // namespace glamora
