#pragma once
// A node of a recipe file with its place in the file, so every complaint names the file and the key
// ("popup.json: patches.blip.env.attack: expected a number"). Unknown keys are errors: a typo never goes unnoticed.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glamora::sound {

class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonField {
public:
    JsonField(const nlohmann::json& node, std::string source, std::string path);

    [[noreturn]] void fail(std::string_view message) const;
    const nlohmann::json& node() const { return m_node; }
    const std::string& path() const { return m_path; }

    bool has(std::string_view key) const;
    JsonField child(std::string_view key) const;  // fails when missing
    JsonField at(std::size_t index) const;
    std::size_t size() const { return m_node.size(); }
    // Fails unless this is an object whose keys are all listed.
    void allowKeys(std::initializer_list<std::string_view> keys) const;
    std::vector<std::string> keys() const;

    double number() const;
    double number(std::string_view key, double fallback) const;
    double number(std::string_view key, double fallback, double lo, double hi) const;
    std::string string() const;
    std::string string(std::string_view key, std::string fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    // A frequency: a note name ("C#5") or a number of Hz.
    double frequency() const;

private:
    const nlohmann::json& m_node;
    std::string m_source;
    std::string m_path;
};

}  // namespace glamora::sound
