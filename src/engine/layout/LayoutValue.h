#pragma once
// A JSON value of a layout together with its JSON path ("/elements/0/components/1/txt_gems"), so every message
// about it can say where it is.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace glamora {

class LayoutValue {
public:
    LayoutValue(const nlohmann::json& json, std::string path) : m_json(&json), m_path(std::move(path)) {}

    const nlohmann::json& json() const { return *m_json; }
    const std::string& path() const { return m_path; }
    LayoutValue at(std::string_view key) const {
        return {(*m_json)[std::string(key)], m_path + "/" + std::string(key)};
    }
    LayoutValue at(std::size_t index) const { return {(*m_json)[index], m_path + "/" + std::to_string(index)}; }
    bool has(std::string_view key) const { return m_json->is_object() && m_json->contains(key); }

private:
    const nlohmann::json* m_json;
    std::string m_path;
};

}  // namespace glamora
