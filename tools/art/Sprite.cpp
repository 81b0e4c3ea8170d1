/*
 * Stores a sprite's trim metadata as one line of JSON and reads it back, with the optional keys
 * left out on saving and given their defaults again on loading.
 */
#include "Sprite.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "ArtError.h"
#include "FileIo.h"

namespace glamora::art {

void SpriteMeta::save(const std::string& path) const {
    nlohmann::ordered_json j = {
        {"w", w}, {"h", h}, {"offsetX", offsetX}, {"offsetY", offsetY}, {"sourceW", sourceW}, {"sourceH", sourceH}};
    if (border) j["border"] = *border;
    if (density != 1) j["density"] = density;
    writeFileIfChanged(path, j.dump() + "\n");
}

SpriteMeta SpriteMeta::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError(path, "cannot read sprite metadata");
    // Broken syntax, a missing required key and a wrong value type all throw subclasses of this
    // exception, so each ends as an ArtError naming the file.
    try {
        auto j = nlohmann::json::parse(in);
        SpriteMeta m;
        m.w = j.at("w");
        m.h = j.at("h");
        m.offsetX = j.at("offsetX");
        m.offsetY = j.at("offsetY");
        m.sourceW = j.at("sourceW");
        m.sourceH = j.at("sourceH");
        if (j.contains("border")) m.border = j["border"].get<std::array<int, 4>>();
        // save omits density at 1, so a missing key has to mean 1 here.
        m.density = j.value("density", 1.0);
        return m;
    } catch (const nlohmann::json::exception& e) {
        throw ArtError(path, std::string("bad sprite metadata: ") + e.what());
    }
}

}  // namespace glamora::art
