#pragma once
// What a layout (a scene or a prefab file) names, read from its JSON without building it: the operations its actions
// call, the component types it places, the prefabs it uses and the pictures it shows. Downloaded content is judged
// by it before anything of it is built (ContentBindings), and a table bundle's scene is checked with it for the
// prefabs and atlases it needs.
//
// Pictures are the values of every field that names sprites (a SpriteRef or a list of them, whatever the component
// calls the field: "sprite", "availableImage", "normalSprite", "AllAvatarSprite" ...), also through the layout's own
// styles, and the "<atlas>/<picture>" texts given as prefab arguments, parameter defaults and repeat records, which
// such fields take in. A name with a "{parameter}" is kept as written.
//
// Component types are described once per type, from a fresh instance, on the main thread: a walk on another thread
// needs describeAll() first (a behaviour's instance may only come and go on the main thread).
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glamora {

class Reflection;

struct LayoutNames {
    std::vector<std::string> calls;  // "Competition.GetGems", in file order
    std::vector<std::string> types;  // the component types placed, in file order ("Image", "Wheel")
    std::set<std::string> prefabs;
    std::set<std::string> sprites;  // "party/frock_3"

    static LayoutNames of(const nlohmann::json& layout);
    // The description of a component type ("Element" for the element's own operations); nullptr when none is
    // registered under that name.
    static const Reflection* reflectionOf(std::string_view type);
    // Describes every registered type now (main thread), so that walks on other threads find them described.
    static void describeAll();
};

}  // namespace glamora
