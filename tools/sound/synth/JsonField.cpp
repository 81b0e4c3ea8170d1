/*
 * Pairs a JSON node with its source name and key path, and reads typed values from it. child and
 * at return fields for nodes further down with the path extended, and a failed type check goes to
 * fail, which throws RecipeError with that path. Fields hold a reference to the node, not a copy,
 * so the parsed document must outlive them.
 */
#include "synth/JsonField.h"

#include <algorithm>

#include "synth/Pitch.h"

namespace glamora::sound {

JsonField::JsonField(const nlohmann::json& node, std::string source, std::string path)
    : m_node(node), m_source(std::move(source)), m_path(std::move(path)) {}

void JsonField::fail(std::string_view message) const {
    throw RecipeError(m_source + ": " + (m_path.empty() ? std::string("(top)") : m_path) + ": " + std::string(message));
}

// False for a node that is not an object, so the getters with a fallback then return the fallback
// instead of failing.
bool JsonField::has(std::string_view key) const {
    return m_node.is_object() && m_node.contains(key);
}

JsonField JsonField::child(std::string_view key) const {
    if (!m_node.is_object()) fail("expected an object");
    const auto it = m_node.find(key);
    if (it == m_node.end()) fail("missing \"" + std::string(key) + "\"");
    // The first key stands alone and later ones are joined by a dot: "patches", then
    // "patches.blip".
    return JsonField(*it, m_source, m_path.empty() ? std::string(key) : m_path + "." + std::string(key));
}

JsonField JsonField::at(std::size_t index) const {
    if (!m_node.is_array()) fail("expected an array");
    return JsonField(m_node.at(index), m_source, m_path + "[" + std::to_string(index) + "]");
}

void JsonField::allowKeys(std::initializer_list<std::string_view> keys) const {
    if (!m_node.is_object()) fail("expected an object");
    for (const auto& item : m_node.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
            std::string allowed;
            for (std::string_view k : keys) allowed += (allowed.empty() ? "" : ", ") + std::string(k);
            fail("unknown key \"" + item.key() + "\" (allowed: " + allowed + ")");
        }
    }
}

std::vector<std::string> JsonField::keys() const {
    if (!m_node.is_object()) fail("expected an object");
    std::vector<std::string> out;
    for (const auto& item : m_node.items()) out.push_back(item.key());
    return out;
}

double JsonField::number() const {
    if (!m_node.is_number()) fail("expected a number");
    return m_node.get<double>();
}

double JsonField::number(std::string_view key, double fallback) const {
    // The fallback covers only an absent key. A key that is present with another type, null
    // included, still fails.
    return has(key) ? child(key).number() : fallback;
}

double JsonField::number(std::string_view key, double fallback, double lo, double hi) const {
    const double v = number(key, fallback);
    // Both bounds are allowed. The fallback must lie within them too, because the complaint is
    // raised through child(key), which needs the key to exist.
    if (v < lo || v > hi) {
        child(key).fail("must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "], not " +
                        std::to_string(v));
    }
    return v;
}

std::string JsonField::string() const {
    if (!m_node.is_string()) fail("expected a string");
    return m_node.get<std::string>();
}

std::string JsonField::string(std::string_view key, std::string fallback) const {
    return has(key) ? child(key).string() : fallback;
}

bool JsonField::boolean(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    const JsonField field = child(key);
    if (!field.node().is_boolean()) field.fail("expected true or false");
    return field.node().get<bool>();
}

double JsonField::frequency() const {
    if (m_node.is_number()) {
        const double hz = m_node.get<double>();
        // Both ends are excluded, and the check applies to plain numbers only; note names get
        // their frequency from Pitch.
        if (hz <= 0.0 || hz >= 20000.0) fail("frequency must lie in (0, 20000) Hz");
        return hz;
    }
    if (!m_node.is_string()) fail("expected a note name or a frequency in Hz");
    const auto hz = Pitch::frequencyOf(m_node.get<std::string>());
    if (!hz) fail("unknown note name \"" + m_node.get<std::string>() + "\"");
    return *hz;
}

}  // namespace glamora::sound
