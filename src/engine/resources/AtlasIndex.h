#pragma once
// What an atlas index says about its pages. An atlas is cut into pages so that a screen holds only the pages it
// draws from: "pages": [{"image": "ui.png", "width": W, "height": H}, {"image": "ui-1.png", ...}], each sprite naming
// its "page". The one-page form ("image", "width" and "height" at the top, sprites without "page") reads as page 0.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Values.h"

namespace glamora {

struct AtlasPageEntry {
    std::string image;  // a plain file name beside the index
    Vec2 size;          // px
};

// A number field of an index entry; 0 when it is absent or no number.
float indexNumber(const nlohmann::json& entry, const char* key);
// The pages in order; nullopt (and why in error) when there are none or one names no plain file.
std::optional<std::vector<AtlasPageEntry>> atlasPagesOf(const nlohmann::json& index, std::string& error);
// The page a sprite entry is on (0 when it names none); nullopt when "page" is not one of the pageCount pages.
std::optional<std::size_t> spritePageOf(const nlohmann::json& sprite, std::size_t pageCount);

}  // namespace glamora
