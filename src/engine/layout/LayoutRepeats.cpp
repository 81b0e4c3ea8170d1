// A layout's "repeat" entries: a count or a list of records, one substituted copy of the element each.
#include "engine/layout/LayoutBuild.h"


namespace glamora {

using nlohmann::json;
using namespace layoutbuild;

// Expands one repeat entry into nodes and appends them to out in order. The whole entry is checked
// first, with problems going to m_context; then each pass sets the index and any record members in
// m_vars, substitutes them into a fresh copy of the element, and hands it to element(), or back to
// this method when the copy is itself a repeat. The caller must make sure that entry has a
// "repeat" key. m_vars is shared with the surrounding build, so it is put back at the end.
void LayoutLoader::Build::repeat(const json& entry, const std::string& path, int depth, std::vector<Node>& out) {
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
    // With var "i", a record {"i": 4} is refused: its member would overwrite the index that the
    // loop below has just set.
    if (records)
        for (std::size_t n = 0; n < count.size(); ++n) {
            std::string recordPath = path + "/repeat/" + std::to_string(n);
            if (!count[n].is_object())
                m_context.error(recordPath, "a record must be an object of named values");
            else if (count[n].contains(var))
                m_context.error(recordPath + "/" + var, "a record member may not hide the index \"" + var + "\"");
        }
    // Unknown keys and bad records do not return above, so that several can be reported at once;
    // they stop here, before anything is built.
    if (m_context.failed()) return;
    auto saved = m_vars;
    std::int64_t n_copies = records ? static_cast<std::int64_t>(count.size()) : count.get<std::int64_t>();
    for (std::int64_t n = 0; n < n_copies && !m_context.failed() && m_elementCount <= kMaxElements; ++n) {
        m_vars[var] = from + n;
        if (records)
            for (const auto& [member, value] : count[static_cast<std::size_t>(n)].items()) m_vars[member] = value;
        // Substitution changes the copy, so entry["element"] keeps its variables for the next
        // pass.
        json& copy = m_owned.emplace_back(entry["element"]);
        substitute(copy, m_vars);
        // With var "i" and from 3, the third copy (n = 2) is reported under "/element{i=5}".
        std::string itemPath = path + "/element{" + var + "=" + std::to_string(from + n) + "}";
        if (copy.is_object() && copy.contains("repeat"))
            repeat(copy, itemPath, depth, out);
        else if (auto node = element(copy, itemPath, depth))
            out.push_back(std::move(*node));
        // Records may have different members; without this, a name given by one record would still
        // be set for the next.
        if (records) m_vars = saved;
    }
    m_vars = saved;
}

}  // namespace glamora
