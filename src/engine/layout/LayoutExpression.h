#pragma once
// The substitution of a layout's repeats, records and prefab parameters: {NAME} for a bound value and integer
// expressions over the bound names ("{i * 120 + 40}"), in every string of a piece of layout JSON.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace glamora::layoutbuild {

// What a repeat, a record or a prefab's parameters bind, by name.
using Vars = std::map<std::string, nlohmann::json, std::less<>>;

// Replaces every {NAME} and {EXPR} over vars in every string below j. A string that is exactly one of them becomes
// the value itself (a number, a string, true/false, even a list); inside a longer string a value is written out.
void substitute(nlohmann::json& j, const Vars& vars);

}  // namespace glamora::layoutbuild
