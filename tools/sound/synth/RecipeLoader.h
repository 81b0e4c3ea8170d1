#pragma once
// Reads a sound recipe (assets/sounds/<name>.json, comments allowed) into a Recipe. Every mistake throws a
// RecipeError naming the file and the key; nothing is guessed. The file's keys are listed in assets/sounds/README.md.
#include <filesystem>
#include <string>
#include <string_view>

#include "synth/Recipe.h"

namespace glamora::sound {

class RecipeLoader {
public:
    static Recipe load(const std::filesystem::path& path);
    // `source` names the text in messages; the recipe's name defaults to it.
    static Recipe parse(std::string_view text, const std::string& source);
};

}  // namespace glamora::sound
